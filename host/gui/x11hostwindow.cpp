/*
 * Drives an X server over its own connection: it maps a black window, injects pointer and key
 * input through the XTest extension, exchanges XEMBED messages with a client and reads pixels
 * back. A null display means that no usable connection was made, and a zero window that mapping
 * failed or that the window is already destroyed. The methods test display before they use Xlib.
 * Button input goes to whatever lies under the pointer, so a click takes moveTo, press and release
 * in that order.
 */
#include "x11hostwindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace kvhost
{

X11HostWindow::X11HostWindow(int width, int height) : width(width), height(height)
{
    // A null name makes Xlib take the display from the DISPLAY environment variable.
    display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Without XTest no input can be injected, so the display is treated as if it had not opened.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay(display);
        display = nullptr;
        return;
    }
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                 BlackPixel(display, screen), BlackPixel(display, screen));
    // Selected before mapping, so that the MapNotify event cannot be missed.
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    // Wait until the window is on screen, so that input and screenshots reach it; a window that
    // is not there after a while is of no use.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    XEvent event;
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < limit)
    {
        // Does not block, and flushes the queued map request when no event is found.
        mapped = XCheckTypedWindowEvent(display, window, MapNotify, &event);
        if (!mapped)
        {
            // Sleeps until the server sends something, for 50 ms at most, so that the time limit
            // is still noticed.
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 50);
        }
    }
    // Structure events are no longer wanted. Client messages sent to this window with an empty
    // mask still arrive, which takeXEmbedRequests relies on.
    XSelectInput(display, window, 0);
    XSync(display, False);
    if (!mapped)
    {
        std::fprintf(stderr, "X11HostWindow: the X server did not map the window within 10 s\n");
        XDestroyWindow(display, window);
        // The display stays open, but the zero keeps the destructor from destroying the window a
        // second time.
        window = 0;
    }
}

