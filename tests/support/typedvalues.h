#pragma once

// Values typed as a host's text entry or the editor hands them over, and what the controller
// must read from them: the leading number in the parameter's unit, with or without the unit,
// clamped into the range; "HP" and "Bypass" read "On"/"Off" or "1"/"0". Read by the controller
// tests on Linux and, through the Windows DLL, where wide characters and the C library's number
// reading differ.

#include "plugids.h"

#include "pluginterfaces/vst/vsttypes.h"

#include <cmath>
#include <vector>

namespace kvtest
{

struct TypedValueCase
{
    Steinberg::Vst::ParamID id;
    const char16_t* typed;
    double normalized;
};

inline const std::vector<TypedValueCase>& typedValueCases()
{
    using namespace Steinberg::Vst;
    static const std::vector<TypedValueCase> cases = {
        {kFrequencyId, u"2000 Hz", std::log10(2000.0 / 300.0)},
        {kFrequencyId, u"1200", std::log10(1200.0 / 300.0)},
        {kFrequencyId, u" 850 Hz", std::log10(850.0 / 300.0)},
        {kFrequencyId, u"5000", 1.0},
        {kFrequencyId, u"100000", 1.0},
        {kFrequencyId, u"10", 0.0},
        {kFrequencyId, u"300", 0.0},
        {kLevelId, u"-50", 0.0},
        {kLevelId, u"0", 0.75},
        {kLevelId, u"-6", 30.0 / 48.0},
        {kLevelId, u"-6 dB", 30.0 / 48.0},
        {kLevelId, u"12 dB", 1.0},
        {kDepthId, u"25", 0.25},
        {kDegreeId, u"90", 0.5},
        {kHighPassId, u"1", 1.0},
        {kHighPassId, u"off", 0.0},
        {kBypassId, u"0", 0.0},
    };
    return cases;
}

// Parameters whose typed text must hold a number, and texts that hold none (or read as NaN):
// each is refused and leaves the value alone.
inline constexpr Steinberg::Vst::ParamID kNumericParameters[] = {
    Steinberg::Vst::kLevelId, Steinberg::Vst::kFrequencyId, Steinberg::Vst::kDegreeId,
    Steinberg::Vst::kRateId};
inline constexpr const char16_t* kTextsWithoutANumber[] = {u"nan", u"-NaN dB", u"loud",
                                                           u"",    u"dB",      u"\u00b190"};

} // namespace kvtest
