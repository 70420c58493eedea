/*
 * Shows a CFrame in an X11 window inside the host's window. open connects to the server, builds
 * and embeds the window and registers two handlers with the host's run loop, which drive
 * everything from then on. Each wake-up empties the event queue through dispatch, which feeds the
 * frame and the XEmbed, keyboard and clipboard helpers; paint then draws the gathered damage into
 * a back buffer and copies it to the window. X11Frame itself forwards its calls to Impl, whose
 * destructor undoes what open did.
 */
#include "vstgui/platform/linux/x11frame.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/platform/linux/cairodrawcontext.h"
#include "vstgui/platform/linux/x11atoms.h"
#include "vstgui/platform/linux/x11clipboard.h"
#include "vstgui/platform/linux/x11errortrap.h"
#include "vstgui/platform/linux/x11keyboard.h"
#include "vstgui/platform/linux/xembed.h"

#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <optional>

namespace VSTGUI
{

using Steinberg::kResultTrue;
using Steinberg::Linux::FileDescriptor;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

namespace
{

// 1000 / 16 makes about 62 ticks a second.
constexpr Steinberg::Linux::TimerInterval kTimerMilliseconds = 16;
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
constexpr int kDoubleClickMilliseconds = 300;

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
        // On a match the macro adds a reference and returns, so the lines after the two tests run
        // only for an unknown interface.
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
            // The object is gone here, so refCount must not be read any more.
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
    // Starts with the reference that Impl gives up in its destructor; references the run loop has
    // taken can keep the handler alive beyond that.
    Steinberg::uint32 refCount = 1;
};

// Reads the buttons from the state mask. Motion needs this because, unlike a press or release, it
// names no button of its own.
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

// Other buttons give 0. The release branch in dispatch skips those, so the release X sends after
// each wheel step causes no mouse up.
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

} // namespace

class X11Frame::Impl
{
  public:
    Impl(CFrame* frame, IRunLoop* runLoop) : frame(frame), runLoop(runLoop) { runLoop->addRef(); }

