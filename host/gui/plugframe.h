#pragma once

// The host's frame around a plug-in editor: it answers resize requests and hands out the
// host's run loop (editors on Linux ask the frame for IRunLoop).

#include "runloop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace kvhost
{

class PlugFrame : public Steinberg::IPlugFrame
{
  public:
    explicit PlugFrame(RunLoop* runLoop);
    virtual ~PlugFrame();

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) SMTG_OVERRIDE;

    std::vector<Steinberg::ViewRect> resizeRequests;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE;

  private:
    RunLoop* runLoop;
    Steinberg::int32 refCount = 1;
};

} // namespace kvhost
