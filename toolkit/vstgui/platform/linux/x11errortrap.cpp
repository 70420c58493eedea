/*
 * Collects X errors for the length of a scope. Traps nest like a stack through outer; only the
 * outermost installs and restores Xlib's process-wide handler, so they must end in reverse order.
 */
#include "vstgui/platform/linux/x11errortrap.h"

namespace VSTGUI
{

X11ErrorTrap* X11ErrorTrap::active = nullptr;

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display), outer(active)
{
    // A trap inside another one shares its handler and tells it of nothing.
    previous = outer ? outer->previous : XSetErrorHandler(&X11ErrorTrap::onError);
    active = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Errors arrive late; the sync brings in those of our requests while the trap still catches
    // them.
    if (!closed)
        XSync(display, False);
    active = outer;
    if (!outer)
        XSetErrorHandler(previous);
}

void X11ErrorTrap::closeDisplay()
{
    XCloseDisplay(display);
    closed = true;
}

bool X11ErrorTrap::succeeded()
{
    XSync(display, False);
    return !failed;
}

int X11ErrorTrap::onError(Display* from, XErrorEvent* error)
{
    if (active && from == active->display)
    {
        active->failed = true;
        return 0;
    }
    return active && active->previous ? active->previous(from, error) : 0;
}

} // namespace VSTGUI
