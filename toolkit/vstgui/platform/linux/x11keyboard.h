#pragma once

#include "vstgui/lib/vstguibase.h"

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
// afterwards the window that had the focus gets it back (if it still has it: a host that took
// the focus away in between keeps it).
class X11KeyboardHold
{
  public:
    X11KeyboardHold(Display* display, Window window) : display(display), window(window) {}

    void take();
    void giveBack();
    bool isHeld() const { return held; }
    // Our window lost the focus to someone else's request: true when it was held, which
    // then ends without giving anything back.
    bool onFocusOut(const XFocusChangeEvent& event);

  private:
    Display* display;
    Window window;
    Window previous = None;
    int previousRevert = RevertToParent;
    bool held = false;
};

} // namespace VSTGUI
