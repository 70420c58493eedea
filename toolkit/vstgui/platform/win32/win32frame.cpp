/*
 * Hosts a frame in a child window: Windows messages become calls on the frame, and what the frame
 * marks dirty is painted into a back buffer and copied to the window. Input and timer messages end
 * by collecting the dirty area and invalidating its pixels, and WM_PAINT later draws it. The frame
 * works in its own units while the window and back buffer use device pixels, so positions and
 * areas are converted on the way. The window class is shared by the windows of one module and
 * counted. Opening comes before the other calls, and destruction undoes whatever part of it
 * succeeded.
 */
#include "vstgui/platform/win32/win32frame.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/platform/win32/comsession.h"
#include "vstgui/platform/win32/d2ddrawcontext.h"
#include "vstgui/platform/win32/thismodule.h"
#include "vstgui/platform/win32/win32clipboard.h"

#include <windows.h>
#include <windowsx.h>

#include <wincodec.h>

#include <cmath>
#include <string>

namespace VSTGUI
{

namespace
{

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMilliseconds = 16;

// GetKeyState is negative while a key is down. It reflects the keyboard as of the message being
// handled, not the instant of the call, so it matches the key press it is read for.
int32_t modifiersNow()
{
    int32_t result = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        result |= kShift;
    if (GetKeyState(VK_CONTROL) < 0)
        result |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        result |= kAlt;
    return result;
}

// Buttons held and modifiers, from the key state a mouse message carries.
int32_t buttonsOf(WPARAM keys)
{
    int32_t result = 0;
    if (keys & MK_LBUTTON)
        result |= kLButton;
    if (keys & MK_MBUTTON)
        result |= kMButton;
    if (keys & MK_RBUTTON)
        result |= kRButton;
    if (keys & MK_SHIFT)
        result |= kShift;
    if (keys & MK_CONTROL)
        result |= kControl;
    // Mouse messages carry no flag for Alt, so it is read from the key state.
    if (GetKeyState(VK_MENU) < 0)
        result |= kAlt;
    return result;
}

// VKEY_NONE means the key has no virtual code here; WM_KEYDOWN then leaves it to the Ctrl shortcut
// test or to WM_CHAR.
int32_t virtualKeyOf(WPARAM key)
{
    switch (key)
    {
    case VK_LEFT:
        return VKEY_LEFT;
    case VK_RIGHT:
        return VKEY_RIGHT;
    case VK_UP:
        return VKEY_UP;
    case VK_DOWN:
        return VKEY_DOWN;
    case VK_HOME:
        return VKEY_HOME;
    case VK_END:
        return VKEY_END;
    case VK_ESCAPE:
        return VKEY_ESCAPE;
    case VK_RETURN:
        return VKEY_RETURN;
    case VK_BACK:
        return VKEY_BACK;
    case VK_DELETE:
        return VKEY_DELETE;
    case VK_TAB:
        return VKEY_TAB;
    default:
        return VKEY_NONE;
    }
}

// One window class per loaded copy of the module (its name carries the module's address), kept
// registered while any of its windows exists, so that unloading the module leaves no class
// behind that points into it.
class WindowClass
{
  public:
    // Each successful call needs one release(). The first user registers the class and later ones
    // only raise the count; a failed registration takes its count back, so null must not be
    // followed by a release.
    static const wchar_t* acquire(WNDPROC procedure)
    {
        WindowClass& c = instance();
        if (c.users++ == 0)
        {
            c.name = L"kvGuiFrame" + std::to_wstring(reinterpret_cast<uintptr_t>(thisModule()));
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = procedure;
            wc.hInstance = thisModule();
            wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            wc.lpszClassName = c.name.c_str();
            if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            {
                --c.users;
                return nullptr;
            }
        }
        return c.name.c_str();
    }

    static void release()
    {
        // Windows refuses to unregister a class that still has windows, so a caller destroys its
        // window before releasing.
        WindowClass& c = instance();
        if (c.users > 0 && --c.users == 0)
            UnregisterClassW(c.name.c_str(), thisModule());
    }

  private:
    static WindowClass& instance()
    {
        static WindowClass c;
        return c;
    }
    int users = 0;
    std::wstring name;
};

} // namespace

class Win32Frame::Impl
{
  public:
    explicit Impl(CFrame* frame) : frame(frame) {}

