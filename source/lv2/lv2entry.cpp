// The LV2 entry point: the descriptor whose C calls lead to one Lv2Filter per instance. No
// exception leaves these calls; a sample rate the engine does not take is refused at
// instantiation with NULL.

#include "lv2filter.h"
#include "lv2ports.h"

#include "hostboundary.h"
#include "samplerates.h"

#include <lv2/core/lv2.h>

#include <new>

namespace
{

using kv::lv2::Lv2Filter;

Lv2Filter* filterOf(LV2_Handle instance)
{
    return static_cast<Lv2Filter*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate,
                       const char* /*bundlePath*/, const LV2_Feature* const* /*features*/)
{
    if (!Steinberg::Vst::isAcceptedSampleRate(sampleRate))
        return nullptr;
    return kv::guarded(static_cast<LV2_Handle>(nullptr),
                       [sampleRate]() -> LV2_Handle
                       { return new (std::nothrow) Lv2Filter(sampleRate); });
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    filterOf(instance)->connectPort(port, data);
}

void activate(LV2_Handle instance)
{
    filterOf(instance)->activate();
}

void run(LV2_Handle instance, uint32_t sampleCount)
{
    filterOf(instance)->run(sampleCount);
}

void deactivate(LV2_Handle /*instance*/) {}

void cleanup(LV2_Handle instance)
{
    delete filterOf(instance);
}

const void* extensionData(const char* /*uri*/)
{
    return nullptr;
}

const LV2_Descriptor kDescriptor = {kv::lv2::kPluginUri, instantiate, connectPort,  activate, run,
                                    deactivate,          cleanup,     extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
