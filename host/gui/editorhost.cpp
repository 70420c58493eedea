/*
 * Builds the loop before the frame that needs it, and settles around synthetic input.
 */
#include "editorhost.h"

#include <chrono>

namespace kvhost
{

EditorHost::EditorHost(int width, int height)
    : hostWindow(width, height), loop(new RunLoop), plugFrame(new PlugFrame(loop))
{
}

EditorHost::~EditorHost()
{
    // The frame drops its own reference to the loop here, before the host gives up the last one it
    // holds.
    plugFrame->release();
    loop->release();
}

void EditorHost::settle()
{
    hostWindow.sync();
    loop->settle();
}

bool EditorHost::settleUntil(const std::function<bool()>& done, int limitMilliseconds)
{
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    while (!done())
    {
        // The limit is tested after done, so a condition met during a late final settle still
        // counts.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        settle();
    }
    return true;
}

void EditorHost::click(int x, int y)
{
    hostWindow.moveTo(x, y);
    settle();
    hostWindow.press();
    hostWindow.release();
    settle();
}

} // namespace kvhost
