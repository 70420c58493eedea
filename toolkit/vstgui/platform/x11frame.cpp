#include "vstgui/platform/x11frame.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/platform/linux/cairodrawcontext.h"

#include "pluginterfaces/gui/iplugview.h"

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
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask;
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
    X11Frame::Impl* owner;

  private:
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
    default:
        return VKEY_NONE;
    }
}

} // namespace

class X11Frame::Impl
{
  public:
    Impl(CFrame* frame, IRunLoop* runLoop) : frame(frame), runLoop(runLoop) { runLoop->addRef(); }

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
        if (windowSurface)
            cairo_surface_destroy(windowSurface);
        if (display)
        {
            if (window)
                XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }

    bool open(unsigned long parent)
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        width = std::max(1, static_cast<int>(std::ceil(frame->getWidth())));
        height = std::max(1, static_cast<int>(std::ceil(frame->getHeight())));
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, static_cast<Window>(parent), 0, 0, width, height, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        if (!window)
            return false;
        XSelectInput(display, window, kEventMask);
        windowSurface = cairo_xlib_surface_create(display, window, DefaultVisual(display, screen),
                                                  width, height);
        backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        XMapWindow(display, window);
        XFlush(display);

        eventHandler = new EventHandler(this);
        timerHandler = new TimerHandler(this);
        if (runLoop->registerEventHandler(eventHandler, ConnectionNumber(display)) != kResultTrue ||
            runLoop->registerTimer(timerHandler, kTimerMilliseconds) != kResultTrue)
            return false;
        frame->invalid();
        return true;
    }

    void onEvents()
    {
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
        onEvents();
    }

    void dispatch(const XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            damaged = damaged.unite(CRect(event.xexpose.x, event.xexpose.y,
                                          event.xexpose.x + event.xexpose.width,
                                          event.xexpose.y + event.xexpose.height));
            break;
        case ButtonPress:
            onButtonPress(event.xbutton);
            break;
        case ButtonRelease:
            if (const int32_t flag = buttonFlag(event.xbutton.button))
                frame->platformMouseUp(CPoint(event.xbutton.x, event.xbutton.y),
                                       CButtonState(flag | modifiersOf(event.xbutton.state)));
            break;
        case MotionNotify:
            frame->platformMouseMoved(CPoint(event.xmotion.x, event.xmotion.y),
                                      CButtonState(buttonsHeld(event.xmotion.state)));
            break;
        case KeyPress:
        {
            XKeyEvent key = event.xkey;
            char text[8] = {};
            KeySym sym = 0;
            XLookupString(&key, text, sizeof text - 1, &sym, nullptr);
            VstKeyCode code;
            code.virt = virtualKeyOf(sym);
            code.character = code.virt == VKEY_NONE ? static_cast<unsigned char>(text[0]) : 0;
            code.modifier = modifiersOf(key.state);
            frame->platformKeyDown(code);
            break;
        }
        default:
            break;
        }
    }

    void onButtonPress(const XButtonEvent& press)
    {
        const CPoint where(press.x, press.y);
        const int32_t modifiers = modifiersOf(press.state);
        // Buttons 4 to 7 are the wheel's steps.
        if (press.button >= 4 && press.button <= 7)
        {
            const bool vertical = press.button <= 5;
            const float distance = (press.button == 4 || press.button == 7) ? 1.f : -1.f;
            frame->platformWheel(where, vertical ? kMouseWheelAxisY : kMouseWheelAxisX, distance,
                                 CButtonState(modifiers));
            return;
        }
        int32_t flags = buttonFlag(press.button) | modifiers;
        if (press.button == lastPressButton &&
            press.time - lastPressTime < static_cast<Time>(kDoubleClickMilliseconds))
            flags |= kDoubleClick;
        lastPressButton = press.button;
        lastPressTime = press.time;
        frame->platformMouseDown(where, CButtonState(flags));
    }

    void paint()
    {
        const CRect area = frame->takeDirtyRect().unite(damaged);
        damaged = {};
        if (area.isEmpty() || !backBuffer || !windowSurface)
            return;
        paintFrame(*frame, backBuffer, area);
        const CRect aligned(std::floor(area.left), std::floor(area.top), std::ceil(area.right),
                            std::ceil(area.bottom));
        cairo_t* cr = cairo_create(windowSurface);
        cairo_rectangle(cr, aligned.left, aligned.top, aligned.getWidth(), aligned.getHeight());
        cairo_clip(cr);
        cairo_set_source_surface(cr, backBuffer, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(windowSurface);
        XFlush(display);
    }

    void resize(const CRect& size)
    {
        width = std::max(1, static_cast<int>(std::ceil(size.getWidth())));
        height = std::max(1, static_cast<int>(std::ceil(size.getHeight())));
        XResizeWindow(display, window, width, height);
        cairo_xlib_surface_set_size(windowSurface, width, height);
        cairo_surface_destroy(backBuffer);
        backBuffer = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        frame->invalid();
    }

    class EventHandler : public Handler<IEventHandler>
    {
      public:
        using Handler::Handler;
        void PLUGIN_API onFDIsSet(FileDescriptor) override
        {
            if (owner)
                owner->onEvents();
        }
    };

    class TimerHandler : public Handler<ITimerHandler>
    {
      public:
        using Handler::Handler;
        void PLUGIN_API onTimer() override
        {
            if (owner)
                owner->onTimer();
        }
    };

    CFrame* frame;
    IRunLoop* runLoop;
    Display* display = nullptr;
    Window window = 0;
    int width = 0;
    int height = 0;
    cairo_surface_t* windowSurface = nullptr;
    cairo_surface_t* backBuffer = nullptr;
    EventHandler* eventHandler = nullptr;
    TimerHandler* timerHandler = nullptr;
    CRect damaged;
    unsigned int lastPressButton = 0;
    Time lastPressTime = 0;
};

std::unique_ptr<X11Frame> X11Frame::create(CFrame* frame, unsigned long parentWindow,
                                           IRunLoop* runLoop)
{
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

void X11Frame::setSize(const CRect& size)
{
    impl->resize(size);
}

unsigned long X11Frame::getWindow() const
{
    return impl->window;
}

} // namespace VSTGUI
