/*
 * Implements copy and paste over the X11 selection protocol. setText claims the selection and
 * keeps the text, onSelectionRequest serves it to other clients, and onSelectionClear drops it
 * once another client has taken over. Pasting foreign text takes two steps: requestText asks the
 * owner for a conversion, and onSelectionNotify later reads the result from a property of our
 * window. The event loop has to pass on all three selection events for this to work.
 */
#include "vstgui/platform/linux/x11clipboard.h"

#include "vstgui/platform/linux/x11errortrap.h"

#include <X11/Xatom.h>

#include <climits>

namespace VSTGUI
{

namespace
{
// Text longer than this is no value for a field; it is not read.
constexpr long kMaxPasteLongs = 4096;
} // namespace

void X11Clipboard::setText(const std::string& utf8, Time time)
{
    X11ErrorTrap trap(display);
    XSetSelectionOwner(display, atoms.clipboard, window, time);
    // Claiming ownership returns no result, and the server ignores a claim older than the last
    // change of owner, so the owner is asked for afterwards.
    owner = XGetSelectionOwner(display, atoms.clipboard) == window;
    if (owner)
        owned = utf8;
}

std::optional<std::string> X11Clipboard::requestText(Time time)
{
    X11ErrorTrap trap(display);
    const Window current = XGetSelectionOwner(display, atoms.clipboard);
    if (current == window && owner)
        return owned;
    if (current == None)
        return std::nullopt;
    // Clears what an earlier paste may have left, so that the text read later belongs to this
    // request.
    XDeleteProperty(display, window, atoms.pasteProperty);
    XConvertSelection(display, atoms.clipboard, atoms.utf8String, atoms.pasteProperty, window,
                      time);
    return std::nullopt;
}

bool X11Clipboard::answer(const XSelectionRequestEvent& request)
{
    if (!owner || request.selection != atoms.clipboard || request.property == None)
        return false;
    if (request.target == atoms.targets)
    {
        const Atom offered[] = {atoms.targets, atoms.utf8String};
        // Format 32 means an array of C longs to Xlib, which is what Atom values are, even where a
        // long has 64 bits. The count is in elements, not bytes.
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        return true;
    }
    // Xlib takes the length as an int, so longer text is refused instead of being cut by the cast
    // below.
    if (request.target == atoms.utf8String && owned.size() < INT_MAX)
    {
        XChangeProperty(display, request.requestor, request.property, atoms.utf8String, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(owned.data()),
                        static_cast<int>(owned.size()));
        return true;
    }
    return false;
}

void X11Clipboard::onSelectionRequest(const XSelectionRequestEvent& request)
{
    X11ErrorTrap trap(display); // the requestor may be gone already
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // The data is in place before the notification goes out, because the requestor may read it at
    // once. None tells it that the request was refused.
    reply.xselection.property = answer(request) ? request.property : None;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

void X11Clipboard::onSelectionClear(const XSelectionClearEvent& clear)
{
    if (clear.selection != atoms.clipboard)
        return;
    owner = false;
    owned.clear();
}

std::optional<std::string> X11Clipboard::onSelectionNotify(const XSelectionEvent& notify)
{
    // An owner that could not convert the text answers with property None, which ends here as
    // well.
    if (notify.requestor != window || notify.selection != atoms.clipboard ||
        notify.property != atoms.pasteProperty)
        return std::nullopt;
    X11ErrorTrap trap(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    // The length limit counts 32-bit units, so one read covers at most 4096 * 4 = 16384 bytes.
    // True deletes the property once it has been read to its end.
    if (XGetWindowProperty(display, window, atoms.pasteProperty, 0, kMaxPasteLongs, True,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
        data && format == 8 && (type == atoms.utf8String || type == XA_STRING))
        text = std::string(reinterpret_cast<const char*>(data), count);
    // Xlib can hand out memory even when the type or format was not the wanted one.
    if (data)
        XFree(data);
    return text;
}

} // namespace VSTGUI
