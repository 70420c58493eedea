#pragma once

// One effect from a VST 3 bundle, hosted the way a DAW does it: the module
// loaded through its entry points, processor and controller created from the
// factory and connected, the processor's state handed to the controller.

#include "parameterchanges.h"
#include "parameterinfo.h"
#include "pluginmodule.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kvrender
{

class HostedPlugin
{
  public:
    // Null with `error` set when the bundle does not load or offers no usable effect.
    static std::unique_ptr<HostedPlugin> open(const std::string& bundle, std::string& error);
    ~HostedPlugin();

    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    // Classes of the factory and the parameters with their ranges as display texts.
    void describe(std::ostream& out) const;

    const std::vector<ParameterRecord>& parameters() const { return params; }
    Steinberg::Vst::IEditController& editController() const { return *controller; }

    // Sets a parameter as a host does after an edit: on the controller at once,
    // and on the processor with the next processing call.
    void setParameter(Steinberg::Vst::ParamID id, double normalized);

    bool loadPreset(const std::string& path, std::string& error);
    bool savePreset(const std::string& path, std::string& error);

    // Stereo buses, the sample rate and size; then active and processing, with the
    // parameters set so far in force from the first sample on.
    bool start(double sampleRate, int maxBlockSize, int precision, std::string& error);
    // One block, stereo; the sample type must match the precision given to start().
    bool process(float** inputs, float** outputs, int numSamples);
    bool process(double** inputs, double** outputs, int numSamples);
    void stop();

  private:
    HostedPlugin() = default;
    bool create(std::string& error);
    template <typename Sample> bool processBlock(Sample** inputs, Sample** outputs, int numSamples);

    std::unique_ptr<kvhost::PluginModule> module;
    Steinberg::Vst::HostApplication hostContext; // lives as long as the plug-in's objects
    Steinberg::FUID processorClass;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    bool controllerIsComponent = false;
    Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    std::vector<ParameterRecord> params;
    kvhost::ParameterChanges pendingChanges;
    int sampleSize = Steinberg::Vst::kSample32;
    bool active = false;
    bool processing = false;
};

} // namespace kvrender
