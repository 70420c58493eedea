/*
 * Looks up the window code's atoms by name; False for only-if-exists makes the server create the
 * ones it lacks. internEditorAtoms wants just this side effect and discards the values.
 */
#include "vstgui/platform/linux/x11atoms.h"

namespace VSTGUI
{

X11Atoms internAtoms(Display* display)
{
    X11Atoms atoms;
    atoms.xembed = XInternAtom(display, "_XEMBED", False);
    atoms.xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    atoms.clipboard = XInternAtom(display, "CLIPBOARD", False);
    atoms.targets = XInternAtom(display, "TARGETS", False);
    atoms.utf8String = XInternAtom(display, "UTF8_STRING", False);
    atoms.pasteProperty = XInternAtom(display, "KV_EDITOR_PASTE", False);
    atoms.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    atoms.wmTakeFocus = XInternAtom(display, "WM_TAKE_FOCUS", False);
    return atoms;
}

void internEditorAtoms()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    internAtoms(display);
    XCloseDisplay(display);
}

} // namespace VSTGUI
