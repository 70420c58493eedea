#include "plugcontroller.h"

#include "kvrangeparameter.h"
#include "paramtable.h"
#include "statestream.h"

namespace Steinberg
{
namespace Vst
{

tresult PLUGIN_API PlugController::initialize(FUnknown* context)
{
    // A second initialize without terminate keeps the parameters it has.
    if (EditController::initialize(context) != kResultOk)
        return kResultOk;
    registerParameters();
    return kResultOk;
}

void PlugController::registerParameters()
{
    for (const ParamSpec& spec : kParamTable)
    {
        RangeParameter* range = nullptr;
        switch (spec.kind)
        {
        case ParamKind::Linear:
            range = new KVRangeParameter(spec.title, spec.id, spec.units, spec.flags, spec.minPlain,
                                         spec.maxPlain, spec.defaultPlain);
            break;
        case ParamKind::Exponential:
            range = new KVExpRangeParameter(spec.title, spec.id, spec.units, spec.flags,
                                            spec.minPlain, spec.maxPlain, spec.defaultPlain);
            break;
        case ParamKind::Switch:
            parameters.addParameter(spec.title, spec.units, 1, spec.defaultPlain, spec.flags,
                                    static_cast<int32>(spec.id));
            continue;
        }
        range->setPrecision(spec.precision);
        parameters.addParameter(range);
    }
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

    const double values[kNumParams] = {stored.level,
                                       stored.frequency,
                                       stored.depth,
                                       stored.degree,
                                       stored.rate,
                                       stored.qFactor,
                                       stored.mix,
                                       stored.highPass ? 1.0 : 0.0,
                                       stored.bypass ? 1.0 : 0.0};
    for (int32 id = 0; id < static_cast<int32>(kNumParams); ++id)
        setParamNormalized(static_cast<ParamID>(id), values[id]);
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
