/*
 * Answers an editor's resize requests and interface queries. The frame counts its own references,
 * starting from one for the creator, and holds one on the run loop from constructor to destructor.
 */
#include "plugframe.h"

#if SMTG_OS_LINUX
#include "runloop.h"
#endif

namespace kvhost
{

using namespace Steinberg;

PlugFrame::PlugFrame(RunLoop* runLoop) : runLoop(runLoop)
{
#if SMTG_OS_LINUX
    if (runLoop)
        runLoop->addRef();
#endif
}

PlugFrame::~PlugFrame()
{
#if SMTG_OS_LINUX
    if (runLoop)
        runLoop->release();
#endif
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize)
        return kInvalidArgument;
    // Recorded before the view is told, so a request is kept whatever onSize returns.
    resizeRequests.push_back(*newSize);
    return view->onSize(newSize);
}

tresult PLUGIN_API PlugFrame::queryInterface(const TUID iid, void** obj)
{
#if SMTG_OS_LINUX
    if (runLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid))
    {
        // The reference belongs to the caller, as queryInterface requires; the loop is a separate
        // object from the frame.
        runLoop->addRef();
        *obj = static_cast<Linux::IRunLoop*>(runLoop);
        return kResultOk;
    }
#endif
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
