#pragma once

#include <X11/Xlib.h>

namespace VSTGUI
{

// The XEmbed protocol, client side. The window carries `_XEMBED_INFO` before it enters the
// host's window; an embedder that introduces itself (EMBEDDED_NOTIFY) then says when the window
// is active and when it has the keyboard, and hears from us when a view wants the keys and when
// Tab moves them on past our first or last view. Hosts that only reparent say nothing, and the
// window then counts as active and focused throughout.
class XEmbedClient
{
  public:
    XEmbedClient(Display* display, Window window, Atom xembed, Atom xembedInfo);

    // Sets `_XEMBED_INFO`: protocol version 0, mapped.
    void announce();

    // Where an embedder's FOCUS_IN puts the keys among our views.
    enum class FocusEntry
    {
        none,
        current,
        first,
        last,
    };
    // Takes an embedder's message; none for anything else (not XEmbed, or not FOCUS_IN).
    FocusEntry onMessage(const XClientMessageEvent& message);
    // What the embedder last said (both true until an embedder introduces itself).
    bool isActive() const { return active; }
    bool hasFocus() const { return focused; }

    void requestFocus(Time time);
    // FOCUS_NEXT or FOCUS_PREV; false without an embedder to take the keyboard.
    bool handBackFocus(bool forward, Time time);

  private:
    bool send(long message, long detail, Time time);

    Display* display;
    Window window;
    Atom xembed;
    Atom xembedInfo;
    Window embedder = 0;
    bool active = true;
    bool focused = true;
};

} // namespace VSTGUI
