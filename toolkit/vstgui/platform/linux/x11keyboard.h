#pragma once

#include "vstgui/lib/vstguibase.h"
#include "vstgui/platform/linux/x11atoms.h"

#include <X11/Xlib.h>

namespace VSTGUI
{

// Shift, Control and Alt (Mod1) of an event's state as the views' modifier flags.
int32_t modifiersOf(unsigned int state);

// The key a KeyPress means to the views: a virtual key for the keys that edit and move, else
// the character of the key's symbol as the layout and Shift make it (any script, also with
// Ctrl held: Ctrl + A is 'a' with kControl, not the control character X would type).
VstKeyCode keyCodeOf(const XKeyEvent& event);

// The X input focus for the editor's window while a view that takes text has the focus. A
// host that only reparents keeps the focus on its own window, and its toolkit then sees every
// key first and runs its shortcuts with them; while a field is open the keys are ours, and
// afterwards the window that had the focus gets it back (if we still have it). A top-level
// window that places the focus inside itself (WM_TAKE_FOCUS, as GTK's do) is asked to, as a
// window manager would ask it.
class X11KeyboardHold
{
  public:
    X11KeyboardHold(Display* display, Window window, const X11Atoms& atoms)
        : display(display), window(window), atoms(atoms)
    {
    }

    void take();
    void giveBack();
    bool isHeld() const { return held; }

    // Our window lost the focus. Within the host's own top-level window that is the host or
    // the window manager catching up with the click that opened the field (focusing the
    // window clicked in): the focus comes back to us, and goes to that window afterwards.
    // Anywhere else the user went elsewhere: the hold ends, giving nothing back.
    enum class Loss
    {
        none,  // not held, or no real loss (a grab, a move into a child of ours)
        taken, // taken back
        ended,
    };
    Loss onFocusOut(const XFocusChangeEvent& event);

  private:
    bool takeFrom(Window focus, int revert);
    bool managesItsOwnFocus(Window topLevel);

    Display* display;
    Window window;
    X11Atoms atoms;
    Window previous = None;
    int previousRevert = RevertToParent;
    bool held = false;
    int takenBack = 0; // a host that insists keeps the focus after a few rounds
};

} // namespace VSTGUI
