#pragma once

// State records as a host hands them over and reads them back: byte vectors in and out of the
// SDK's memory stream, a component's record, and its fields written in place.

#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kvtest
{

// A stream positioned at its start holding `bytes`.
inline Steinberg::IPtr<Steinberg::MemoryStream> streamOf(const std::vector<uint8_t>& bytes)
{
    auto stream = Steinberg::owned(new Steinberg::MemoryStream);
    if (!bytes.empty())
        stream->write(const_cast<uint8_t*>(bytes.data()),
                      static_cast<Steinberg::int32>(bytes.size()), nullptr);
    stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    return stream;
}

// Everything written to `stream`.
inline std::vector<uint8_t> bytesOf(Steinberg::MemoryStream& stream)
{
    const auto* data = reinterpret_cast<const uint8_t*>(stream.getData());
    return {data, data + stream.getSize()};
}

// The state record `component` writes.
inline std::vector<uint8_t> stateOf(Steinberg::Vst::IComponent& component)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ(component.getState(&stream), Steinberg::kResultOk);
    return bytesOf(stream);
}

// A record's fields are little-endian, as this host is.
inline void putDouble(std::vector<uint8_t>& record, size_t offset, double value)
{
    std::memcpy(record.data() + offset, &value, 8);
}
inline void putInt32(std::vector<uint8_t>& record, size_t offset, int32_t value)
{
    std::memcpy(record.data() + offset, &value, 4);
}

} // namespace kvtest
