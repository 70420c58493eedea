#include "vstgui/platform/linux/x11keyboard.h"

#include "vstgui/platform/linux/x11errortrap.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace VSTGUI
{

namespace
{

int32_t virtualKeyOf(KeySym sym)
{
    switch (sym)
    {
    case XK_Left:
    case XK_KP_Left:
        return VKEY_LEFT;
    case XK_Right:
    case XK_KP_Right:
        return VKEY_RIGHT;
    case XK_Up:
    case XK_KP_Up:
        return VKEY_UP;
    case XK_Down:
    case XK_KP_Down:
        return VKEY_DOWN;
    case XK_Home:
    case XK_KP_Home:
        return VKEY_HOME;
    case XK_End:
    case XK_KP_End:
        return VKEY_END;
    case XK_Escape:
        return VKEY_ESCAPE;
    case XK_Return:
    case XK_KP_Enter:
        return VKEY_RETURN;
    case XK_BackSpace:
        return VKEY_BACK;
    case XK_Delete:
    case XK_KP_Delete:
        return VKEY_DELETE;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
        return VKEY_TAB;
    default:
        return VKEY_NONE;
    }
}

} // namespace

int32_t modifiersOf(unsigned int state)
{
    int32_t result = 0;
    if (state & ShiftMask)
        result |= kShift;
    if (state & ControlMask)
        result |= kControl;
    if (state & Mod1Mask)
        result |= kAlt;
    return result;
}

VstKeyCode keyCodeOf(const XKeyEvent& event)
{
    XKeyEvent key = event;
    KeySym sym = NoSymbol;
    char ignored[8];
    // The symbol with Shift, Lock and the keypad's Num Lock applied.
    XLookupString(&key, ignored, sizeof ignored, &sym, nullptr);
    VstKeyCode code;
    code.virt = virtualKeyOf(sym);
    if (code.virt == VKEY_NONE)
        code.character = static_cast<int32_t>(xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(sym)));
    code.modifier = modifiersOf(event.state);
    return code;
}

void X11KeyboardHold::take()
{
    if (held)
        return;
    X11ErrorTrap trap(display);
    Window focus = None;
    int revert = RevertToParent;
    XGetInputFocus(display, &focus, &revert);
    if (focus == window)
        return; // the host gave it to us already; nothing to give back later
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    if (!trap.succeeded())
        return; // not viewable (yet): the keys stay where they are
    previous = focus;
    previousRevert = revert;
    held = true;
}

void X11KeyboardHold::giveBack()
{
    if (!held)
        return;
    held = false;
    X11ErrorTrap trap(display);
    Window focus = None;
    int revert = RevertToParent;
    XGetInputFocus(display, &focus, &revert);
    if (focus != window)
        return;
    // A window that is gone cannot have it; the focus then goes where X reverts it.
    XSetInputFocus(display, previous, previousRevert, CurrentTime);
    if (!trap.succeeded())
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
}

bool X11KeyboardHold::onFocusOut(const XFocusChangeEvent& event)
{
    // Grabs (a menu, a window manager's switcher) lend the keyboard only for a while, and a
    // move into a child of ours keeps it here.
    if (!held || event.window != window || event.mode != NotifyNormal ||
        event.detail == NotifyInferior || event.detail == NotifyPointer)
        return false;
    held = false;
    return true;
}

} // namespace VSTGUI
