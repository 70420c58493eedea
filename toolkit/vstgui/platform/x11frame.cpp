/*
 * Runs a frame inside a host's X11 window over a connection of its own, driven by the host's run
 * loop. create() builds an Impl, whose open() makes the window, moves it into the parent and
 * registers two handlers, one for the connection's file descriptor and one for a timer. Both end
 * in onEvents(), which drains the X queue into the CFrame and then paints, off-screen first and
 * from there to the window. Requests on a window that may have vanished run inside an ErrorTrap,
 * and DestroyNotify sets a flag that stops later drawing. Focus and activation arrive as XEmbed
 * messages.
 */
#include "vstgui/platform/x11frame.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/platform/linux/cairodrawcontext.h"

#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <chrono>
#include <cmath>

namespace VSTGUI
{

using Steinberg::kResultTrue;
using Steinberg::Linux::FileDescriptor;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

namespace
{

constexpr Steinberg::Linux::TimerInterval kTimerMilliseconds = 16;
// StructureNotifyMask is what brings DestroyNotify for our own window. XEmbed's client messages
// have no mask bit and arrive regardless.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask;
constexpr int kDoubleClickMilliseconds = 300;

// The XEmbed protocol, client side: the messages an embedder sends and the one we send back.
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
};
enum XEmbedFocusDetail : long
{
    kXEmbedFocusCurrent = 0,
    kXEmbedFocusFirst = 1,
    kXEmbedFocusLast = 2,
};

// A host may destroy its window before it calls removed(), and with it ours; Xlib's default
// answer to a request on a window that is gone ends the process. For the length of one call the
// errors of our own connection are noted instead; those of other connections (the host's) go on
// to whoever handled them before. Everything runs on the host's GUI thread.
class ErrorTrap
{
  public:
    // Remembers the trap it replaces so that the destructor can put it back; nested traps must
    // therefore end in reverse order, as locals do.
    explicit ErrorTrap(Display* display) : display(display), outer(active)
    {
        // A trap inside another one shares its handler and tells it of nothing.
        previous = outer ? outer->previous : XSetErrorHandler(&ErrorTrap::onError);
        active = this;
    }
    ~ErrorTrap()
    {
        // Errors arrive asynchronously, so the connection is synced while our handler is still
        // installed; otherwise a late error would reach the previous one. After closeDisplay()
        // there is no connection left to sync.
        if (!closed)
            XSync(display, False);
        active = outer;
        if (!outer)
            XSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Closes the connection inside the trap: the drawing library frees what it kept there.
    void closeDisplay()
    {
        // XCloseDisplay syncs before it closes, so errors from the last requests still land in
        // this trap.
        XCloseDisplay(display);
        closed = true;
    }

    // Waits for the server's answers; true when none of our requests failed.
    bool succeeded()
    {
        XSync(display, False);
        // The flag is never cleared, so one call at the end covers every request made since the
        // trap began.
        return !failed;
    }

  private:
    static int onError(Display* from, XErrorEvent* error)
    {
        if (active && from == active->display)
        {
            active->failed = true;
            return 0;
        }
        return active && active->previous ? active->previous(from, error) : 0;
    }

    static ErrorTrap* active;
    Display* display;
    ErrorTrap* outer;
    XErrorHandler previous = nullptr;
    bool failed = false;
    bool closed = false;
};
ErrorTrap* ErrorTrap::active = nullptr;

// The run loop may hold on to a handler after the frame is gone; the handler then forgets its
// owner and does nothing.
template <typename Interface> class Handler : public Interface
{
  public:
    explicit Handler(X11Frame::Impl* owner) : owner(owner) {}
    virtual ~Handler() = default;
    void detach() { owner = nullptr; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Interface)
        QUERY_INTERFACE(iid, obj, Interface::iid, Interface)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount; }
    Steinberg::uint32 PLUGIN_API release() override
    {
        if (--refCount == 0)
        {
            delete this;
            return 0;
        }
        return refCount;
    }

