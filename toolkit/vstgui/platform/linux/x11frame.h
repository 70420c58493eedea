#pragma once

#include "vstgui/lib/iplatformframe.h"

#include <memory>

namespace Steinberg
{
namespace Linux
{
class IRunLoop;
}
} // namespace Steinberg

namespace VSTGUI
{

class CFrame;

// Shows a frame in an X11 child window of the host's window, at the frame's scale factor.
// Events and the ~16 ms drawing timer arrive through the host's run loop; nothing runs on a
// thread of its own. Drawing goes to an off-screen buffer first, and only the damaged area is
// copied to the window. The window is an XEmbed client: hosts that embed through XEmbed
// (GtkSocket) and hosts that only reparent it both show it. Keys come from X or from the host
// (through the frame); in a host that only reparents, the window takes the X input focus while
// a text field is open (see X11KeyboardHold). The clipboard is X's CLIPBOARD selection.
class X11Frame : public IPlatformFrame
{
  public:
    // Null when the X display cannot be opened or the window not made.
    static std::unique_ptr<X11Frame> create(CFrame* frame, unsigned long parentWindow,
                                            Steinberg::Linux::IRunLoop* runLoop);
    ~X11Frame() override;

    void invalidRect(const CRect& rect) override;
    void setSize(const CRect& size) override;
    void requestKeyboardFocus() override;
    void holdKeyboard(bool hold) override;
    bool handBackKeyboard(bool forward) override;
    void setClipboardText(const std::string& utf8) override;
    void requestClipboardText() override;

    unsigned long getWindow() const;

    class Impl;

  private:
    explicit X11Frame(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace VSTGUI
