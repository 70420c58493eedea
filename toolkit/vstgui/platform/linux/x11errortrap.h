#pragma once

#include <X11/Xlib.h>

namespace VSTGUI
{

// A host may destroy its window before it calls removed(), and with it ours; Xlib's default
// answer to a request on a window that is gone ends the process. For the length of one call the
// errors of our own connection are noted instead; those of other connections (the host's) go on
// to whoever handled them before. Everything runs on the host's GUI thread.
class X11ErrorTrap
{
  public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Closes the connection inside the trap: the drawing library frees what it kept there.
    void closeDisplay();

    // Waits for the server's answers; true when none of our requests failed.
    bool succeeded();

  private:
    static int onError(Display* from, XErrorEvent* error);

    static X11ErrorTrap* active;
    Display* display;
    X11ErrorTrap* outer;
    XErrorHandler previous = nullptr;
    bool failed = false;
    bool closed = false;
};

} // namespace VSTGUI