X11HostWindow::~X11HostWindow()
{
    if (!display)
        return;
    if (window)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

namespace
{

// The child windows of `window`, bottom first.
std::vector<Window> childWindows(Display* display, Window window)
{
    if (!display || !window)
        return {};
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    // With no children, or after a failed query, the pointer is null and the count is taken as 0,
    // which gives an empty vector.
    std::vector<Window> found(children, children + (children ? count : 0));
    if (children)
        XFree(children);
    return found;
}

} // namespace

int X11HostWindow::childCount() const
{
    return static_cast<int>(childWindows(display, window).size());
}

unsigned long X11HostWindow::firstChild() const
{
    const std::vector<Window> children = childWindows(display, window);
    // XQueryTree lists from bottom to top, so this is the lowest child in the stacking order.
    return children.empty() ? 0 : children.front();
}

bool X11HostWindow::windowSize(unsigned long target, int& w, int& h) const
{
    XWindowAttributes attributes{};
    if (!display || !target || !XGetWindowAttributes(display, target, &attributes))
        return false;
    w = attributes.width;
    h = attributes.height;
    return true;
}

void X11HostWindow::destroyWindow()
{
    if (!display || !window)
        return;
    // The server destroys the children with it, an embedded editor's window included. Syncing
    // makes sure this has happened on return.
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
}

bool X11HostWindow::xembedInfo(unsigned long client, long& version, long& flags) const
{
    if (!display || !client)
        return false;
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Asks for two 32-bit items, the version and the flags. A missing property also returns
    // Success, so data has to be checked as well.
    if (XGetWindowProperty(display, client, info, 0, 2, False, info, &type, &format, &count,
                           &remaining, &data) != Success ||
        !data)
        return false;
    // All three must match before the two values are read; otherwise version and flags are left as
    // they were.
    const bool ok = type == info && format == 32 && count == 2;
    if (ok)
    {
        // Xlib delivers format 32 items as an array of long, even where long has 64 bits.
        const long* values = reinterpret_cast<const long*>(data);
        version = values[0];
        flags = values[1];
    }
    XFree(data);
    return ok;
}

void X11HostWindow::sendXEmbed(unsigned long client, long message, long detail, long data1,
                               long data2)
{
    if (!display || !client)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = XInternAtom(display, "_XEMBED", False);
    event.xclient.format = 32;
    // The XEMBED layout: time, message, detail, then the two data values.
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    event.xclient.data.l[2] = detail;
    event.xclient.data.l[3] = data1;
    event.xclient.data.l[4] = data2;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever that client has selected.
    XSendEvent(display, client, False, NoEventMask, &event);
    XFlush(display);
}

std::vector<long> X11HostWindow::takeXEmbedRequests()
{
    std::vector<long> messages;
    if (!display || !window)
        return messages;
    // Brings messages that the server has already handled into the local queue before it is
    // searched.
    XSync(display, False);
    const Atom xembed = XInternAtom(display, "_XEMBED", False);
    XEvent event;
    // Each match leaves the queue, so a later call returns only newer messages. Client messages of
    // other types are removed too and dropped.
    while (XCheckTypedWindowEvent(display, window, ClientMessage, &event))
    {
        if (event.xclient.message_type == xembed)
            messages.push_back(event.xclient.data.l[1]);
    }
    return messages;
}

void X11HostWindow::moveTo(int x, int y)
{
    if (!display)
        return;
    Window child = 0;
    int rootX = 0, rootY = 0;
    // XTest moves the pointer in root coordinates, and a window manager may have moved the window,
    // so the offset is asked for each time.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XFlush(display);
}

void X11HostWindow::press(int button)
{
    if (!display)
        return;
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
    XFlush(display);
}

void X11HostWindow::release(int button)
{
    if (!display)
        return;
    XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(display);
}

void X11HostWindow::holdKey(unsigned long keysym, bool down)
{
    if (!display)
        return;
    // XTest takes key codes, so the symbol is looked up in the current keyboard mapping. The key
    // stays down until a second call with down false.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XFlush(display);
}

void X11HostWindow::typeSymbol(unsigned long keysym)
{
    if (!display)
        return;
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    const auto spare = static_cast<KeyCode>(maxCode); // the last code, unused by common layouts
    // The same symbol fills the plain and the shifted position, so a held Shift does not change
    // what is typed.
    KeySym symbols[] = {static_cast<KeySym>(keysym), static_cast<KeySym>(keysym)};
    // This changes the mapping of the whole server and stays in place after the call; the next
    // call overwrites it.
    XChangeKeyboardMapping(display, spare, 2, symbols, 1);
    XSync(display, False);
    XTestFakeKeyEvent(display, spare, True, CurrentTime);
    XTestFakeKeyEvent(display, spare, False, CurrentTime);
    XSync(display, False);
}

void X11HostWindow::takeKeyboardFocus()
{
    if (!display)
        return;
    // X accepts focus only for a viewable window, which is one reason why the constructor waits
    // for the mapping.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

unsigned long X11HostWindow::keyboardFocus() const
{
    Window focus = 0;
    int revert = 0;
    if (display)
        XGetInputFocus(display, &focus, &revert);
    return focus;
}

unsigned long X11HostWindow::clipboardOwner() const
{
    // Zero stands both for no owner and for no display.
    return display ? XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) : 0;
}

void X11HostWindow::sync()
{
    if (display)
        XSync(display, False);
}

unsigned long X11HostWindow::pixel(int x, int y) const
{
    if (!display)
        return 0;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    // Keeps the low 24 bits. A result of 0 can mean black as well as a failed read.
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

bool X11HostWindow::screenshot(const std::string& path) const
{
    if (!display)
        return false;
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // XGetPixel resolves the server's byte order, and copying the integer gives the native
            // order that CAIRO_FORMAT_RGB24 uses.
            const uint32_t value = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
            // Rows are stride bytes apart, which cairo may pad: with a stride of 400, pixel (3, 2)
            // starts at byte 812.
            std::memcpy(data + y * stride + x * 4, &value, sizeof value);
        }
    }
    // Cairo has to be told that the pixels were written directly and not through its drawing
    // calls.
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace kvhost
