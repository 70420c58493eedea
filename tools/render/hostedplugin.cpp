/*
 * Drives one VST 3 effect through its life. open() loads the module and create() builds the
 * processor and controller, links them and reads the parameter list. Presets and edits come next:
 * a preset goes straight into both objects, while edits also wait in a queue for the processor.
 * start() configures the stereo buses, activates the effect and delivers that queue, after which
 * process() runs blocks. stop() and the destructor undo the steps in reverse, using the flags and
 * pointers to tell how far the setup got.
 */
#include "hostedplugin.h"

#include "classid.h"
#include "utf16.h"

#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <cstdio>
#include <iomanip>
#include <ostream>

namespace kvrender
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// The SDK's file stream, released when it goes out of scope.
struct FileStreamHandle
{
    FileStreamHandle(const std::string& path, const char* mode)
        : stream(FileStream::open(path.c_str(), mode))
    {
    }
    ~FileStreamHandle()
    {
        // Releasing the only reference closes the file, on early returns too.
        if (stream)
            stream->release();
    }
    IBStream* stream;
};

} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::open(const std::string& bundle, std::string& error)
{
    std::unique_ptr<HostedPlugin> plugin(new HostedPlugin);
    plugin->module = kvhost::PluginModule::load(bundle, error);
    // Dropping the object here runs the destructor, which copes with a setup that ended halfway
    // because it tests each pointer first.
    if (!plugin->module || !plugin->create(error))
        return nullptr;
    return plugin;
}

// Each pointer is stored in its member as soon as it is obtained, so a false return leaves the
// cleanup to the destructor.
bool HostedPlugin::create(std::string& error)
{
    IPluginFactory* factory = module->factory();
    bool found = false;
    // The first audio effect class wins; further effects in the same bundle are passed over.
    for (int32 i = 0; i < factory->countClasses() && !found; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::string(info.category) == kVstAudioEffectClass)
        {
            // Kept beyond creation because preset files carry this class ID: savePreset writes it
            // and loadPreset compares it.
            processorClass = FUID::fromTUID(info.cid);
            found = true;
        }
    }
    if (!found)
    {
        error = module->libraryPath() + " offers no audio effect class";
        return false;
    }

    TUID cid;
    processorClass.toTUID(cid);
    component = module->create<IComponent>(cid);
    if (!component || component->initialize(&hostContext) != kResultOk)
    {
        error = module->libraryPath() + ": the audio processor cannot be created";
        return false;
    }
    // queryInterface adds a reference of its own, so `processor` is released separately from
    // `component` even when both are one object.
    if (component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) !=
        kResultOk)
    {
        error = module->libraryPath() + ": the component is no audio processor";
        return false;
    }

    // A separate controller class is the rule; a component that is its own
    // controller is allowed too.
    TUID controllerCid;
    // If no class ID is given, or the class cannot be created, `controller` stays null and the
    // component itself is asked below.
    if (component->getControllerClassId(controllerCid) == kResultOk)
        controller = module->create<IEditController>(controllerCid);
    if (controller)
    {
        if (controller->initialize(&hostContext) != kResultOk)
        {
            // Released here and nulled, so the destructor does not terminate a controller that
            // never initialized. There is no second try with the component in this case.
            controller->release();
            controller = nullptr;
        }
    }
    else if (component->queryInterface(IEditController::iid,
                                       reinterpret_cast<void**>(&controller)) == kResultOk)
        controllerIsComponent = true;
    if (!controller)
    {
        error = module->libraryPath() + ": the edit controller cannot be created";
        return false;
    }

    // Both sides must offer a connection point. If only the component does, its pointer is still
    // held and released later, but nothing is connected.
    if (!controllerIsComponent &&
        component->queryInterface(IConnectionPoint::iid,
                                  reinterpret_cast<void**>(&componentConnection)) == kResultOk &&
        controller->queryInterface(IConnectionPoint::iid,
                                   reinterpret_cast<void**>(&controllerConnection)) == kResultOk)
    {
        componentConnection->connect(controllerConnection);
        controllerConnection->connect(componentConnection);
    }

    // The controller starts from the processor's state, as in a host.
    MemoryStream state;
    if (component->getState(&state) == kResultOk)
    {
        // Writing left the position at the end of the stream; without the rewind the controller
        // would find nothing to read.
        state.seek(0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState(&state);
    }
    // A snapshot taken once the controller is fully set up; parameters() and describe() use this
    // copy.
    params = listParameters(*controller);
    return true;
}

