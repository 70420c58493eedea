/*
 * Reads a switch's typed text by comparing it whole, ignoring case, with two spellings per state;
 * other text is refused and leaves the output value untouched.
 */
#include "kvswitchparameter.h"

namespace Steinberg
{
namespace Vst
{

namespace
{

// Whether `string` is `word` (ASCII, lower case) in any mix of cases.
bool spells(const TChar* string, const char* word)
{
    // A text shorter than the word fails at its terminating zero, so nothing past its end is read.
    for (; *word; ++string, ++word)
    {
        const TChar c = *string >= u'A' && *string <= u'Z' ? *string - u'A' + u'a' : *string;
        if (c != static_cast<TChar>(*word))
            return false;
    }
    // Refuses longer texts: "10" matches "1" but still has '0' left.
    return *string == 0;
}

} // namespace

KVSwitchParameter::KVSwitchParameter(const TChar* title, ParamID tag, int32 flags,
                                     ParamValue defaultValueNormalized)
    : Parameter(title, tag, nullptr, defaultValueNormalized, 1, flags)
{
}

bool KVSwitchParameter::fromString(const TChar* string, ParamValue& valueNormalized) const
{
    if (!string)
        return false;
    if (spells(string, "on") || spells(string, "1"))
    {
        valueNormalized = 1.0;
        return true;
    }
    if (spells(string, "off") || spells(string, "0"))
    {
        valueNormalized = 0.0;
        return true;
    }
    return false;
}

} // namespace Vst
} // namespace Steinberg