    // Also cleans up after an open() that failed halfway, which is why the window and the class
    // are checked separately.
    ~Impl()
    {
        if (window)
        {
            KillTimer(window, kTimerId);
            // DestroyWindow sends messages to the procedure before it returns. With the pointer
            // cleared they go to DefWindowProcW instead of an object being destroyed.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
        if (classRegistered)
            WindowClass::release();
    }

    // On false, whatever was already made stays in the members for the destructor to undo.
    bool open(HWND parent)
    {
        if (!factories.create())
            return false;
        const wchar_t* className = WindowClass::acquire(&Impl::procedure);
        if (!className)
            return false;
        classRegistered = true;
        // The window and the back buffer are both created from these sizes, so they are read
        // first.
        updatePixelSize();
        // `this` travels as the creation parameter. The procedure picks it up in WM_NCCREATE,
        // before this call returns, so messages sent during creation already reach this object.
        window = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                 width, height, parent, nullptr, thisModule(), this);
        if (!window || !makeBackBuffer())
            return false;
        // The timer gives the frame its regular onTimer call and also picks up areas that became
        // dirty outside a message. At 16 ms it ticks at most about 62 times a second.
        SetTimer(window, kTimerId, kTimerMilliseconds, nullptr);
        // Windows tells the keyboard focus: until it comes, the keys go elsewhere.
        frame->setKeyboardFocus(GetFocus() == window);
        frame->invalid();
        return true;
    }

    void updatePixelSize()
    {
        width = frame->getDeviceWidth();
        height = frame->getDeviceHeight();
    }

    bool makeBackBuffer()
    {
        // The render target draws on the bitmap, so it goes first. paint() draws nothing while
        // there is no target.
        target.reset();
        backBuffer.reset();
        if (!wic)
            wic = createImagingFactory();
        return wic && createBitmapTarget(factories, wic.get(), width, height, backBuffer, target);
    }

    // Frame coordinates to window pixels, whole pixels around.
    RECT toPixels(const CRect& r) const
    {
        const CRect device = frame->frameToDevice(r);
        return RECT{static_cast<LONG>(device.left), static_cast<LONG>(device.top),
                    static_cast<LONG>(device.right), static_cast<LONG>(device.bottom)};
    }

    CPoint toFrame(LPARAM position) const
    {
        // The macros keep the sign: with the mouse captured, a position left of or above the
        // window is negative, and -5 read as an unsigned word would be 65531.
        return frame->deviceToFrame(CPoint(GET_X_LPARAM(position), GET_Y_LPARAM(position)));
    }

    // Repaints what the frame collected, on the window's next WM_PAINT.
    void invalidateDirty()
    {
        const CRect dirty = frame->takeDirtyRect();
        if (dirty.isEmpty())
            return;
        // Kept in frame units beside the window's own update region, because several calls can
        // come before one WM_PAINT.
        damaged = damaged.unite(dirty);
        const RECT pixels = toPixels(dirty);
        InvalidateRect(window, &pixels, FALSE);
    }