HostedPlugin::~HostedPlugin()
{
    // Processing and activity end before anything is disconnected or terminated. After a failed
    // create() both flags are false, so the null pointers are not touched.
    stop();
    if (componentConnection && controllerConnection)
    {
        componentConnection->disconnect(controllerConnection);
        controllerConnection->disconnect(componentConnection);
    }
    if (componentConnection)
        componentConnection->release();
    if (controllerConnection)
        controllerConnection->release();
    if (controller)
    {
        // A component that is its own controller was initialized once, so it must be terminated
        // once, through `component` below. The reference from queryInterface is released either
        // way.
        if (!controllerIsComponent)
            controller->terminate();
        controller->release();
    }
    if (processor)
        processor->release();
    if (component)
    {
        component->terminate();
        component->release();
    }
    // The module itself goes last, with `module`.
}

void HostedPlugin::describe(std::ostream& out) const
{
    IPluginFactory* factory = module->factory();
    PFactoryInfo factoryInfo{};
    factory->getFactoryInfo(&factoryInfo);
    out << "Module:  " << module->libraryPath() << "\n";
    out << "Vendor:  " << factoryInfo.vendor << "\n";

    IPluginFactory2* factory2 = nullptr;
    // The second factory interface is optional. When it is not offered the pointer stays null and
    // the classes are listed from the basic record, without version or subcategories.
    factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&factory2));
    out << "Classes:\n";
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 info2{};
        PClassInfo info{};
        if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk)
            out << "  " << info2.name << "  [" << info2.category
                << (info2.subCategories[0] ? std::string(", ") + info2.subCategories : "")
                << "]  version " << info2.version << "  id " << kvhost::classIdText(info2.cid)
                << "\n";
        else if (factory->getClassInfo(i, &info) == kResultOk)
            out << "  " << info.name << "  [" << info.category << "]  id "
                << kvhost::classIdText(info.cid) << "\n";
    }
    if (factory2)
        factory2->release();

    out << "Parameters (" << params.size() << "):\n";
    // These widths must match those of the rows below. setw lasts for one output only, so it is
    // repeated for each column, while std::left stays set on the stream.
    out << "  " << std::left << std::setw(5) << "id" << std::setw(14) << "title" << std::setw(7)
        << "units" << std::setw(10) << "at 0" << std::setw(10) << "at 1" << std::setw(22)
        << "default" << std::setw(7) << "steps"
        << "flags\n";
    for (const auto& p : params)
    {
        char normalized[32];
        // The default appears as text and as its normalized number, for example "(0.5)", since the
        // text alone may be rounded.
        std::snprintf(normalized, sizeof normalized, "(%.6g)", p.defaultValue);
        const std::string defaultText =
            displayText(*controller, p.id, p.defaultValue) + " " + normalized;
        out << "  " << std::left << std::setw(5) << p.id << std::setw(14) << p.title << std::setw(7)
            << (p.units.empty() ? "-" : p.units) << std::setw(10)
            << displayText(*controller, p.id, 0.0) << std::setw(10)
            << displayText(*controller, p.id, 1.0) << std::setw(22) << defaultText << std::setw(7)
            << p.stepCount << flagNames(p.flags) << "\n";
    }
}

// `normalized` is on the 0 to 1 scale of VST 3, as valueFromText gives it. Edits made before
// start() are delivered by start() itself.
void HostedPlugin::setParameter(ParamID id, double normalized)
{
    controller->setParamNormalized(id, normalized);
    pendingChanges.add(id, normalized);
}

bool HostedPlugin::loadPreset(const std::string& path, std::string& error)
{
    FileStreamHandle file(path, "rb");
    if (!file.stream)
    {
        error = "cannot open preset " + path;
        return false;
    }
    // Fails as well when the preset was saved for another class ID. Edits already queued stay
    // queued and would be applied over the preset, so load it before calling setParameter().
    if (!PresetFile::loadPreset(file.stream, processorClass, component, controller))
    {
        error = path + " is not a preset this plug-in accepts";
        return false;
    }
    // The controller now shows the preset's values: the processor has them from
    // its state already, so nothing is pending for it.
    return true;
}

bool HostedPlugin::savePreset(const std::string& path, std::string& error)
{
    // Opening for writing empties an existing file at once, so the path must be checked before
    // this call.
    FileStreamHandle file(path, "wb");
    if (!file.stream)
    {
        error = "cannot write preset " + path;
        return false;
    }
    // The stored state comes from the processor, which learns of edits only through a processing
    // call. Save after start() to have them in the file.
    if (!PresetFile::savePreset(file.stream, processorClass, component, controller))
    {
        error = "the plug-in's state could not be written to " + path;
        return false;
    }
    return true;
}