  protected:
    // The host's run loop calls in here: nothing thrown below (the views, the controller's
    // answers, an allocation) may reach it. The event or tick is dropped instead.
    void callOwner(void (X11Frame::Impl::*step)())
    {
        try
        {
            if (owner)
                (owner->*step)();
        }
        catch (...)
        {
        }
    }

  private:
    X11Frame::Impl* owner;
    // The first reference belongs to the Impl, which gives it up in its destructor; references
    // taken by the run loop can outlast that.
    Steinberg::uint32 refCount = 1;
};

int32_t modifiersOf(unsigned int state)
{
    int32_t result = 0;
    if (state & ShiftMask)
        result |= kShift;
    if (state & ControlMask)
        result |= kControl;
    if (state & Mod1Mask)
        result |= kAlt;
    return result;
}

// A motion event names no button, so the held ones are read from its state: ShiftMask with
// Button1Mask gives kShift | kLButton.
int32_t buttonsHeld(unsigned int state)
{
    int32_t result = modifiersOf(state);
    if (state & Button1Mask)
        result |= kLButton;
    if (state & Button2Mask)
        result |= kMButton;
    if (state & Button3Mask)
        result |= kRButton;
    return result;
}

// Zero for the wheel's buttons and any others, which lets dispatch() leave their releases
// unreported.
int32_t buttonFlag(unsigned int button)
{
    switch (button)
    {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

// Keys without an entry give VKEY_NONE, which tells dispatch() to pass on the typed character
// instead.
int32_t virtualKeyOf(KeySym sym)
{
    switch (sym)
    {
    case XK_Left:
        return VKEY_LEFT;
    case XK_Right:
        return VKEY_RIGHT;
    case XK_Up:
        return VKEY_UP;
    case XK_Down:
        return VKEY_DOWN;
    case XK_Home:
        return VKEY_HOME;
    case XK_End:
        return VKEY_END;
    case XK_Escape:
        return VKEY_ESCAPE;
    case XK_Return:
    case XK_KP_Enter:
        return VKEY_RETURN;
    case XK_BackSpace:
        return VKEY_BACK;
    case XK_Delete:
    case XK_KP_Delete:
        return VKEY_DELETE;
    default:
        return VKEY_NONE;
    }
}

} // namespace

class X11Frame::Impl
{
  public:
    // The run loop is kept referenced because the destructor still has to unregister from it. The
    // frame is only borrowed and must stay valid while the handlers can call in.
    Impl(CFrame* frame, IRunLoop* runLoop) : frame(frame), runLoop(runLoop) { runLoop->addRef(); }

    ~Impl()
    {
        // This also cleans up after an open() that failed halfway, hence the null checks. The
        // handlers go first: once detached, a late call from the run loop finds no owner and
        // cannot touch what is freed below.
        if (eventHandler)
        {
            runLoop->unregisterEventHandler(eventHandler);
            eventHandler->detach();
            eventHandler->release();
        }
        if (timerHandler)
        {
            runLoop->unregisterTimer(timerHandler);
            timerHandler->detach();
            timerHandler->release();
        }
        runLoop->release();
        if (backBuffer)
            cairo_surface_destroy(backBuffer);
        if (display)
        {
            ErrorTrap trap(display);
            // The surface draws through the connection to the window, so it goes before both. A
            // window known to be destroyed is not destroyed again.
            if (windowSurface)
                cairo_surface_destroy(windowSurface);
            if (window && !windowGone)
                XDestroyWindow(display, window);
            trap.closeDisplay();
        }
    }

    // On failure the members made so far are left as they are; create() drops the Impl, and its
    // destructor releases them.
    bool open(unsigned long parent)
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        xembedAtom = XInternAtom(display, "_XEMBED", False);
        xembedInfoAtom = XInternAtom(display, "_XEMBED_INFO", False);
        width = frame->getDeviceWidth();
        height = frame->getDeviceHeight();
        const int screen = DefaultScreen(display);
        // Made at the root and moved into the host's window only once it carries everything an
        // embedder reads: an XEmbed host looks at _XEMBED_INFO as soon as the window arrives.
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        if (!window)
            return false;
        XSelectInput(display, window, kEventMask);
        // Xlib takes format 32 property data as an array of long, even where long has 64 bits, so
        // the element type must not become a 32-bit integer.
        const long info[2] = {kXEmbedVersion, kXEmbedMapped};
        XChangeProperty(display, window, xembedInfoAtom, xembedInfoAtom, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        setSizeHints();
        {
            // The parent id comes from the host and may no longer exist. succeeded() waits for the
            // server's verdict, so a bad parent makes open() return false instead of ending the
            // process.
            ErrorTrap trap(display);
            XReparentWindow(display, window, static_cast<Window>(parent), 0, 0);
            // Hosts that only reparent leave mapping to us; an XEmbed embedder that redirects
            // its children's mapping decides by the flag above.
            XMapWindow(display, window);
            if (!trap.succeeded())
                return false;
        }
        // A simple window inherits its parent's visual, and it was created under the root, so the
        // screen's default visual is the matching one.
        windowSurface = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen),
                                                  width, height);
        backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);

