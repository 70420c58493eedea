#pragma once

// The processor's stored settings: a 72-byte little-endian record that hosts
// keep in their projects, read and written here only, by processor and
// controller alike.
//
//   offset 0  uint64  leading word, written 0, ignored on reading
//   8..56     7 x float64  level, frequency, depth, degree, rate, qFactor, mix
//   64        int32   highPass, 1 or 0 (on when > 0)
//   68        int32   bypass,   1 or 0 (on when > 0)

#include "paramstore.h"

#include "pluginterfaces/base/ibstream.h"

namespace Steinberg
{
namespace Vst
{

inline constexpr int32 kStateRecordSize = 72;

// Writes the whole record; kResultFalse at the first write the stream does not
// take whole (what was written stays written), or without a stream.
tresult writeState(const ParamStore& store, IBStream* stream);

// All or nothing: reads the whole record into `store`, or leaves it untouched
// and answers kResultFalse when the stream is missing or ends early.
tresult readState(ParamStore& store, IBStream* stream);

} // namespace Vst
} // namespace Steinberg
