#pragma once

// A real top-level X11 window that a plug-in editor is embedded in, with synthetic input
// through the XTest extension and screenshots, for tests and tools. Needs a running X server
// (Xvfb in CI).

#include <string>

typedef struct _XDisplay Display;

namespace kvhost
{

class X11HostWindow
{
  public:
    X11HostWindow(int width, int height);
    ~X11HostWindow();
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    // False when no X display could be opened.
    bool isOpen() const { return window != 0; }
    // The window id as IPlugView::attached wants it for "X11EmbedWindowID".
    void* parentHandle() const { return reinterpret_cast<void*>(window); }
    unsigned long getWindow() const { return window; }
    // Number of child windows (an attached editor makes one).
    int childCount() const;

    // Synthetic input in window coordinates; `pump` runs between the steps so that the editor
    // sees each one.
    void moveTo(int x, int y);
    void press(int button = 1);
    void release(int button = 1);
    void holdKey(unsigned long keysym, bool down);
    void sync();

    // The window's current content, editor included, as a PNG.
    bool screenshot(const std::string& path) const;
    // The colour at a point of the window's content, as 0xRRGGBB.
    unsigned long pixel(int x, int y) const;

  private:
    Display* display = nullptr;
    unsigned long window = 0;
    int width;
    int height;
};

} // namespace kvhost
