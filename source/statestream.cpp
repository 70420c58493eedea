/*
 * Carries a ParamStore to and from a stream through two mirrored chains of calls; order and widths
 * must change in both together, or saved projects load wrong values.
 */
#include "statestream.h"

#include "base/source/fstreamer.h"

namespace Steinberg
{
namespace Vst
{

tresult writeState(const ParamStore& store, IBStream* stream)
{
    if (!stream)
        return kResultFalse;
    IBStreamer s(stream, kLittleEndian);
    // The chain stops at the first failed write, so no later field lands at a wrong offset; 8 + 7
    // * 8 + 2 * 4 bytes make the 72.
    const bool complete =
        s.writeInt64u(0) && s.writeDouble(store.level) && s.writeDouble(store.frequency) &&
        s.writeDouble(store.depth) && s.writeDouble(store.degree) && s.writeDouble(store.rate) &&
        s.writeDouble(store.qFactor) && s.writeDouble(store.mix) &&
        s.writeInt32(store.highPass ? 1 : 0) && s.writeInt32(store.bypass ? 1 : 0);
    return complete ? kResultOk : kResultFalse;
}

tresult readState(ParamStore& store, IBStream* stream)
{
    if (!stream)
        return kResultFalse;
    IBStreamer s(stream, kLittleEndian);
    uint64 leading = 0;
    // A stream ending after 40 bytes fails at rate, with four values already in this local and
    // none in the caller's store.
    ParamStore read;
    int32 highPass = 0;
    int32 bypass = 0;
    const bool complete = s.readInt64u(leading) && s.readDouble(read.level) &&
                          s.readDouble(read.frequency) && s.readDouble(read.depth) &&
                          s.readDouble(read.degree) && s.readDouble(read.rate) &&
                          s.readDouble(read.qFactor) && s.readDouble(read.mix) &&
                          s.readInt32(highPass) && s.readInt32(bypass);
    if (!complete)
        return kResultFalse;
    // Negative integers count as off: -1 gives false, 2 gives true.
    read.highPass = highPass > 0;
    read.bypass = bypass > 0;
    store = read;
    return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
