#pragma once

// What a Linux host puts around a plug-in editor: a real parent window, the run loop the
// editor registers its X connection and timer with, and the plug frame that hands it out.

#include "plugframe.h"
#include "runloop.h"
#include "x11hostwindow.h"

#include <functional>

namespace kvhost
{

class EditorHost
{
  public:
    EditorHost(int width, int height);
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    // False when no X display could be opened.
    bool isOpen() const { return hostWindow.isOpen(); }

    X11HostWindow& window() { return hostWindow; }
    RunLoop& runLoop() { return *loop; }
    PlugFrame* frame() { return plugFrame; }

    // Syncs the host's connection first, so that the server has turned synthetic input into
    // events for the editor, then runs the run loop until the editor has taken them all and
    // drawn (RunLoop::settle).
    void settle();
    // Settles until `done` holds, for `limitMilliseconds` at most; false when it never did. A
    // slow machine only makes it take longer.
    bool settleUntil(const std::function<bool()>& done, int limitMilliseconds = 10000);
    // A left click at a point of the window, settling after the move and after the click.
    void click(int x, int y);

  private:
    X11HostWindow hostWindow;
    RunLoop* loop;
    PlugFrame* plugFrame;
};

} // namespace kvhost
