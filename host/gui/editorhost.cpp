#include "editorhost.h"

namespace kvhost
{

EditorHost::EditorHost(int width, int height)
    : hostWindow(width, height), loop(new RunLoop), plugFrame(new PlugFrame(loop))
{
}

EditorHost::~EditorHost()
{
    plugFrame->release();
    loop->release();
}

void EditorHost::settle(int milliseconds)
{
    hostWindow.sync();
    loop->pump(milliseconds);
}

void EditorHost::click(int x, int y, int settleMilliseconds)
{
    hostWindow.moveTo(x, y);
    settle(settleMilliseconds);
    hostWindow.press();
    hostWindow.release();
    settle(settleMilliseconds);
}

} // namespace kvhost
