#pragma once

// What the areas hand the plug-in alike: the class ids a host stores for it, state streams
// and text messages.

#include "fuzzing.h"

#include "pluginterfaces/base/funknown.h"
#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
#include <vector>

namespace kvfuzz
{

inline const Steinberg::TUID kProcessorCid =
    INLINE_UID(0x5C2E7A14, 0x3B9D4F06, 0xA1E8C352, 0x7D60B9F3);
inline const Steinberg::TUID kControllerCid =
    INLINE_UID(0x6E41D027, 0x92F35B8C, 0xC4A7160E, 0x38B5DA91);

// A stream positioned at its start holding `bytes`.
Steinberg::IPtr<Steinberg::MemoryStream> streamOf(const std::vector<uint8_t>& bytes);

// Sends the object's connection point a message ("TextMessage" mostly) with random text.
void sendTextMessage(Steinberg::FUnknown* object, Dice& dice);

} // namespace kvfuzz
