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

namespace
{
constexpr int kMaxTakeBacks = 3;

// The child of the root window that holds `window`: its top-level window (a window manager's
// frame around it where there is one). None for None and PointerRoot.
Window topLevelOf(Display* display, Window window)
{
    if (window == None || window == PointerRoot)
        return None;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    for (Window current = window;; current = parent)
    {
        if (!XQueryTree(display, current, &root, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return current;
    }
}
} // namespace

bool X11KeyboardHold::takeFrom(Window focus, int revert)
{
    X11ErrorTrap trap(display);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    if (!trap.succeeded())
        return false; // not viewable (yet): the keys stay where they are
    previous = focus;
    previousRevert = revert;
    return true;
}

void X11KeyboardHold::take()
{
    if (held)
        return;
    Window focus = None;
    int revert = RevertToParent;
    XGetInputFocus(display, &focus, &revert);
    if (focus == window)
        return; // the host gave it to us already; nothing to give back later
    takenBack = 0;
    held = takeFrom(focus, revert);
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
    {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        return;
    }
    if (!managesItsOwnFocus(previous))
        return;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = previous;
    message.xclient.message_type = atoms.wmProtocols;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(atoms.wmTakeFocus);
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, previous, False, NoEventMask, &message);
}

bool X11KeyboardHold::managesItsOwnFocus(Window topLevel)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (topLevel == None || topLevel == PointerRoot ||
        !XGetWMProtocols(display, topLevel, &protocols, &count))
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || protocols[i] == atoms.wmTakeFocus;
    XFree(protocols);
    return found;
}

X11KeyboardHold::Loss X11KeyboardHold::onFocusOut(const XFocusChangeEvent& event)
{
    // Grabs (a menu, a window manager's switcher) lend the keyboard only for a while, and a
    // move into a child of ours keeps it here.
    if (!held || event.window != window || event.mode != NotifyNormal ||
        event.detail == NotifyInferior || event.detail == NotifyPointer)
        return Loss::none;
    X11ErrorTrap trap(display);
    Window focus = None;
    int revert = RevertToParent;
    XGetInputFocus(display, &focus, &revert);
    if (focus == window)
        return Loss::none; // it came back already
    const Window ours = topLevelOf(display, window);
    if (ours != None && topLevelOf(display, focus) == ours && takenBack < kMaxTakeBacks)
    {
        ++takenBack;
        if (takeFrom(focus, revert))
            return Loss::taken;
    }
    held = false;
    return Loss::ended;
}

} // namespace VSTGUI
