#include "kvrangeparameter.h"

#include "pluginterfaces/base/ustring.h"

#include <cmath>
#include <cstdio>

namespace Steinberg
{
namespace Vst
{

namespace
{

// The description both classes take, in place of the base's longer constructor.
template <typename Param>
void describeParameter(Param& param, ParameterInfo& info, const TChar* title, ParamID tag,
                       const TChar* units, int32 flags, ParamValue minPlain, ParamValue maxPlain,
                       ParamValue defaultPlain)
{
    param.setMin(minPlain);
    param.setMax(maxPlain);
    UString(info.title, str16BufferSize(String128)).assign(title);
    if (units)
        UString(info.units, str16BufferSize(String128)).assign(units);
    info.flags = flags;
    info.id = tag;
    info.stepCount = 0;
    info.unitId = kRootUnitId;
    info.defaultNormalizedValue = param.toNormalized(defaultPlain);
    param.setNormalized(info.defaultNormalizedValue);
}

// The leading number of typed text, as "%lf" reads it. The SDK's UString::scanFloat
// answers true on Windows also for text without any number (it only checks for EOF),
// so the text is read here the same way on every platform; characters beyond ASCII
// end the number as they would in UTF-8.
bool readLeadingNumber(const TChar* string, ParamValue& plain)
{
    char ascii[128];
    size_t n = 0;
    for (; string[n] && n + 1 < sizeof ascii; ++n)
        ascii[n] = string[n] < 0x80 ? static_cast<char>(string[n]) : '?';
    ascii[n] = 0;
    return std::sscanf(ascii, "%lf", &plain) == 1;
}

// Typed text as the range's own reading (leading number, clamped, converted),
// except that text without a number, or a number reading as NaN ("nan"), is
// refused: no range holds it, and the host would otherwise be handed a made-up
// or NaN value.
bool readTypedValue(const RangeParameter& param, const TChar* string, ParamValue& valueNormalized)
{
    if (!string)
        return false;
    ParamValue plain = 0.0;
    if (!readLeadingNumber(string, plain) || std::isnan(plain))
        return false;
    return param.RangeParameter::fromString(string, valueNormalized);
}

} // namespace

void printFixed(ParamValue plain, int32 precision, String128 string)
{
    char text[128];
    string[0] = 0;
    const int n = std::snprintf(text, sizeof text, "%.*lf", static_cast<int>(precision), plain);
    if (n < 0 || n >= static_cast<int>(sizeof text))
        return;
    UString(string, str16BufferSize(String128)).fromAscii(text);
}

KVRangeParameter::KVRangeParameter(const TChar* title, ParamID tag, const TChar* units, int32 flags,
                                   ParamValue minPlain, ParamValue maxPlain,
                                   ParamValue defaultPlain)
{
    describeParameter(*this, info, title, tag, units, flags, minPlain, maxPlain, defaultPlain);
}

void KVRangeParameter::toString(ParamValue valueNormalized, String128 string) const
{
    ParamValue plain = toPlain(valueNormalized);
    // A value that prints as zero is shown as "0.00", never "-0.00".
    if (std::fabs(plain) < 0.00005)
        plain = 0.0;
    printFixed(plain, getPrecision(), string);
}

bool KVRangeParameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
    return readTypedValue(*this, string, valueNormalized);
}

KVExpRangeParameter::KVExpRangeParameter(const TChar* title, ParamID tag, const TChar* units,
                                         int32 flags, ParamValue minPlain, ParamValue maxPlain,
                                         ParamValue defaultPlain)
{
    describeParameter(*this, info, title, tag, units, flags, minPlain, maxPlain, defaultPlain);
}

void KVExpRangeParameter::toString(ParamValue valueNormalized, String128 string) const
{
    printFixed(toPlain(valueNormalized), getPrecision(), string);
}

bool KVExpRangeParameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
    return readTypedValue(*this, string, valueNormalized);
}

ParamValue KVExpRangeParameter::toPlain(ParamValue valueNormalized) const
{
    return getMin() * std::exp(valueNormalized * std::log(getMax() / getMin()));
}

ParamValue KVExpRangeParameter::toNormalized(ParamValue plainValue) const
{
    // Zero, negative and NaN values have no logarithm; a host asking for them
    // gets the bottom of the range, and infinity the top, never a non-finite value.
    if (!(plainValue > 0.0))
        return 0.0;
    if (std::isinf(plainValue))
        return 1.0;
    return std::log(plainValue / getMin()) / std::log(getMax() / getMin());
}

} // namespace Vst
} // namespace Steinberg
