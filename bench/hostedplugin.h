#pragma once

// The built kv Filter bundle, loaded through its entry points and driven as a host drives it:
// one processor, stereo, 32-bit, active at the given rate; each block through process().

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <memory>
#include <string>

namespace kvbench
{

class HostedPlugin
{
  public:
    // Answers null and says why in `error` when the bundle does not load or set up.
    static std::unique_ptr<HostedPlugin> load(double sampleRate, int maxBlockSize,
                                              std::string& error);
    ~HostedPlugin();

    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    void process(float** inputs, float** outputs, int frames,
                 Steinberg::Vst::IParameterChanges* changes);

  private:
    struct Host;
    HostedPlugin();
    std::unique_ptr<Host> host;
};

} // namespace kvbench
