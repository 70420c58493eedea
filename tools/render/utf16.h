#pragma once

// Conversions between the UTF-8 of the command line and terminal and the UTF-16
// texts (String128) that VST 3 plug-ins speak.

#include "pluginterfaces/vst/vsttypes.h"

#include <string>

namespace kvrender
{

std::string toUtf8(const Steinberg::Vst::TChar* text);
std::u16string toUtf16(const std::string& text);

} // namespace kvrender
