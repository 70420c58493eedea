/*
 * Finds a window on an X display and sends mouse and keyboard input through the XTest extension.
 * The search walks the window tree down from the root and yields root coordinates, which moveTo
 * accepts; clicks then land wherever the pointer is, and keys go to whatever holds the focus.
 * Input is followed by a sync, so the server has handled it before the call returns, and by a
 * short pause. The display pointer is null when the connection or the extension is unavailable,
 * and the other methods need it non-null.
 */
#include "xdriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace kvardour
{

namespace
{

// Input at a person's pace rather than all at once; the test waits for what each step must
// bring about, never for a time.
void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool titleContains(Display* display, Window window, const std::string& part)
{
    char* name = nullptr;
    // A window without a name makes the call return zero, which counts as no match.
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool found = std::string(name).find(part) != std::string::npos;
    XFree(name);
    return found;
}

bool isEmbeddable(Display* display, Window window)
{
    // True asks for an existing atom only. None means that no client has used the name, so no
    // window can carry the property.
    const Atom info = XInternAtom(display, "_XEMBED_INFO", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Only the property's presence matters, not its content. The call succeeds for an absent
    // property too, and just the type None tells the two apart.
    const bool found = info != None &&
                       XGetWindowProperty(display, window, info, 0, 2, False, AnyPropertyType,
                                          &type, &format, &count, &remaining, &data) == Success &&
                       type != None;
    if (data)
        XFree(data);
    return found;
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children)
    {
        // Copied before the list is freed, as Xlib owns it. A failed query or a childless window
        // gives an empty vector.
        found.assign(children, children + count);
        XFree(children);
    }
    return found;
}

// The editor's own window, not a host's socket of the same size around it.
XDriver::Found findSized(Display* display, Window window, int width, int height)
{
    XDriver::Found found;
    for (Window child : childrenOf(display, window))
    {
        // Descendants are tried before the child itself, so with nested windows of equal size the
        // innermost match wins.
        found = findSized(display, child, width, height);
        if (found.window)
            return found;
        XWindowAttributes attributes{};
        // The window may have vanished since it was listed, in which case the attribute query
        // fails and it is skipped. The property test comes last, sparing its extra requests for
        // windows of another size.
        if (XGetWindowAttributes(display, child, &attributes) &&
            attributes.map_state == IsViewable && attributes.width == width &&
            attributes.height == height && isEmbeddable(display, child))
        {
            Window ignored = 0;
            found.window = child;
            // A window's own position is relative to its parent, so its corner is translated to
            // root coordinates: a child at 10,20 in a borderless top-level window at 100,50 gives
            // 110,70.
            XTranslateCoordinates(display, child, DefaultRootWindow(display), 0, 0, &found.rootX,
                                  &found.rootY, &ignored);
            return found;
        }
    }
    return found;
}

XDriver::Found findTitled(Display* display, Window window, const std::string& title, int width,
                          int height)
{
    // A matching title limits the search to this window's subtree. If nothing fits there, the
    // empty result lets the caller go on to the next sibling, which may bear the same title.
    if (titleContains(display, window, title))
        return findSized(display, window, width, height);
    for (Window child : childrenOf(display, window))
    {
        const XDriver::Found found = findTitled(display, child, title, width, height);
        if (found.window)
            return found;
    }
    return {};
}

} // namespace

XDriver::XDriver(const std::string& displayName) : display(XOpenDisplay(displayName.c_str()))
{
    // Windows come and go while the tree is walked: a request on one that just went is no
    // error of the test's (the calls that fail answer with nothing found).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTest no input can be sent, so the connection is dropped and display becomes null,
    // as if it had never opened.
    if (display && !XTestQueryExtension(display, &event, &error, &major, &minor))
    {
        XCloseDisplay(display);
        display = nullptr;
    }
}

XDriver::~XDriver()
{
    if (display)
        XCloseDisplay(display);
}

XDriver::Found XDriver::findEditorInside(const std::string& title, int width, int height) const
{
    return findTitled(display, DefaultRootWindow(display), title, width, height);
}

void XDriver::moveTo(int rootX, int rootY)
{
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so events
    // are sent without delay.
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
    pause(30);
}

void XDriver::click(int button)
{
    XTestFakeButtonEvent(display, static_cast<unsigned int>(button), True, CurrentTime);
    XTestFakeButtonEvent(display, static_cast<unsigned int>(button), False, CurrentTime);
    XSync(display, False);
    pause(30);
}

void XDriver::doubleClick()
{
    for (int i = 0; i < 2; ++i)
    {
        // Each press and release is synced on its own, with 40 ms between the clicks. A much
        // longer gap could make a toolkit see two single clicks.
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        pause(40);
    }
    pause(30);
}

void XDriver::tap(unsigned long keysym, unsigned long modifier)
{
    // A modifier of 0 means none. Only the key's code is sent, so a symbol on a key's shifted
    // level needs Shift passed as the modifier.
    const KeyCode modifierCode = modifier ? XKeysymToKeycode(display, modifier) : 0;
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // The modifier goes down before the key and up after it, so it is held for the whole stroke
    // and not left pressed for later input.
    if (modifierCode)
        XTestFakeKeyEvent(display, modifierCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (modifierCode)
        XTestFakeKeyEvent(display, modifierCode, False, CurrentTime);
    XSync(display, False);
    pause(30);
}

void XDriver::type(const std::string& digits)
{
    for (char c : digits)
        tap(static_cast<unsigned char>(c)); // digits' key symbols are their ASCII codes
}

unsigned long XDriver::inputFocus() const
{
    // Besides a window, the answer can be the special values None or PointerRoot, so it must not
    // be taken for a window unchecked.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

} // namespace kvardour
