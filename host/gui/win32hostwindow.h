#pragma once

// A real top-level Win32 window that a plug-in editor is embedded in, with posted mouse input
// and read-back pixels, for tests. The window's messages are handled on the thread that made it,
// while `pump` runs.

#include <cstdint>
#include <string>
#include <vector>

struct HWND__;
typedef HWND__* HWND;

namespace kvhost
{

class Win32HostWindow
{
  public:
    Win32HostWindow(int width, int height);
    ~Win32HostWindow();
    Win32HostWindow(const Win32HostWindow&) = delete;
    Win32HostWindow& operator=(const Win32HostWindow&) = delete;

    bool isOpen() const { return window != nullptr; }
    // The window as IPlugView::attached wants it for "HWND".
    void* parentHandle() const { return window; }
    int childCount() const;
    // The first child window (an attached editor's), or null.
    HWND firstChild() const;

    // Handles the messages of this thread's windows for about `milliseconds` (at least once).
    void pump(int milliseconds);

    // Mouse messages posted to the child window at `x`, `y` (its client coordinates), as the
    // system posts them for a left button; `keys` (MK_CONTROL, MK_SHIFT) are held with it.
    void press(int x, int y, unsigned keys = 0);
    void dragTo(int x, int y, unsigned keys = 0);
    void release(int x, int y, unsigned keys = 0);
    // Two clicks in quick succession, as the system posts them to a window whose class takes
    // double-clicks: down, up, double-click, up.
    void doubleClick(int x, int y);
    // Keys posted to the child window as the keyboard brings them: Return ('\n'), the keypad's
    // Enter ('\r'), Escape ('\x1b') and Backspace ('\b') as WM_KEYDOWN (which the pump's
    // TranslateMessage follows with their control characters, as on Windows), every other
    // character as WM_CHAR.
    void type(const std::wstring& text);

    // The child window's pixels as 0xRRGGBB, rows top down; empty without a child.
    std::vector<uint32_t> childPixels(int& width, int& height) const;

  private:
    HWND window = nullptr;
};

} // namespace kvhost
