#pragma once

// A real top-level X11 window that a plug-in editor is embedded in, with synthetic input
// through the XTest extension and screenshots, for tests and tools. Needs a running X server
// (Xvfb in CI).

#include <string>
#include <vector>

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
    // The first child window (the editor's), 0 when there is none.
    unsigned long firstChild() const;
    // Size of a window in pixels; false when it does not exist.
    bool windowSize(unsigned long window, int& width, int& height) const;
    // Destroys the window (and so the editor's inside it) as a careless host might.
    void destroyWindow();

    // The host as an XEmbed embedder: the client's _XEMBED_INFO (version, flags), the messages
    // it sends to the client, and those the client sent to this window since the last call.
    bool xembedInfo(unsigned long client, long& version, long& flags) const;
    void sendXEmbed(unsigned long client, long message, long detail = 0, long data1 = 0,
                    long data2 = 0);
    std::vector<long> takeXEmbedRequests();

    // Synthetic input in window coordinates; `pump` runs between the steps so that the editor
    // sees each one.
    void moveTo(int x, int y);
    void press(int button = 1);
    void release(int button = 1);
    void holdKey(unsigned long keysym, bool down);
    // Presses and releases a key that types `keysym` though the keyboard map has none: a
    // spare key code is given that symbol first, as input methods and xdotool do.
    void typeSymbol(unsigned long keysym);
    void sync();

    // The X keyboard focus: given to this window as a host that only reparents keeps it, and
    // where it is now.
    void takeKeyboardFocus();
    unsigned long keyboardFocus() const;
    // Who owns the CLIPBOARD selection (0: nobody).
    unsigned long clipboardOwner() const;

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
