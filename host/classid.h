#pragma once

// A class id as hosts show it and moduleinfo.json records it: 32 hexadecimal digits.

#include "pluginterfaces/base/funknown.h"

#include <string>

namespace kvhost
{

inline std::string classIdText(const Steinberg::TUID cid)
{
    char text[33] = {};
    Steinberg::FUID::fromTUID(cid).toString(text);
    return text;
}

} // namespace kvhost
