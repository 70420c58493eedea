#pragma once

// What the areas hand the plug-in alike: state streams and text messages.

#include "classids.h"
#include "fuzzing.h"
#include "memorystreams.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvfuzz
{

using kvtest::kControllerCid;
using kvtest::kProcessorCid;
using kvtest::streamOf;

// The text as the SDK's 16-bit characters (char16_t on Linux, wchar_t on Windows).
inline Steinberg::Vst::TChar* sdkText(const std::u16string& text)
{
    static_assert(sizeof(Steinberg::Vst::TChar) == sizeof(char16_t), "16-bit characters");
    return reinterpret_cast<Steinberg::Vst::TChar*>(const_cast<char16_t*>(text.c_str()));
}

// Sends the object's connection point a message ("TextMessage" mostly) with random text.
void sendTextMessage(Steinberg::FUnknown* object, Dice& dice);

} // namespace kvfuzz
