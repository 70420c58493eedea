/*
 * Reads a controller's parameters into plain records and translates between what a user types and
 * normalized values. A name is first resolved to a record by findParameter; valueFromText then
 * uses that record's ID and step count to interpret the value. displayText goes the other way and
 * also serves valueFromText, which compares typed words with the texts of the steps. Names and
 * step texts are compared without regard to case.
 */
#include "parameterinfo.h"

#include "utf16.h"

#include <algorithm>
#include <cctype>

namespace kvrender
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

std::string lowerCase(std::string text)
{
    // Works byte by byte; the unsigned char matters because tolower is undefined for negative
    // values, which bytes of UTF-8 letters can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // For "  a b " the first kept index is 2 and the last 4, so 3 characters remain: "a b".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::vector<ParameterRecord> listParameters(IEditController& controller)
{
    std::vector<ParameterRecord> records;
    const int32 count = controller.getParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info{};
        // A skipped entry shifts the later ones, so a position in the result need not be the
        // controller's index. Address parameters by ID.
        if (controller.getParameterInfo(i, info) != kResultOk)
            continue;
        ParameterRecord record;
        record.id = info.id;
        record.title = toUtf8(info.title);
        record.shortTitle = toUtf8(info.shortTitle);
        record.units = toUtf8(info.units);
        record.stepCount = info.stepCount;
        record.defaultValue = info.defaultNormalizedValue;
        record.flags = info.flags;
        records.push_back(record);
    }
    return records;
}

// The first match in list order wins. The pointer leads into `parameters` and is valid only as
// long as that vector is unchanged.
const ParameterRecord* findParameter(const std::vector<ParameterRecord>& parameters,
                                     const std::string& name)
{
    const std::string wanted = lowerCase(trimmed(name));
    for (const auto& parameter : parameters)
        if (lowerCase(parameter.title) == wanted ||
            (!parameter.shortTitle.empty() && lowerCase(parameter.shortTitle) == wanted))
            return &parameter;
    return nullptr;
}

bool valueFromText(IEditController& controller, const ParameterRecord& parameter,
                   const std::string& text, double& normalized)
{
    const std::string entry = trimmed(text);
    if (entry.empty())
        return false;
    // The call takes a non-const pointer, so the text needs a mutable string of its own.
    std::u16string wide = toUtf16(entry);
    // A separate variable keeps `normalized` untouched when the text is refused.
    ParamValue value = 0.0;
    if (controller.getParamValueByString(parameter.id, reinterpret_cast<TChar*>(wide.data()),
                                         value) == kResultOk)
    {
        normalized = value;
        return true;
    }
    // Hosts show a stepped parameter as a menu of its display texts: accept those.
    for (int32 step = 0; step <= parameter.stepCount && parameter.stepCount > 0; ++step)
    {
        // A step count of 3 means four positions: 0, 1/3, 2/3 and 1. Continuous parameters have a
        // count of 0 and never get here, which also avoids dividing by zero.
        const double stepValue = static_cast<double>(step) / parameter.stepCount;
        if (lowerCase(displayText(controller, parameter.id, stepValue)) == lowerCase(entry))
        {
            normalized = stepValue;
            return true;
        }
    }
    return false;
}

std::string displayText(IEditController& controller, ParamID id, double normalized)
{
    String128 text{};
    // A placeholder instead of an error, so that one unprintable value does not spoil the listing.
    if (controller.getParamStringByValue(id, normalized, text) != kResultOk)
        return "?";
    return toUtf8(text);
}

std::string flagNames(int32 flags)
{
    static const std::pair<int32, const char*> kNames[] = {
        {ParameterInfo::kCanAutomate, "automate"},
        {ParameterInfo::kIsReadOnly, "read-only"},
        {ParameterInfo::kIsWrapAround, "wrap-around"},
        {ParameterInfo::kIsList, "list"},
        {ParameterInfo::kIsHidden, "hidden"},
        {ParameterInfo::kIsProgramChange, "program-change"},
        {ParameterInfo::kIsBypass, "bypass"},
    };
    std::string words;
    // Names follow the table's order, so automate and bypass together give "automate,bypass". Bits
    // not in the table are ignored.
    for (const auto& [bit, name] : kNames)
        if (flags & bit)
            words += (words.empty() ? "" : ",") + std::string(name);
    return words.empty() ? "-" : words;
}

} // namespace kvrender
