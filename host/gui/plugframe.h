#pragma once

// The host's frame around a plug-in editor: it answers resize requests and, on Linux, hands out
// the host's run loop (editors there ask the frame for IRunLoop; on Windows they need none).

#include "pluginterfaces/gui/iplugview.h"

#include <vector>

namespace kvhost
{

class RunLoop;

class PlugFrame : public Steinberg::IPlugFrame
{
  public:
    // Linux: the run loop is required, and held while the frame lives.
    explicit PlugFrame(RunLoop* runLoop = nullptr);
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
