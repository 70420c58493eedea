#pragma once

// What the areas hand the plug-in alike: state streams and text messages.

#include "classids.h"
#include "fuzzing.h"

#include "pluginterfaces/base/funknown.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
#include <vector>

namespace kvfuzz
{

using kvtest::kControllerCid;
using kvtest::kProcessorCid;

// A stream positioned at its start holding `bytes`.
Steinberg::IPtr<Steinberg::MemoryStream> streamOf(const std::vector<uint8_t>& bytes);

// Sends the object's connection point a message ("TextMessage" mostly) with random text.
void sendTextMessage(Steinberg::FUnknown* object, Dice& dice);

} // namespace kvfuzz
