/*
 * Turns an entry of the factory preset table into a .vstpreset file. plainValues() lays the
 * settings out by parameter id, a temporary controller converts them to normalized values, and
 * these go through a ParamStore into a state record in memory. writePreset() runs that chain and
 * opens the target file only once the record is complete, so a failed conversion creates no file.
 */
#include "factorypresets.h"

#include "paramstore.h"
#include "paramtable.h"
#include "plugcontroller.h"
#include "statestream.h"
#include "version.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/vstpresetfile.h"

namespace kvpresets
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// The state record for `preset`, its values converted to normalized form by the
// controller's own parameters, as if a user had typed them into a host.
bool storeFor(const FactoryPreset& preset, ParamStore& store)
{
    // Declared before the controller is made, so that the host object outlives the controller that
    // was initialized with it.
    HostApplication host;
    auto* controller = static_cast<IEditController*>(PlugController::createInstance(nullptr));
    const bool ready =
        controller->initialize(&host) == kResultOk && controller->getParameterCount() == kNumParams;
    const auto plain = plainValues(preset);
    std::array<double, kNumParams> value{};
    for (ParamID id = 0; ready && id < kNumParams; ++id)
        value[id] = controller->plainParamToNormalized(id, plain[id]);
    // Runs whether or not the controller was ready, so the early return below leaks nothing. The
    // converted values are already copied out.
    controller->terminate();
    controller->release();
    if (!ready)
        return false;

    for (ParamID id = 0; id < kNumParams; ++id)
        setStoreValue(store, id, value[id]);
    return true;
}

} // namespace

std::array<double, kNumParams> plainValues(const FactoryPreset& preset)
{
    // Filled by id and not by position, so the member order of FactoryPreset does not matter. A
    // newly added parameter stays 0 until it gets a line here.
    std::array<double, kNumParams> plain{};
    plain[kLevelId] = preset.level;
    plain[kFrequencyId] = preset.frequency;
    plain[kDepthId] = preset.depth;
    plain[kDegreeId] = preset.degree;
    plain[kRateId] = preset.rate;
    plain[kQFactorId] = preset.qFactor;
    plain[kMixId] = preset.mix;
    plain[kHighPassId] = preset.highPass ? 1.0 : 0.0;
    plain[kBypassId] = 0.0;
    return plain;
}

std::string presetFolder()
{
    return std::string(KV_VENDOR) + "/" + KV_PLUGIN_NAME;
}

std::string presetFileName(const FactoryPreset& preset)
{
    std::string name = preset.name;
    // Each forbidden character is replaced one for one: "Low/High" would become "Low_High".
    for (char& c : name)
        if (std::string("\\*?/:<>|").find(c) != std::string::npos)
            c = '_';
    return name + ".vstpreset";
}

bool writePreset(const FactoryPreset& preset, const std::string& path, std::string& error)
{
    ParamStore store;
    MemoryStream state;
    if (!storeFor(preset, store) || writeState(store, &state) != kResultOk)
    {
        error = std::string("the state of \"") + preset.name + "\" cannot be written";
        return false;
    }
    // Writing left the position at the end of the record; without going back to the start,
    // savePreset() would find nothing to copy.
    state.seek(0, IBStream::kIBSeekSet, nullptr);

    IBStream* file = FileStream::open(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    const bool saved = PresetFile::savePreset(file, kProcessorClassUID, &state);
    file->release();
    if (!saved)
        error = "the preset " + path + " could not be written";
    return saved;
}

} // namespace kvpresets
