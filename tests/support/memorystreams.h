#pragma once

// State records as a host hands them over and reads them back: byte vectors in and out of the
// SDK's memory stream.

#include "public.sdk/source/common/memorystream.h"

#include <cstdint>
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

} // namespace kvtest