    void paint()
    {
        // BeginPaint also marks the window's update region as painted; without it Windows would
        // keep sending WM_PAINT. EndPaint has to follow even when nothing was drawn.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // Windows can ask for pixels the frame never marked dirty, for instance when a covering
        // window moves away, so the exposed part is added to the area.
        const CRect exposed = frame->deviceToFrame(
            CRect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
        const CRect area = damaged.unite(frame->takeDirtyRect()).unite(exposed);
        damaged = {};
        if (!area.isEmpty() && target &&
            SUCCEEDED(paintFrame(*frame, target.get(), factories, area)))
            copyToWindow(dc);
        EndPaint(window, &ps);
    }

    // The whole back buffer goes out; the paint's clip keeps it to the area being repainted.
    void copyToWindow(HDC dc)
    {
        const WICRect all{0, 0, width, height};
        // Holds the bitmap's memory readable until the function returns; `pixels` must not be used
        // after that.
        ComPtr<IWICBitmapLock> lock;
        UINT size = 0;
        UINT stride = 0;
        BYTE* pixels = nullptr;
        if (FAILED(backBuffer->Lock(&all, WICBitmapLockRead, lock.put())) ||
            FAILED(lock->GetDataPointer(&size, &pixels)) || FAILED(lock->GetStride(&stride)))
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        // A DIB has no separate stride, so its width is given as the whole stored row. If a 300
        // pixel row were stored in 1216 bytes, this would be 304, and the copy below would still
        // take only 300 columns.
        info.bmiHeader.biWidth = static_cast<LONG>(stride / 4);
        info.bmiHeader.biHeight = -height; // rows top down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    }

    void resize()
    {
        // The order matters: the new size feeds both the window and the back buffer, and a new
        // buffer holds no picture yet, so the whole frame is marked dirty after it is made.
        updatePixelSize();
        SetWindowPos(window, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        makeBackBuffer();
        frame->invalid();
        invalidateDirty();
    }

    // A branch that returns has dealt with the message; one that breaks out of the switch passes
    // it on to DefWindowProcW.
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1; // the whole window is painted from the back buffer
        case WM_TIMER:
            if (wParam == kTimerId)
            {
                frame->onTimer();
                invalidateDirty();
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        {
            // A child window does not get the keyboard from a click by itself. The capture keeps
            // moves and the release coming when the mouse leaves the window during a drag.
            SetFocus(window);
            SetCapture(window);
            // The key state lists all buttons held, but the frame is to hear of the one just
            // pressed: pressing right while left is down reports kRButton alone, with the
            // modifiers.
            int32_t buttons = buttonsOf(wParam) & ~(kLButton | kMButton | kRButton);
            buttons |= (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)   ? kLButton
                       : (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK) ? kMButton
                                                                                    : kRButton;
            // Because of CS_DBLCLKS the second press arrives as a double-click message in place of
            // a button-down, so it takes the same path with one more flag.
            if (message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK ||
                message == WM_RBUTTONDBLCLK)
                buttons |= kDoubleClick;
            frame->platformMouseDown(toFrame(lParam), CButtonState(buttons));
            invalidateDirty();
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
        {
            // The key state no longer includes a button that has just gone up, so the button is
            // told from the message.
            const int32_t released = message == WM_LBUTTONUP   ? kLButton
                                     : message == WM_MBUTTONUP ? kMButton
                                                               : kRButton;
            const int32_t modifiers = buttonsOf(wParam) & (kShift | kControl | kAlt);
            frame->platformMouseUp(toFrame(lParam), CButtonState(released | modifiers));
            // The capture lasts until the last button is up. ReleaseCapture sends
            // WM_CAPTURECHANGED at once, so the frame gets its mouse-up first; otherwise the press
            // would be cancelled instead of finished.
            if (!(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)))
                ReleaseCapture();
            invalidateDirty();
            return 0;
        }
        case WM_MOUSEMOVE:
            frame->platformMouseMoved(toFrame(lParam), CButtonState(buttonsOf(wParam)));
            invalidateDirty();
            return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        {
            // Wheel messages come in screen coordinates.
            POINT where{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(window, &where);
            // In wheel notches, with sign: a delta of 120 is 1.0, and a fine-grained wheel sending
            // 30 gives 0.25.
            const float distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) /
                                   static_cast<float>(WHEEL_DELTA);
            frame->platformWheel(frame->deviceToFrame(CPoint(where.x, where.y)),
                                 message == WM_MOUSEWHEEL ? kMouseWheelAxisY : kMouseWheelAxisX,
                                 distance, CButtonState(buttonsOf(GET_KEYSTATE_WPARAM(wParam))));
            invalidateDirty();
            return 0;
        }
        case WM_SETFOCUS:
            frame->setKeyboardFocus(true);
            invalidateDirty();
            return 0;
        case WM_KILLFOCUS:
            frame->setKeyboardFocus(false);
            invalidateDirty();
            return 0;
        case WM_GETDLGCODE:
            // A host that runs its window as a dialog would otherwise keep Tab, Enter and the
            // arrows for its own navigation.
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
        case WM_KEYDOWN:
        {
            // A character key's WM_CHAR brings it, but Ctrl + letter types a control
            // character there (Ctrl + A is 1): the shortcut is the letter with kControl. With
            // Alt as well (AltGr) the key types a character of the layout instead.
            const int32_t virt = virtualKeyOf(wParam);
            // Enter, Tab, Backspace and Escape also produce a WM_CHAR with a control character;
            // characterOf turns that into 0, so the key is not delivered twice.
            if (virt != VKEY_NONE && keyDown(virt, 0))
                return 0;
            // Letter keys have the codes of the capitals whatever Shift does: for C, 67 - 65 + 97
            // = 99, which is 'c'. Shift is outside the mask, so Ctrl + Shift + C passes too and
            // the view sees kShift in the modifiers.
            if (wParam >= 'A' && wParam <= 'Z' &&
                (modifiersNow() & (kControl | kAlt)) == kControl &&
                keyDown(VKEY_NONE, static_cast<int32_t>(wParam - 'A' + 'a')))
                return 0;
            break;
        }
        case WM_CHAR:
        {
            const int32_t character = characterOf(static_cast<wchar_t>(wParam));
            if (character != 0 && keyDown(VKEY_NONE, character))
                return 0;
            break;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse, or it was released, while a view was still being
            // pressed: its mouse-up may never come, so the press is cancelled. A capture passing
            // to this same window is no loss.
            if (reinterpret_cast<HWND>(lParam) != window && frame->getMouseDownView())
                frame->onMouseCancel();
            return 0;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The first message that carries the creation parameter. It then goes on to DefWindowProcW
        // through onMessage, whose nonzero answer lets the creation continue; 0 would abort it.
        if (message == WM_NCCREATE)
        {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            auto* self = static_cast<Impl*>(create->lpCreateParams);
            self->window = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Covers messages that come before WM_NCCREATE and those sent after the destructor has
        // cleared the pointer.
        if (!self)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        // Nothing thrown may cross the window procedure into the host's message loop.
        try
        {
            return self->onMessage(message, wParam, lParam);
        }
        catch (...)
        {
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }

    // A key for the frame's focused view; false when no view took it.
    bool keyDown(int32_t virt, int32_t character)
    {
        VstKeyCode code;
        code.virt = virt;
        code.character = character;
        code.modifier = modifiersNow();
        const bool used = frame->platformKeyDown(code);
        // Done whether or not the key was used, since views may have changed while it was offered
        // to them.
        invalidateDirty();
        return used;
    }

    // A typed character as a code point; 0 for control characters (they come as virtual keys)
    // and while the first half of a surrogate pair waits for the second.
    int32_t characterOf(wchar_t unit)
    {
        // Characters above 0xFFFF come as two WM_CHAR messages. For 0xD83D then 0xDE00 the first
        // answers 0, and the second gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            highSurrogate = unit;
            return 0;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
        {
            const wchar_t high = highSurrogate;
            highSurrogate = 0;
            // A second half with no first half before it is dropped.
            if (!high)
                return 0;
            return 0x10000 + ((static_cast<int32_t>(high) - 0xD800) << 10) +
                   (static_cast<int32_t>(unit) - 0xDC00);
        }
        // An ordinary character in between discards a waiting first half, so it cannot pair with a
        // later unit.
        highSurrogate = 0;
        if (unit < 0x20 || unit == 0x7F)
            return 0;
        return unit;
    }

    void requestKeyboardFocus()
    {
        if (GetFocus() != window)
            SetFocus(window);
    }

    // Tab past our first or last view: the keys go back to the host's window.
    bool handBackKeyboard()
    {
        // Only a keyboard we hold is handed back, so focus is not taken from some other window.
        // False means nothing moved.
        HWND parent = GetParent(window);
        if (!parent || GetFocus() != window)
            return false;
        SetFocus(parent);
        return true;
    }

    void requestClipboardText()
    {
        // The answer comes within this call; without text on the clipboard the frame is not called
        // at all.
        if (const auto text = clipboardText(window))
            frame->platformPaste(*text);
    }

    // Not owned, and used until the window is gone, so the frame has to live at least that long.
    CFrame* frame;
    // Ahead of the interface pointers, because members are destroyed in reverse order and those
    // have to be released first.
    ComSession com;
    D2DFactories factories;
    ComPtr<IWICImagingFactory> wic;
    ComPtr<IWICBitmap> backBuffer;
    ComPtr<ID2D1RenderTarget> target;
    HWND window = nullptr;
    bool classRegistered = false;
    // The first half of a surrogate pair, kept between two WM_CHAR messages; 0 when none waits.
    wchar_t highSurrogate = 0;
    // Device pixels, the size given to both the window and the back buffer.
    int width = 0;
    int height = 0;
    // Frame units: the dirty areas handed to InvalidateRect but not yet painted.
    CRect damaged;
};

// Null for a missing frame, a handle that is no window, or a failed opening; in the last case
// dropping `impl` removes what was made.
std::unique_ptr<Win32Frame> Win32Frame::create(CFrame* frame, HWND parent)
{
    if (!frame || !parent || !IsWindow(parent))
        return nullptr;
    auto impl = std::make_unique<Impl>(frame);
    if (!impl->open(parent))
        return nullptr;
    return std::unique_ptr<Win32Frame>(new Win32Frame(std::move(impl)));
}

Win32Frame::Win32Frame(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
Win32Frame::~Win32Frame() = default;

void Win32Frame::invalidRect(const CRect&)
{
    // The frame keeps the damaged area; it is painted after the current message or at the next
    // timer tick, whichever comes first.
}

void Win32Frame::setSize(const CRect&)
{
    // The frame has its new size and scale already.
    impl->resize();
}

void Win32Frame::requestKeyboardFocus()
{
    impl->requestKeyboardFocus();
}

// The direction of the Tab makes no difference: focus goes to the parent window either way.
bool Win32Frame::handBackKeyboard(bool)
{
    return impl->handBackKeyboard();
}

void Win32Frame::setClipboardText(const std::string& utf8)
{
    // Qualified because the member of the same name hides the free function.
    VSTGUI::setClipboardText(impl->window, utf8);
}

void Win32Frame::requestClipboardText()
{
    impl->requestClipboardText();
}

HWND Win32Frame::getWindow() const
{
    return impl->window;
}

} // namespace VSTGUI
