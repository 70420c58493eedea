#pragma once

// Neither processor nor controller acts on messages from its peer. The SDK's base reads a
// text message by converting it to UTF-8, which leaks and throws on malformed UTF-16; this
// answers as the base does (a text message is taken, anything else is not) without reading.

#include "pluginterfaces/vst/ivstmessage.h"

#include <cstring>

namespace kv
{

inline Steinberg::tresult answerMessage(Steinberg::Vst::IMessage* message)
{
    if (!message)
        return Steinberg::kInvalidArgument;
    const char* id = message->getMessageID();
    return id && std::strcmp(id, "TextMessage") == 0 ? Steinberg::kResultOk
                                                     : Steinberg::kResultFalse;
}

} // namespace kv
