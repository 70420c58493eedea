/*
 * Speaks the client half of XEmbed in X client messages. What the embedder sends sets the active
 * and focused flags and tells where the keys enter; what goes back to it passes through one send,
 * addressed to the window learned from EMBEDDED_NOTIFY. Before that message, and again after a
 * failed send, there is no embedder and send does nothing.
 */
#include "vstgui/platform/linux/xembed.h"

#include "vstgui/platform/linux/x11errortrap.h"

namespace VSTGUI
{

namespace
{

constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1 << 0;

enum XEmbedMessage : long
{
    kXEmbedEmbeddedNotify = 0,
    kXEmbedWindowActivate = 1,
    kXEmbedWindowDeactivate = 2,
    kXEmbedRequestFocus = 3,
    kXEmbedFocusIn = 4,
    kXEmbedFocusOut = 5,
    kXEmbedFocusNext = 6,
    kXEmbedFocusPrev = 7,
};

enum XEmbedFocusDetail : long
{
    kXEmbedFocusFirst = 1,
    kXEmbedFocusLast = 2,
};

} // namespace

XEmbedClient::XEmbedClient(Display* display, Window window, Atom xembed, Atom xembedInfo)
    : display(display), window(window), xembed(xembed), xembedInfo(xembedInfo)
{
}

void XEmbedClient::announce()
{
    // Xlib reads format 32 data as an array of long, even where a long has 64 bits, so these must
    // not become 32-bit integers.
    const long info[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(display, window, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
}

XEmbedClient::FocusEntry XEmbedClient::onMessage(const XClientMessageEvent& message)
{
    if (message.message_type != xembed || message.format != 32)
        return FocusEntry::none;
    switch (message.data.l[1])
    {
    case kXEmbedEmbeddedNotify:
        embedder = static_cast<Window>(message.data.l[3]);
        // From now on the embedder tells when the keys and the window are ours.
        active = false;
        focused = false;
        break;
    case kXEmbedWindowActivate:
        active = true;
        break;
    case kXEmbedWindowDeactivate:
        active = false;
        break;
    case kXEmbedFocusIn:
        focused = true;
        if (message.data.l[2] == kXEmbedFocusFirst)
            return FocusEntry::first;
        if (message.data.l[2] == kXEmbedFocusLast)
            return FocusEntry::last;
        return FocusEntry::current;
    case kXEmbedFocusOut:
        focused = false;
        break;
    default:
        break;
    }
    return FocusEntry::none;
}

void XEmbedClient::requestFocus(Time time)
{
    send(kXEmbedRequestFocus, 0, time);
}

bool XEmbedClient::handBackFocus(bool forward, Time time)
{
    // True means that the message went out, not that the embedder moved the focus.
    return send(forward ? kXEmbedFocusNext : kXEmbedFocusPrev, 0, time);
}

bool XEmbedClient::send(long message, long detail, Time time)
{
    if (!embedder)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = embedder;
    event.xclient.message_type = xembed;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(time);
    event.xclient.data.l[1] = message;
    event.xclient.data.l[2] = detail;
    // An X error for a destroyed window would otherwise reach the process's error handler, and
    // Xlib's default one exits.
    X11ErrorTrap trap(display);
    XSendEvent(display, embedder, False, NoEventMask, &event);
    if (trap.succeeded())
        return true;
    embedder = 0; // the embedder's window is gone
    return false;
}

} // namespace VSTGUI
