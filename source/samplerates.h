#pragma once

// The sample rates the processor accepts. Below 8 kHz the engine's fixed corner frequencies
// (300 Hz centre, 15 Hz smoother, 10 ms crossfade) run out of room; above 768 kHz nothing is
// tested. A host asking for anything else is refused.

namespace Steinberg
{
namespace Vst
{

inline constexpr double kMinSampleRate = 8000.0;   // Hz
inline constexpr double kMaxSampleRate = 768000.0; // Hz

inline constexpr bool isAcceptedSampleRate(double sampleRate)
{
    // Written so that NaN is refused too.
    return sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
}

} // namespace Vst
} // namespace Steinberg
