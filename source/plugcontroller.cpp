#include "plugcontroller.h"

#include "hostboundary.h"
#include "messages.h"
#include "kvrangeparameter.h"
#include "kvswitchparameter.h"
#include "paramtable.h"
#include "plugaboutcontroller.h"
#include "statestream.h"

#include "gui/kvslidermode.h"

#include <algorithm>
#include <cstring>

namespace Steinberg
{
namespace Vst
{
namespace
{

// The interface by which the VST 3 to Audio Unit wrapper makes itself known to the plug-in.
const TUID kIVst3ToAUWrapperIID = INLINE_UID(0xA3B8C6C5, 0xC0954688, 0xB0916F0B, 0xB697AA44);

} // namespace

FUnknown* PlugController::createInstance(void* /*context*/)
{
    return kv::guarded(static_cast<FUnknown*>(nullptr),
                       []() -> FUnknown*
                       { return static_cast<IEditController*>(new PlugController); });
}

tresult PLUGIN_API PlugController::initialize(FUnknown* context)
{
    // A second initialize without terminate keeps the parameters it has (the base refuses only
    // a second non-null context, so count them too).
    if (EditController::initialize(context) != kResultOk || parameters.getParameterCount() > 0)
        return kResultOk;
    const tresult registered = kv::guarded(kOutOfMemory,
                                           [this]
                                           {
                                               registerParameters();
                                               return kResultOk;
                                           });
    if (registered != kResultOk)
    {
        // Back to where the call found the controller: no parameters, no host context.
        parameters.removeAll();
        EditController::terminate();
    }
    return registered;
}

namespace
{

// One parameter of the table, with the class the table names.
Parameter* makeParameter(const ParamSpec& entry)
{
    RangeParameter* range = nullptr;
    switch (entry.kind)
    {
    case ParamKind::Linear:
        range = new KVRangeParameter(entry.title, entry.id, entry.units, entry.flags,
                                     entry.minPlain, entry.maxPlain, entry.defaultPlain);
        break;
    case ParamKind::Exponential:
        range = new KVExpRangeParameter(entry.title, entry.id, entry.units, entry.flags,
                                        entry.minPlain, entry.maxPlain, entry.defaultPlain);
        break;
    case ParamKind::Switch:
        return new KVSwitchParameter(entry.title, entry.id, entry.flags, entry.defaultPlain);
    }
    range->setPrecision(entry.precision);
    return range;
}

} // namespace

void PlugController::registerParameters()
{
    for (const ParamSpec& entry : kParamTable)
    {
        Parameter* parameter = makeParameter(entry); // its creation reference goes to the container
        parameter->addRef();                         // ours, while the container takes it
        try
        {
            parameters.addParameter(parameter);
        }
        catch (...)
        {
            // Out of memory: the container holds nothing of a failed addition, whether it
            // took the reference and let go of it again or never took it.
            while (parameter->release() > 0)
            {
            }
            throw;
        }
        parameter->release();
    }
}

tresult PLUGIN_API PlugController::getParamStringByValue(ParamID tag, ParamValue valueNormalized,
                                                         String128 string)
{
    if (!string)
        return kInvalidArgument;
    // A value beyond the range shows as the range's nearest end (NaN as its lower end), as the
    // controller would hold it; printed as it is, a huge one would not fit the text at all.
    const ParamValue normalized = normalizedInRange(valueNormalized);
    return kv::guarded(kResultFalse, [&]
                       { return EditController::getParamStringByValue(tag, normalized, string); });
}

tresult PLUGIN_API PlugController::getParamValueByString(ParamID tag, TChar* string,
                                                         ParamValue& valueNormalized)
{
    if (!string)
        return kInvalidArgument;
    ParamValue value = 0.0;
    const tresult result = kv::guarded(
        kResultFalse, [&] { return EditController::getParamValueByString(tag, string, value); });
    if (result == kResultOk)
        valueNormalized = normalizedInRange(value);
    return result;
}

ParamValue PLUGIN_API PlugController::normalizedParamToPlain(ParamID tag,
                                                             ParamValue valueNormalized)
{
    const ParamValue normalized = normalizedInRange(valueNormalized);
    Parameter* parameter = getParameterObject(tag);
    return parameter ? parameter->toPlain(normalized) : normalized;
}

ParamValue PLUGIN_API PlugController::plainParamToNormalized(ParamID tag, ParamValue plainValue)
{
    Parameter* parameter = getParameterObject(tag);
    return normalizedInRange(parameter ? parameter->toNormalized(plainValue) : plainValue);
}

tresult PLUGIN_API PlugController::setParamNormalized(ParamID tag, ParamValue value)
{
    return kv::guarded(
        kResultFalse,
        [&] { return EditController::setParamNormalized(tag, normalizedInRange(value)); });
}

tresult PLUGIN_API PlugController::notify(IMessage* message)
{
    return kv::answerMessage(message);
}

tresult PLUGIN_API PlugController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    if (paramIndex < 0 || paramIndex >= getParameterCount())
        return kResultFalse;
    return EditController::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API PlugController::setComponentState(IBStream* state)
{
    ParamStore stored;
    const tresult result = readState(stored, state);
    if (result != kResultOk)
        return result;

    for (ParamID id = 0; id < kNumParams; ++id)
        setParamNormalized(id, storeValue(stored, id));
    return kResultOk;
}

IPlugView* PLUGIN_API PlugController::createView(FIDString name)
{
    if (!name || std::strcmp(name, ViewType::kEditor) != 0)
        return nullptr;
    setKnobMode(kLinearMode);
    // Out of memory or a description that cannot be read: no editor, no exception.
    return kv::guarded(static_cast<IPlugView*>(nullptr),
                       [this]() -> IPlugView*
                       {
                           // Normally done when the host enters the module; a host that never
                           // did still gets the plug-in's slider mode.
                           installKVFreeClick();
                           return new VSTGUI::VST3Editor(this, "view", "plug.uidesc");
                       });
}

VSTGUI::IController* PlugController::createSubController(VSTGUI::UTF8StringPtr name,
                                                         const VSTGUI::IUIDescription*,
                                                         VSTGUI::VST3Editor*)
{
    if (!name || std::strcmp(name, "AboutController") != 0)
        return nullptr;
    FUnknown* wrapper = nullptr;
    if (hostContext && hostContext->queryInterface(kIVst3ToAUWrapperIID,
                                                   reinterpret_cast<void**>(&wrapper)) != kResultOk)
        wrapper = nullptr;
    const bool hostIsAUWrapper = wrapper != nullptr;
    auto* controller =
        new PlugAboutController<PlugController>(this, hostIsAUWrapper, pluginFormat.c_str());
    addAboutController(controller);
    if (wrapper)
        wrapper->release();
    return controller;
}

void PlugController::addAboutController(PlugAboutController<PlugController>* controller)
{
    aboutControllers.push_back(controller);
}

void PlugController::removeAboutController(PlugAboutController<PlugController>* controller)
{
    auto it = std::find(aboutControllers.begin(), aboutControllers.end(), controller);
    if (it != aboutControllers.end())
        aboutControllers.erase(it);
}

} // namespace Vst
} // namespace Steinberg
