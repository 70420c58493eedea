#pragma once

#include <X11/Xlib.h>

namespace VSTGUI
{

// The atoms the editor's window speaks with: XEmbed, the clipboard's selection, targets and
// the property a pasted text arrives in, and the window manager's focus protocol.
struct X11Atoms
{
    Atom xembed = None;
    Atom xembedInfo = None;
    Atom clipboard = None;
    Atom targets = None;
    Atom utf8String = None;
    Atom pasteProperty = None;
    Atom wmProtocols = None;
    Atom wmTakeFocus = None;
};

X11Atoms internAtoms(Display* display);

// Interns the atoms on the default display over a short connection of its own. Some hosts look
// `_XEMBED_INFO` up with only-if-exists before they hand out a window, and refuse to open an
// editor on a display where no client has interned it yet; atoms outlive the connection that
// made them. Without a display it does nothing.
void internEditorAtoms();

} // namespace VSTGUI
