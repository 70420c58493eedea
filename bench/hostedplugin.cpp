/*
 * Loads the built bundle and takes one processor through the VST 3 start-up order: create,
 * initialize, set stereo buses, set up processing, activate. A failure on the way returns null and
 * leaves the clean-up to Host's destructor. After that, each block only changes the buffer
 * pointers, frame count and parameter changes in one prepared ProcessData, so a timed call adds
 * little to the plug-in's own work.
 */
#include "hostedplugin.h"

#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace kvbench
{

struct HostedPlugin::Host
{
    std::unique_ptr<kvhost::PluginModule> module;
    HostApplication context; // not reference counted: it lives as long as its owner
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    bool active = false;
    AudioBusBuffers inBus{};
    AudioBusBuffers outBus{};
    ProcessData data{};

    // Also runs after a failed load, so either pointer may still be null. Deactivation comes
    // before terminate, and the processor is a second reference, from queryInterface, with its own
    // release. The module is a member, so the plug-in's code stays loaded until this body has
    // finished.
    ~Host()
    {
        if (component)
        {
            if (active)
                component->setActive(false);
            component->terminate();
            component->release();
        }
        if (processor)
            processor->release();
    }
};

HostedPlugin::HostedPlugin() : host(std::make_unique<Host>()) {}
HostedPlugin::~HostedPlugin() = default;

std::unique_ptr<HostedPlugin> HostedPlugin::load(double sampleRate, int maxBlockSize,
                                                 std::string& error)
{
    std::unique_ptr<HostedPlugin> plugin(new HostedPlugin);
    Host& h = *plugin->host;
    h.module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
    if (!h.module)
        return nullptr;
    TUID cid;
    kProcessorClassUID.toTUID(cid);
    h.component = h.module->create<IComponent>(cid);
    if (!h.component ||
        h.component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&h.processor)) !=
            kResultOk ||
        h.component->initialize(&h.context) != kResultOk)
    {
        error = "the bundle's processor does not initialize";
        return nullptr;
    }
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // Buses, rate and block limit must be settled while the component is inactive, so setActive
    // comes last.
    ProcessSetup setup{kRealtime, kSample32, maxBlockSize, sampleRate};
    if (h.processor->setBusArrangements(&stereo, 1, &stereo, 1) != kResultTrue ||
        h.processor->setupProcessing(setup) != kResultOk ||
        h.component->setActive(true) != kResultOk)
    {
        error = "the bundle's processor refuses stereo at this rate";
        return nullptr;
    }
    h.active = true;
    h.processor->setProcessing(true);

    h.inBus.numChannels = h.outBus.numChannels = 2;
    h.data.processMode = kRealtime;
    h.data.symbolicSampleSize = kSample32;
    h.data.numInputs = h.data.numOutputs = 1;
    h.data.inputs = &h.inBus;
    h.data.outputs = &h.outBus;
    return plugin;
}

void HostedPlugin::process(float** inputs, float** outputs, int frames, IParameterChanges* changes)
{
    host->inBus.channelBuffers32 = inputs;
    host->outBus.channelBuffers32 = outputs;
    // Zero bits mark both channels as carrying sound, so the plug-in is not told it may skip them
    // as silent.
    host->inBus.silenceFlags = 0;
    host->data.numSamples = frames;
    host->data.inputParameterChanges = changes;
    host->processor->process(host->data);
}

} // namespace kvbench
