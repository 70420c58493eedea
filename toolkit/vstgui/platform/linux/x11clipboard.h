#pragma once

#include "vstgui/platform/linux/x11atoms.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace VSTGUI
{

// The CLIPBOARD selection as UTF-8 text. Copying makes the editor's window its owner, which
// answers other clients' requests (TARGETS, UTF8_STRING) for as long as the window lives.
// Pasting asks the owner to convert it into a property of ours; the text arrives later, with
// SelectionNotify. When we own it ourselves the text is at hand at once.
class X11Clipboard
{
  public:
    X11Clipboard(Display* display, Window window, const X11Atoms& atoms)
        : display(display), window(window), atoms(atoms)
    {
    }

    void setText(const std::string& utf8, Time time);
    // The text right away when we own the selection; otherwise nothing yet, and the owner's
    // answer comes through onSelectionNotify.
    std::optional<std::string> requestText(Time time);

    void onSelectionRequest(const XSelectionRequestEvent& request);
    void onSelectionClear(const XSelectionClearEvent& clear);
    // The pasted text, when the event answers our request with one.
    std::optional<std::string> onSelectionNotify(const XSelectionEvent& notify);

  private:
    bool answer(const XSelectionRequestEvent& request);

    Display* display;
    Window window;
    X11Atoms atoms;
    std::string owned;
    bool owner = false;
};

} // namespace VSTGUI
