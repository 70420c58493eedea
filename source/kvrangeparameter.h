#pragma once

// The controller's two continuous parameter classes: a linear range whose
// display never shows a negative zero for values within 0.00005 of zero, and a
// range mapped exponentially between normalized and plain values.

#include "public.sdk/source/vst/vstparameters.h"

namespace Steinberg
{
namespace Vst
{

class KVRangeParameter : public RangeParameter
{
  public:
    KVRangeParameter(const TChar* title, ParamID tag, const TChar* units, int32 flags,
                     ParamValue minPlain, ParamValue maxPlain, ParamValue defaultPlain);

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
    // The linear conversions shared with the LV2 ports (paramconversion.h); unclamped.
    ParamValue toPlain(ParamValue valueNormalized) const SMTG_OVERRIDE;
    ParamValue toNormalized(ParamValue plainValue) const SMTG_OVERRIDE;
};

class KVExpRangeParameter : public RangeParameter
{
  public:
    KVExpRangeParameter(const TChar* title, ParamID tag, const TChar* units, int32 flags,
                        ParamValue minPlain, ParamValue maxPlain, ParamValue defaultPlain);

    void toString(ParamValue valueNormalized, String128 string) const SMTG_OVERRIDE;
    bool fromString(const TChar* string, ParamValue& valueNormalized) const SMTG_OVERRIDE;
    // plain = min * exp(v * ln(max / min)); unclamped.
    ParamValue toPlain(ParamValue valueNormalized) const SMTG_OVERRIDE;
    // v = ln(plain / min) / ln(max / min); unclamped for positive plain values.
    ParamValue toNormalized(ParamValue plainValue) const SMTG_OVERRIDE;
};

// Prints `plain` with `precision` digits after the point into a UTF-16 text;
// leaves the text empty when printing fails.
void printFixed(ParamValue plain, int32 precision, String128 string);

} // namespace Vst
} // namespace Steinberg