        eventHandler = new EventHandler(this);
        timerHandler = new TimerHandler(this);
        // The descriptor is the connection's socket: the run loop calls onFDIsSet() when the
        // server has sent something.
        if (runLoop->registerEventHandler(eventHandler, ConnectionNumber(display)) != kResultTrue ||
            runLoop->registerTimer(timerHandler, kTimerMilliseconds) != kResultTrue)
            return false;
        // Marks the whole frame so that the first paint fills the still empty back buffer.
        frame->invalid();
        return true;
    }

    // Embedders size their socket from these (GtkSocket does).
    void setSizeHints()
    {
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize | PBaseSize;
        // Equal minimum and maximum ask for exactly this size, so the hints must be set again
        // whenever the frame's size changes.
        hints.min_width = hints.max_width = hints.base_width = width;
        hints.min_height = hints.max_height = hints.base_height = height;
        XSetWMNormalHints(display, window, &hints);
    }

    // Does nothing until an embedder has introduced itself, so a focus request has no effect under
    // a host that only reparents the window.
    void sendToEmbedder(long message, long detail = 0)
    {
        if (!embedder)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = embedder;
        event.xclient.message_type = xembedAtom;
        event.xclient.format = 32;
        // XEmbed messages start with a timestamp: that of the last pointer or key event, or
        // CurrentTime before there was one.
        event.xclient.data.l[0] = static_cast<long>(lastEventTime);
        event.xclient.data.l[1] = message;
        event.xclient.data.l[2] = detail;
        ErrorTrap trap(display);
        XSendEvent(display, embedder, False, NoEventMask, &event);
        if (!trap.succeeded())
            embedder = 0; // the embedder's window is gone
    }

    void onXEmbed(const XClientMessageEvent& message)
    {
        switch (message.data.l[1])
        {
        case kXEmbedEmbeddedNotify:
            // The embedder's own window id travels in this field; sendToEmbedder() addresses its
            // messages to it.
            embedder = static_cast<Window>(message.data.l[3]);
            // From now on the embedder tells when the keys and the window are ours.
            frame->setWindowActive(false);
            frame->setKeyboardFocus(false);
            break;
        case kXEmbedWindowActivate:
            frame->setWindowActive(true);
            break;
        case kXEmbedWindowDeactivate:
            frame->setWindowActive(false);
            break;
        case kXEmbedFocusIn:
            // The frame gets the focus before a view is picked. First and last come from tabbing
            // in forwards or backwards; with any other detail no view is picked here.
            frame->setKeyboardFocus(true);
            if (message.data.l[2] == kXEmbedFocusFirst)
                frame->focusFirstView();
            else if (message.data.l[2] == kXEmbedFocusLast)
                frame->focusLastView();
            break;
        case kXEmbedFocusOut:
            frame->setKeyboardFocus(false);
            break;
        default:
            break;
        }
    }

    void requestKeyboardFocus() { sendToEmbedder(kXEmbedRequestFocus); }

    void onEvents()
    {
        // The queue is emptied before painting, so a burst of motion or expose events costs one
        // paint rather than one each.
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            dispatch(event);
        }
        paint();
    }

    void onTimer()
    {
        // The frame's tick comes first so that whatever it marks as dirty is painted in the same
        // tick. Draining the events here also matters: an XSync can move events from the socket
        // into Xlib's queue, where the descriptor no longer signals them.
        frame->onTimer();
        onEvents();
    }

    void dispatch(const XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            // Expose gives a position and size in device pixels: x 10 with width 20 becomes left
            // 10, right 30, before conversion to frame coordinates. One uncovering can send
            // several such rectangles, so they are united until paint() takes them.
            damaged = damaged.unite(frame->deviceToFrame(
                CRect(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                      event.xexpose.y + event.xexpose.height)));
            break;
        case ButtonPress:
            lastEventTime = event.xbutton.time;
            onButtonPress(event.xbutton);
            break;
        case ButtonRelease:
            lastEventTime = event.xbutton.time;
            // The released button is named by the event itself; its state still lists that button
            // as held, so only the modifiers are taken from there.
            if (const int32_t flag = buttonFlag(event.xbutton.button))
                frame->platformMouseUp(pointerAt(event.xbutton.x, event.xbutton.y),
                                       CButtonState(flag | modifiersOf(event.xbutton.state)));
            break;
        case MotionNotify:
            lastEventTime = event.xmotion.time;
            frame->platformMouseMoved(pointerAt(event.xmotion.x, event.xmotion.y),
                                      CButtonState(buttonsHeld(event.xmotion.state)));
            break;
        case ClientMessage:
            if (event.xclient.message_type == xembedAtom && event.xclient.format == 32)
                onXEmbed(event.xclient);
            break;
        case DestroyNotify:
            // From here on paint() and resize() leave the window alone, and the destructor does
            // not destroy it.
            if (event.xdestroywindow.window == window)
                windowGone = true;
            break;
        case KeyPress:
        {
            // XLookupString wants a pointer to a modifiable event, and the one passed in is const.
            XKeyEvent key = event.xkey;
            lastEventTime = key.time;
            char text[8] = {};
            KeySym sym = 0;
            // One byte less than the buffer is offered, so the text stays terminated; with no text
            // the first byte stays 0.
            XLookupString(&key, text, sizeof text - 1, &sym, nullptr);
            VstKeyCode code;
            code.virt = virtualKeyOf(sym);
            // The cast keeps Latin-1 characters positive: "é" is 233, where a signed char would
            // give -23. Keys with a virtual code send no character, so Return does not also arrive
            // as a control character.
            code.character = code.virt == VKEY_NONE ? static_cast<unsigned char>(text[0]) : 0;
            code.modifier = modifiersOf(key.state);
            frame->platformKeyDown(code);
            break;
        }
        default:
            break;
        }
    }

    CPoint pointerAt(int x, int y) const { return frame->deviceToFrame(CPoint(x, y)); }

    void onButtonPress(const XButtonEvent& press)
    {
        const CPoint where = pointerAt(press.x, press.y);
        const int32_t modifiers = modifiersOf(press.state);
        // Buttons 4 to 7 are the wheel's steps.
        if (press.button >= 4 && press.button <= 7)
        {
            // Button 4 gives +1 and 5 gives -1 on the Y axis; 6 gives -1 and 7 gives +1 on the X
            // axis. The return below keeps wheel steps out of the double-click memory.
            const bool vertical = press.button <= 5;
            const float distance = (press.button == 4 || press.button == 7) ? 1.f : -1.f;
            frame->platformWheel(where, vertical ? kMouseWheelAxisY : kMouseWheelAxisX, distance,
                                 CButtonState(modifiers));
            return;
        }
        int32_t flags = buttonFlag(press.button) | modifiers;
        // Needs the same button and less than 300 ms by the server's clock: presses at 1000 and
        // 1250 make a double click, presses at 1000 and 1300 do not.
        if (press.button == lastPressButton &&
            press.time - lastPressTime < static_cast<Time>(kDoubleClickMilliseconds))
            flags |= kDoubleClick;
        lastPressButton = press.button;
        lastPressTime = press.time;
        frame->platformMouseDown(where, CButtonState(flags));
    }

    void paint()
    {
        // Joins what the frame itself marked with what the server reported as exposed; both are in
        // frame coordinates.
        const CRect area = frame->takeDirtyRect().unite(damaged);
        damaged = {};
        if (area.isEmpty() || !backBuffer || !windowSurface || windowGone)
            return;
        // The returned rectangle is in device pixels and limits the copy below, so the rest of the
        // window keeps its content.
        const CRect device = paintFrame(*frame, backBuffer, area);
        ErrorTrap trap(display);
        cairo_t* cr = cairo_create(windowSurface);
        cairo_rectangle(cr, device.left, device.top, device.getWidth(), device.getHeight());
        cairo_clip(cr);
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo may hold drawing back; flushing inside the trap makes its requests, and their
        // errors, fall under it.
        cairo_surface_flush(windowSurface);
    }

    void resize()
    {
        // The frame must already have its new size, since it is read from there. The back buffer
        // is replaced even when the window is gone, so it keeps matching the frame.
        width = frame->getDeviceWidth();
        height = frame->getDeviceHeight();
        cairo_surface_destroy(backBuffer);
        backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (!windowGone)
        {
            ErrorTrap trap(display);
            // The hints go before the resize so that the new size already lies within the allowed
            // minimum and maximum.
            setSizeHints();
            XResizeWindow(display, window, width, height);
            // Cairo does not notice that a window changed size; without this it would go on
            // clipping to the old one.
            cairo_xlib_surface_set_size(windowSurface, width, height);
        }
        // The new back buffer holds nothing yet, so everything has to be drawn again.
        frame->invalid();
    }

    // Only forwards to the Impl through callOwner(), as does TimerHandler, so the detached and
    // throwing cases are dealt with in one place.
    class EventHandler : public Handler<IEventHandler>
    {
      public:
        using Handler::Handler;
        void PLUGIN_API onFDIsSet(FileDescriptor) override { callOwner(&Impl::onEvents); }
    };

    class TimerHandler : public Handler<ITimerHandler>
    {
      public:
        using Handler::Handler;
        void PLUGIN_API onTimer() override { callOwner(&Impl::onTimer); }
    };

    CFrame* frame;
    IRunLoop* runLoop;
    Display* display = nullptr;
    Window window = 0;
    // In device pixels, like the window and both surfaces.
    int width = 0;
    int height = 0;
    cairo_surface_t* windowSurface = nullptr;
    cairo_surface_t* backBuffer = nullptr;
    EventHandler* eventHandler = nullptr;
    TimerHandler* timerHandler = nullptr;
    // Exposed area not yet painted, in frame coordinates.
    CRect damaged;
    unsigned int lastPressButton = 0;
    Time lastPressTime = 0;
    Time lastEventTime = CurrentTime;
    Atom xembedAtom = None;
    Atom xembedInfoAtom = None;
    Window embedder = 0; // set once an XEmbed embedder has introduced itself
    bool windowGone = false;
};

std::unique_ptr<X11Frame> X11Frame::create(CFrame* frame, unsigned long parentWindow,
                                           IRunLoop* runLoop)
{
    // A zero parent is refused here; one that is set but invalid is found only when open()
    // reparents.
    if (!frame || !runLoop || !parentWindow)
        return nullptr;
    auto impl = std::make_unique<Impl>(frame, runLoop);
    if (!impl->open(parentWindow))
        return nullptr;
    return std::unique_ptr<X11Frame>(new X11Frame(std::move(impl)));
}

X11Frame::X11Frame(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

X11Frame::~X11Frame() = default;

void X11Frame::invalidRect(const CRect&)
{
    // The frame keeps the damaged area; it is painted after the current events or at the next
    // timer tick, whichever comes first.
}

void X11Frame::setSize(const CRect&)
{
    // The frame has its new size and scale already.
    impl->resize();
}

void X11Frame::requestKeyboardFocus()
{
    impl->requestKeyboardFocus();
}

// The id is unchanged after the window has been destroyed, so a nonzero result does not prove that
// the window still exists.
unsigned long X11Frame::getWindow() const
{
    return impl->window;
}

} // namespace VSTGUI
