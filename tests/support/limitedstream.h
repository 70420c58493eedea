#pragma once

// A memory stream that takes at most `capacity` bytes: writes beyond it come
// out short, as from a full disk or a host buffer that is too small.

#include "public.sdk/source/common/memorystream.h"

namespace kvtest
{

class LimitedStream : public Steinberg::MemoryStream
{
  public:
    explicit LimitedStream(Steinberg::int32 capacity) : capacity(capacity) {}

    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten) SMTG_OVERRIDE
    {
        Steinberg::int64 pos = 0;
        tell(&pos);
        const auto room = static_cast<Steinberg::int32>(capacity - pos);
        const Steinberg::int32 n = numBytes < room ? numBytes : (room > 0 ? room : 0);
        return MemoryStream::write(buffer, n, numBytesWritten);
    }

  private:
    Steinberg::int32 capacity;
};

} // namespace kvtest
