#pragma once

// The processor of a loaded bundle, set up the way hosts do it (initialize, stereo buses,
// processing setup, active) and released at the end.

#include "loadedbundle.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace kvtest
{

struct HostedProcessor
{
    explicit HostedProcessor(const kvhost::PluginModule& module,
                             Steinberg::int32 sampleSize = Steinberg::Vst::kSample32,
                             double sampleRate = 44100.0)
    {
        using namespace Steinberg;
        using namespace Steinberg::Vst;
        component = module.create<IComponent>(kProcessorCid);
        if (!component)
            return;
        component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
        ok = component->initialize(&host) == kResultOk;
        SpeakerArrangement stereo = SpeakerArr::kStereo;
        ok = ok && processor->setBusArrangements(&stereo, 1, &stereo, 1) == kResultTrue;
        ProcessSetup setup{kRealtime, sampleSize, 512, sampleRate};
        ok = ok && processor->setupProcessing(setup) == kResultOk;
        ok = ok && component->setActive(true) == kResultOk;
    }
    ~HostedProcessor()
    {
        if (!component)
            return;
        component->setActive(false);
        component->terminate();
        processor->release();
        component->release();
    }
    HostedProcessor(const HostedProcessor&) = delete;
    HostedProcessor& operator=(const HostedProcessor&) = delete;

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::HostApplication host; // not reference counted: it lives as long as its owner
    bool ok = false;
};

} // namespace kvtest