// The order follows VST 3: sample size, buses and setup are settled while the component is
// inactive, then it is activated, then processing begins. Call stop() before starting again.
bool HostedPlugin::start(double sampleRate, int maxBlockSize, int precision, std::string& error)
{
    // Every precision other than 64 selects 32-bit samples.
    sampleSize = precision == 64 ? kSample64 : kSample32;
    if (processor->canProcessSampleSize(sampleSize) != kResultTrue)
    {
        error = "the plug-in cannot process " + std::to_string(precision) + "-bit samples";
        return false;
    }
    // One arrangement serves input and output; processBlock relies on it by always passing two
    // channels.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    if (processor->setBusArrangements(&stereo, 1, &stereo, 1) != kResultTrue)
    {
        error = "the plug-in does not accept a stereo input and output";
        return false;
    }
    component->activateBus(kAudio, kInput, 0, true);
    component->activateBus(kAudio, kOutput, 0, true);

    // maxBlockSize is a promise to the plug-in: no later block may be longer.
    ProcessSetup setup{kOffline, sampleSize, maxBlockSize, sampleRate};
    if (processor->setupProcessing(setup) != kResultOk)
    {
        error = "the plug-in refuses a sample rate of " + std::to_string(sampleRate) + " Hz";
        return false;
    }
    if (component->setActive(true) != kResultOk)
    {
        error = "the plug-in cannot be activated";
        return false;
    }
    // Each flag is set only once its step is done, so stop() undoes just what happened.
    active = true;
    processor->setProcessing(true);
    processing = true;

    if (pendingChanges.getParameterCount() == 0)
        return true;
    // Hosts hand parameter edits over with the next processing call: an empty one
    // delivers them. A restart then resets the plug-in on the new values, so the
    // render starts settled instead of gliding over from the defaults, exactly as
    // it does from a preset.
    float* noSamples32[2] = {nullptr, nullptr};
    // Even a block of no samples passes an array with one pointer per channel; the pointers
    // themselves may be null as nothing is read or written.
    double* noSamples64[2] = {nullptr, nullptr};
    const bool delivered = sampleSize == kSample64 ? processBlock(noSamples64, noSamples64, 0)
                                                   : processBlock(noSamples32, noSamples32, 0);
    if (!delivered)
    {
        error = "the plug-in refused its first processing call";
        return false;
    }
    // The reverse of the start order: processing goes off before the component does.
    processor->setProcessing(false);
    component->setActive(false);
    if (component->setActive(true) != kResultOk)
    {
        // Both were switched off just above, so stop() must not do it again.
        active = processing = false;
        error = "the plug-in cannot be activated again";
        return false;
    }
    processor->setProcessing(true);
    return true;
}

bool HostedPlugin::process(float** inputs, float** outputs, int numSamples)
{
    // The size test comes first, so buffers of the wrong type never reach the plug-in and the
    // queued edits stay queued.
    return sampleSize == kSample32 && processBlock(inputs, outputs, numSamples);
}

bool HostedPlugin::process(double** inputs, double** outputs, int numSamples)
{
    return sampleSize == kSample64 && processBlock(inputs, outputs, numSamples);
}

template <typename Sample>
bool HostedPlugin::processBlock(Sample** inputs, Sample** outputs, int numSamples)
{
    AudioBusBuffers in{};
    AudioBusBuffers out{};
    in.numChannels = out.numChannels = 2;
    // The 32-bit and 64-bit pointers share storage in a union, so only the one matching the sample
    // type may be set.
    if constexpr (sizeof(Sample) == 4)
    {
        in.channelBuffers32 = inputs;
        out.channelBuffers32 = outputs;
    }
    else
    {
        in.channelBuffers64 = inputs;
        out.channelBuffers64 = outputs;
    }
    ProcessData data{};
    data.processMode = kOffline;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = &pendingChanges;
    const bool ok = processor->process(data) == kResultOk;
    // Cleared even when the call failed, so that an edit is handed over once and not repeated with
    // every block.
    pendingChanges.clear();
    return ok;
}

// Can be called repeatedly: with both flags down it does nothing, which lets the destructor call
// it after an explicit stop.
void HostedPlugin::stop()
{
    if (processing)
        processor->setProcessing(false);
    if (active)
        component->setActive(false);
    processing = active = false;
}

} // namespace kvrender
