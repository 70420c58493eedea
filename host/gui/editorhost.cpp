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

} // namespace kvhost
