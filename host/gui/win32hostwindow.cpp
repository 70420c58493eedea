/*
 * Hosts a child window inside a plain top-level window and feeds it through the thread's message
 * queue. The input methods only post, so nothing reaches the child until pump dispatches the
 * messages. They look the child up again on each call, and do nothing when there is none.
 * childPixels copies the child's client area through a GDI bitmap.
 */
#include "win32hostwindow.h"

#include <windows.h>

#include <chrono>

namespace kvhost
{

namespace
{

const wchar_t* const kClassName = L"kvHostWindow";

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high one:
// (10, 20) gives 0x0014000A.
LPARAM position(int x, int y)
{
    return MAKELPARAM(x, y);
}

} // namespace

Win32HostWindow::Win32HostWindow(int width, int height)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc); // a second window finds the class made by the first
    RECT r{0, 0, width, height};
    // Grows the wanted client area to the outer frame. Left and top can become negative, so the
    // size passed on is taken from the differences.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    // WS_CLIPCHILDREN keeps the parent's own painting off the embedded child.
    window = CreateWindowExW(0, kClassName, L"kv host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                             nullptr);
    if (window)
    {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
    }
}

Win32HostWindow::~Win32HostWindow()
{
    // Destroying the window also destroys its children, and the pump after it dispatches what is
    // still queued for this thread.
    if (window)
        DestroyWindow(window);
    pump(0);
}

int Win32HostWindow::childCount() const
{
    int count = 0;
    for (HWND child = firstChild(); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

HWND Win32HostWindow::firstChild() const
{
    // GW_CHILD gives the child at the top of the Z order, from which childCount walks down.
    return window ? GetWindow(window, GW_CHILD) : nullptr;
}

void Win32HostWindow::pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        MSG message;
        // The null window filter takes messages for all windows of this thread, the child
        // included.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Yields the processor between passes; even pump(0) drains the queue once and sleeps here.
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

void Win32HostWindow::press(int x, int y, unsigned keys)
{
    if (HWND child = firstChild())
    {
        // The move comes first and without MK_LBUTTON, because the button is not down yet.
        PostMessageW(child, WM_MOUSEMOVE, keys, position(x, y));
        PostMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON | keys, position(x, y));
    }
}

void Win32HostWindow::dragTo(int x, int y, unsigned keys)
{
    if (HWND child = firstChild())
        PostMessageW(child, WM_MOUSEMOVE, MK_LBUTTON | keys, position(x, y));
}

void Win32HostWindow::release(int x, int y, unsigned keys)
{
    // MK_LBUTTON is left out, since the button is already up when this message arrives.
    if (HWND child = firstChild())
        PostMessageW(child, WM_LBUTTONUP, keys, position(x, y));
}

void Win32HostWindow::doubleClick(int x, int y)
{
    if (HWND child = firstChild())
    {
        press(x, y);
        release(x, y);
        PostMessageW(child, WM_LBUTTONDBLCLK, MK_LBUTTON, position(x, y));
        release(x, y);
    }
}

void Win32HostWindow::type(const std::wstring& text)
{
    HWND child = firstChild();
    if (!child)
        return;
    for (wchar_t c : text)
    {
        // Zero marks a character without a virtual key here, which is sent as WM_CHAR below.
        const WPARAM key = c == L'\n' || c == L'\r' ? VK_RETURN
                           : c == L'\x1b'           ? VK_ESCAPE
                           : c == L'\b'             ? VK_BACK
                                                    : 0;
        // The keypad's Enter is Return with the extended-key flag.
        const LPARAM extended = c == L'\r' ? (1u << 24) : 0;
        // The low word of the last argument is the repeat count. Bits 30 and 31 say that the key
        // was down and is being released, so '\r' goes down with 0x01000001 and up with
        // 0xC1000001.
        if (key)
        {
            PostMessageW(child, WM_KEYDOWN, key, 1 | extended);
            PostMessageW(child, WM_KEYUP, key, 1 | extended | (1u << 30) | (1u << 31));
        }
        else
            PostMessageW(child, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
}

std::vector<uint32_t> Win32HostWindow::childPixels(int& width, int& height) const
{
    width = height = 0;
    HWND child = firstChild();
    RECT r{};
    // A client rectangle starts at 0, 0, so right and bottom are the size. On failure the caller
    // gets 0 by 0 and no pixels.
    if (!child || !GetClientRect(child, &r) || r.right <= 0 || r.bottom <= 0)
        return {};
    width = r.right;
    height = r.bottom;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    HDC windowDC = GetDC(child);
    HDC memoryDC = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, width, height);
    HGDIOBJ old = SelectObject(memoryDC, bitmap);
    BitBlt(memoryDC, 0, 0, width, height, windowDC, 0, 0, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // goes back first.
    SelectObject(memoryDC, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so the vector's width times height entries match
    // exactly.
    GetDIBits(memoryDC, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memoryDC);
    ReleaseDC(child, windowDC);
    // The fourth byte has no defined colour meaning; clearing it lets values be compared as
    // 0xRRGGBB.
    for (auto& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

} // namespace kvhost
