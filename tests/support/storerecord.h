#pragma once

// The state record of a store, as the plug-in's one writer makes it.

#include "memorystreams.h"
#include "paramstore.h"
#include "statestream.h"

#include <cstdint>
#include <vector>

namespace kvtest
{

inline std::vector<uint8_t> recordOf(const Steinberg::Vst::ParamStore& store)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ(Steinberg::Vst::writeState(store, &stream), Steinberg::kResultOk);
    return bytesOf(stream);
}

} // namespace kvtest
