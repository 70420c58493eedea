#include "kvrangeparameter.h"

#include "paramconversion.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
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

// The leading number of a typed text, as printf's "%lf" reads it. Numbers are plain ASCII, so
// the text is read up to its first other code unit; the SDK's own reading converts the whole
// text to UTF-8 first and throws on malformed UTF-16.
bool scanLeadingNumber(const TChar* string, double& number)
{
    char ascii[128];
    size_t length = 0;
    while (length + 1 < sizeof ascii && string[length] > 0 && string[length] < 0x80)
    {
        ascii[length] = static_cast<char>(string[length]);
        ++length;
    }
    ascii[length] = 0;
    return std::sscanf(ascii, "%lf", &number) == 1;
}

// Typed text as the range's own reading (leading number, clamped, converted),
// except that text without a number, or a number reading as NaN ("nan"), is
// refused: no range holds it, and the host would otherwise be handed a made-up
// or NaN value.
bool readTypedValue(const RangeParameter& param, const TChar* string, ParamValue& valueNormalized)
{
    double plain = 0.0;
    if (!string || !scanLeadingNumber(string, plain) || std::isnan(plain))
        return false;
    valueNormalized = param.toNormalized(std::clamp(plain, param.getMin(), param.getMax()));
    return true;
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

ParamValue KVRangeParameter::toPlain(ParamValue valueNormalized) const
{
    return linearToPlain(getMin(), getMax(), valueNormalized);
}

ParamValue KVRangeParameter::toNormalized(ParamValue plainValue) const
{
    return linearToNormalized(getMin(), getMax(), plainValue);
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
    return exponentialToPlain(getMin(), getMax(), valueNormalized);
}

ParamValue KVExpRangeParameter::toNormalized(ParamValue plainValue) const
{
    return exponentialToNormalized(getMin(), getMax(), plainValue);
}

} // namespace Vst
} // namespace Steinberg
