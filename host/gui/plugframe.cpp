#include "plugframe.h"

namespace kvhost
{

using namespace Steinberg;

PlugFrame::PlugFrame(RunLoop* runLoop) : runLoop(runLoop)
{
    runLoop->addRef();
}

PlugFrame::~PlugFrame()
{
    runLoop->release();
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    resizeRequests.push_back(*newSize);
    return view->onSize(newSize);
}

tresult PLUGIN_API PlugFrame::queryInterface(const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
        runLoop->addRef();
        *obj = static_cast<Linux::IRunLoop*>(runLoop);
        return kResultOk;
    }
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE(iid, obj, IPlugFrame::iid, IPlugFrame)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API PlugFrame::addRef()
{
    return static_cast<uint32>(++refCount);
}

uint32 PLUGIN_API PlugFrame::release()
{
    if (--refCount == 0)
    {
        delete this;
        return 0;
    }
    return static_cast<uint32>(refCount);
}

} // namespace kvhost
