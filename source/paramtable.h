#pragma once

// The one table of the nine parameters: ids, titles, units, ranges, defaults,
// display precision and flags. Processor, state record and controller all read
// it from here.

#include "paramstore.h"
#include "plugids.h"

#include "pluginterfaces/base/fstrdefs.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <array>

namespace Steinberg
{
namespace Vst
{

enum class ParamKind
{
    Linear,      // plain = min + v * (max - min)
    Exponential, // plain = min * exp(v * ln(max / min))
    Switch       // plain = v; on above 0.5
};

struct ParamSpec
{
    ParamID id;
    const TChar* title;
    const TChar* units; // null: no units
    ParamKind kind;
    double minPlain;
    double maxPlain;
    double defaultPlain;
    int32 flags;
    int32 precision; // digits after the point in display text (continuous only)
};

inline constexpr int32 kAutomate = ParameterInfo::kCanAutomate;
inline constexpr int32 kAutomateBypass = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;

inline constexpr std::array<ParamSpec, kNumParams> kParamTable = {{
    {kLevelId, STR16("Level"), STR16("dB"), ParamKind::Linear, -36.0, 12.0, 0.0, kAutomate, 2},
    {kFrequencyId, STR16("Frequency"), STR16("Hz"), ParamKind::Exponential, 300.0, 3000.0, 2000.0,
     kAutomate, 0},
    {kDepthId, STR16("Depth"), STR16("%"), ParamKind::Linear, 0.0, 100.0, 50.0, kAutomate, 0},
    {kDegreeId, STR16("Degree"), STR16("deg"), ParamKind::Linear, 0.0, 180.0, 90.0, kAutomate, 0},
    {kRateId, STR16("Rate"), STR16("Hz"), ParamKind::Linear, 0.0, 6.0, 4.0, kAutomate, 2},
    {kQFactorId, STR16("Q Factor"), STR16("%"), ParamKind::Linear, 0.0, 100.0, 70.0, kAutomate, 0},
    {kMixId, STR16("Mix"), STR16("%"), ParamKind::Linear, 0.0, 100.0, 100.0, kAutomate, 0},
    {kHighPassId, STR16("HP"), nullptr, ParamKind::Switch, 0.0, 1.0, 0.0, kAutomate, 0},
    {kBypassId, STR16("Bypass"), nullptr, ParamKind::Switch, 0.0, 1.0, 0.0, kAutomateBypass, 0},
}};

// A normalized value as far as a host may see it: within 0..1, NaN read as 0 (the
// lower end of every parameter, as the engine reads it too).
inline constexpr double normalizedInRange(double value)
{
    return value > 1.0 ? 1.0 : value >= 0.0 ? value : 0.0;
}

// A switch is on above one half, also at the processor and in the state record.
inline constexpr bool switchIsOn(double normalized)
{
    return normalized > 0.5;
}

// Where each continuous parameter lives in the store, by id.
inline constexpr double ParamStore::*kContinuousMembers[] = {
    &ParamStore::level, &ParamStore::frequency, &ParamStore::depth, &ParamStore::degree,
    &ParamStore::rate,  &ParamStore::qFactor,   &ParamStore::mix};
static_assert(kLevelId == 0 && kMixId == 6 && kHighPassId == 7 && kBypassId == 8,
              "the continuous parameters come first, in store order");

// A parameter's normalized value into the store: a continuous one as it is, a switch as on or
// off. Ids the plug-in does not have change nothing.
inline void setStoreValue(ParamStore& store, ParamID id, double normalized)
{
    if (id <= kMixId)
        store.*kContinuousMembers[id] = normalized;
    else if (id == kHighPassId)
        store.highPass = switchIsOn(normalized);
    else if (id == kBypassId)
        store.bypass = switchIsOn(normalized);
}

// A parameter's normalized value as the store holds it (a switch is 0 or 1).
inline double storeValue(const ParamStore& store, ParamID id)
{
    if (id <= kMixId)
        return store.*kContinuousMembers[id];
    if (id == kHighPassId)
        return store.highPass ? 1.0 : 0.0;
    return id == kBypassId && store.bypass ? 1.0 : 0.0;
}

} // namespace Vst
} // namespace Steinberg
