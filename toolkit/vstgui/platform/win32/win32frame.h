#pragma once

#include "vstgui/lib/iplatformframe.h"

#include <memory>

struct HWND__;
typedef HWND__* HWND;

namespace VSTGUI
{

class CFrame;

// Shows a frame in a Win32 child window of the host's window. Input and a ~16 ms timer arrive
// as window messages on the thread that made the window (the host's GUI thread); nothing runs
// on a thread of its own. Drawing goes to an off-screen bitmap with Direct2D first, and only the
// damaged area is copied to the window.
//
// The frame's content scale (HiDPI) multiplies the window's size and the drawing, and divides
// pointer positions, so that views keep their own logical coordinates. The keyboard focus is
// the window's as Windows tells it (WM_SETFOCUS, WM_KILLFOCUS); a view that wants the keys
// takes the focus with SetFocus, and Tab past the first or last view gives it back to the
// host's window. The clipboard is Windows' (text as CF_UNICODETEXT).
class Win32Frame : public IPlatformFrame
{
  public:
    // Null when the window cannot be made or Direct2D is not available.
    static std::unique_ptr<Win32Frame> create(CFrame* frame, HWND parent);
    ~Win32Frame() override;

    void invalidRect(const CRect& rect) override;
    void setSize(const CRect& size) override;
    void requestKeyboardFocus() override;
    bool handBackKeyboard(bool forward) override;
    void setClipboardText(const std::string& utf8) override;
    void requestClipboardText() override;

    HWND getWindow() const;

    class Impl;

  private:
    explicit Win32Frame(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace VSTGUI