    // Also cleans up after an open that failed halfway, which is why the parts are tested one by
    // one. The handlers leave the run loop first, so that no callback finds a half-destroyed
    // object, and the display closes last because the surface and the window need it.
    ~Impl()
    {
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
            // An editor closed while a field is open gives the keys back first.
            if (keyboard && !windowGone)
                keyboard->giveBack();
            X11ErrorTrap trap(display);
            if (windowSurface)
                cairo_surface_destroy(windowSurface);
            // When the host's window was destroyed, ours went with it and its id is no longer
            // valid.
            if (window && !windowGone)
                XDestroyWindow(display, window);
            trap.closeDisplay();
        }
    }

    // Returns false at the first step that fails and leaves the tidying to the destructor.
    bool open(unsigned long parent)
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        const X11Atoms atoms = internAtoms(display);
        width = frame->getDeviceWidth();
        height = frame->getDeviceHeight();
        const int screen = DefaultScreen(display);
        // Made at the root and moved into the host's window only once it carries everything an
        // embedder reads: an XEmbed host looks at _XEMBED_INFO as soon as the window arrives.
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        if (!window)
            return false;
        // Selected before the window is mapped, so that the first Expose is not missed.
        XSelectInput(display, window, kEventMask);
        xembed.emplace(display, window, atoms.xembed, atoms.xembedInfo);
        xembed->announce();
        keyboard.emplace(display, window, atoms);
        clipboard.emplace(display, window, atoms);
        setSizeHints();
        {
            // The parent id comes from the host and may name no window. The trap turns that into a
            // failed open, and succeeded waits for the server's verdict before anything is built
            // on the window.
            X11ErrorTrap trap(display);
            XReparentWindow(display, window, static_cast<Window>(parent), 0, 0);
            // Hosts that only reparent leave mapping to us; an XEmbed embedder that redirects
            // its children's mapping decides by the flag above.
            XMapWindow(display, window);
            if (!trap.succeeded())
                return false;
        }
        windowSurface = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen),
                                                  width, height);
        // Views draw into this memory image first, so the backdrop and half-finished drawing do
        // not flicker in the window.
        backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);

        eventHandler = new EventHandler(this);
        timerHandler = new TimerHandler(this);
        // The descriptor wakes us when the server sends something; the timer drives the frame's
        // own periodic work.
        if (runLoop->registerEventHandler(eventHandler, ConnectionNumber(display)) != kResultTrue ||
            runLoop->registerTimer(timerHandler, kTimerMilliseconds) != kResultTrue)
            return false;
        // Marks the whole frame for painting; the drawing itself happens at the next event or
        // tick.
        frame->invalid();
        return true;
    }

    // Embedders size their socket from these (GtkSocket does).
    void setSizeHints()
    {
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize | PBaseSize;
        // Equal minimum and maximum declare a fixed size, which changes only when resize sends new
        // hints.
        hints.min_width = hints.max_width = hints.base_width = width;
        hints.min_height = hints.max_height = hints.base_height = height;
        XSetWMNormalHints(display, window, &hints);
    }

    void requestKeyboardFocus() { xembed->requestFocus(lastEventTime); }

    // Also in an XEmbed host: one built on a toolkit whose windows run their own key bindings
    // first (Ardour's GTK 2 GtkSocket) would otherwise hand a field only the keys that no
    // binding of its own takes.
    void holdKeyboard(bool hold)
    {
        if (windowGone)
            return;
        if (hold)
            keyboard->take();
        else
            keyboard->giveBack();
        applyKeyboardState();
    }

    // While we hold the X focus the keys are ours whatever an embedder says of its own window,
    // which has lost the focus to ours.
    void applyKeyboardState()
    {
        frame->setWindowActive(keyboard->isHeld() || xembed->isActive());
        frame->setKeyboardFocus(keyboard->isHeld() || xembed->hasFocus());
    }

    void onXEmbed(const XClientMessageEvent& message)
    {
        const auto entry = xembed->onMessage(message);
        // Comes before the focus moves, so that the frame already knows whether it is active when
        // it picks its first or last view.
        applyKeyboardState();
        if (entry == XEmbedClient::FocusEntry::first)
            frame->focusFirstView();
        else if (entry == XEmbedClient::FocusEntry::last)
            frame->focusLastView();
    }

    bool handBackKeyboard(bool forward) { return xembed->handBackFocus(forward, lastEventTime); }

    void setClipboardText(const std::string& utf8) { clipboard->setText(utf8, lastEventTime); }

    // Text we own ourselves is pasted within this call; any other arrives later through the
    // SelectionNotify branch of dispatch.
    void requestClipboardText()
    {
        if (const auto text = clipboard->requestText(lastEventTime))
            frame->platformPaste(*text);
    }

    void onEvents()
    {
        // One wake-up can stand for many events, so the queue is emptied before a single paint
        // covers all their damage. XPending also sends off our buffered requests when the queue is
        // empty.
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
        frame->onTimer();
        // Paints what the tick has changed and picks up events that Xlib had already read into its
        // queue, for which the descriptor would not signal again.
        onEvents();
    }

    void dispatch(const XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            // Expose speaks in window pixels, damage is kept in frame units: at scale 2, an
            // exposed width of 100 pixels becomes 50 units. Several exposures merge into one
            // bounding rect.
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
            onXEmbed(event.xclient);
            break;
        case DestroyNotify:
            // From here on painting, resizing and the destructor leave the window alone.
            if (event.xdestroywindow.window == window)
                windowGone = true;
            break;
        case FocusOut:
            // Someone else took the keys while a field had them: typing there has ended.
            if (keyboard->onFocusOut(event.xfocus) == X11KeyboardHold::Loss::ended)
            {
                // A focused view that takes no text keeps its focus.
                if (frame->getFocusView() && frame->getFocusView()->takesTextInput())
                    frame->setFocusView(nullptr);
                applyKeyboardState();
            }
            break;
        case MappingNotify:
            // A new keyboard layout, or symbols an input method maps onto spare keys: Xlib
            // reads keys with the map it holds until told.
            {
                // Xlib wants a pointer it may write through, and the event is const here, hence
                // the copy.
                XMappingEvent mapping = event.xmapping;
                XRefreshKeyboardMapping(&mapping);
            }
            break;
        case KeyPress:
            lastEventTime = event.xkey.time;
            frame->platformKeyDown(keyCodeOf(event.xkey), CFrame::KeySource::window);
            break;
        case SelectionRequest:
            clipboard->onSelectionRequest(event.xselectionrequest);
            break;
        case SelectionClear:
            clipboard->onSelectionClear(event.xselectionclear);
            break;
        case SelectionNotify:
            if (const auto text = clipboard->onSelectionNotify(event.xselection))
                frame->platformPaste(*text);
            break;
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
            // Buttons 4 and 5 are the vertical axis, 6 and 7 the horizontal one; 4 and 7 count as
            // +1, 5 and 6 as -1.
            const bool vertical = press.button <= 5;
            const float distance = (press.button == 4 || press.button == 7) ? 1.f : -1.f;
            frame->platformWheel(where, vertical ? kMouseWheelAxisY : kMouseWheelAxisX, distance,
                                 CButtonState(modifiers));
            return;
        }
        int32_t flags = buttonFlag(press.button) | modifiers;
        // Presses of the same button at 1000 and 1250 ms make the second a double click. Each
        // press restarts the measurement, so a third at 1400 ms is flagged too. The very first
        // cannot match, since no button has the number 0.
        if (press.button == lastPressButton &&
            press.time - lastPressTime < static_cast<Time>(kDoubleClickMilliseconds))
            flags |= kDoubleClick;
        lastPressButton = press.button;
        lastPressTime = press.time;
        frame->platformMouseDown(where, CButtonState(flags));
    }

    void paint()
    {
        // Joins what the views invalidated and what the server exposed into one bounding rect, so
        // two small distant changes also repaint what lies between them.
        const CRect area = frame->takeDirtyRect().unite(damaged);
        damaged = {};
        if (area.isEmpty() || !backBuffer || !windowSurface || windowGone)
            return;
        const CRect device = paintFrame(*frame, backBuffer, area);
        // The host may have destroyed the window already, with the DestroyNotify still unread in
        // the queue, so windowGone alone is not enough.
        X11ErrorTrap trap(display);
        cairo_t* cr = cairo_create(windowSurface);
        cairo_rectangle(cr, device.left, device.top, device.getWidth(), device.getHeight());
        cairo_clip(cr);
        // Both surfaces share one origin, so the clipped pixels land where they were painted.
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(windowSurface);
    }

    void resize()
    {
        width = frame->getDeviceWidth();
        height = frame->getDeviceHeight();
        // An image surface cannot change its size. The new one starts without the old picture,
        // which is why the whole frame is invalidated at the end.
        cairo_surface_destroy(backBuffer);
        backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (!windowGone)
        {
            X11ErrorTrap trap(display);
            // Goes ahead of the resize, so that an embedder following the hints does not hold the
            // window to its old size.
            setSizeHints();
            XResizeWindow(display, window, width, height);
            // cairo does not notice that a window has changed its size and has to be told.
            cairo_xlib_surface_set_size(windowSurface, width, height);
        }
        frame->invalid();
    }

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

    // Borrowed: it is not deleted here and must stay valid for as long as this object lives.
    CFrame* frame;
    // Counted: the constructor adds a reference and the destructor releases it after the handlers
    // are unregistered.
    IRunLoop* runLoop;
    Display* display = nullptr;
    Window window = 0;
    int width = 0;
    int height = 0;
    cairo_surface_t* windowSurface = nullptr;
    cairo_surface_t* backBuffer = nullptr;
    EventHandler* eventHandler = nullptr;
    TimerHandler* timerHandler = nullptr;
    // These three stay empty until open has a window for them. The methods use them without a test
    // because create hands out only frames whose open succeeded.
    std::optional<XEmbedClient> xembed;
    std::optional<X11KeyboardHold> keyboard;
    std::optional<X11Clipboard> clipboard;
    // Exposed area in frame units, waiting for the next paint.
    CRect damaged;
    unsigned int lastPressButton = 0;
    Time lastPressTime = 0;
    // Server time of the latest button, motion or key press event, passed along with focus and
    // clipboard requests so that the server can put them in order. Until the first such event it
    // is CurrentTime.
    Time lastEventTime = CurrentTime;
    bool windowGone = false;
};

std::unique_ptr<X11Frame> X11Frame::create(CFrame* frame, unsigned long parentWindow,
                                           IRunLoop* runLoop)
{
    // An id of 0 names no window, so there would be nothing to embed into.
    if (!frame || !runLoop || !parentWindow)
        return nullptr;
    auto impl = std::make_unique<Impl>(frame, runLoop);
    if (!impl->open(parentWindow))
        return nullptr;
    return std::unique_ptr<X11Frame>(new X11Frame(std::move(impl)));
}

X11Frame::X11Frame(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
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

void X11Frame::holdKeyboard(bool hold)
{
    impl->holdKeyboard(hold);
}

bool X11Frame::handBackKeyboard(bool forward)
{
    return impl->handBackKeyboard(forward);
}

void X11Frame::setClipboardText(const std::string& utf8)
{
    impl->setClipboardText(utf8);
}

void X11Frame::requestClipboardText()
{
    impl->requestClipboardText();
}

// The id of our own window, not of the host's window around it.
unsigned long X11Frame::getWindow() const
{
    return impl->window;
}

} // namespace VSTGUI
