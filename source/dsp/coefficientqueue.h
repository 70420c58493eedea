#pragma once

// The swept filters' coefficients, computed ahead of the frames that use them.
//
// They follow from the LFO, the 15 Hz smoother and the derived values alone, never from the
// audio, so the kernel computes them for a run of frames at once, in wide vectors, and keeps
// what a short block leaves over for the next one. Frames [next, end) are ready; they stay
// valid while the engine's counter, its swept-frequency smoothers and every value they were
// computed from are what they were then (`key`).

#include <cstdint>

namespace Steinberg
{
namespace Vst
{

struct CoefficientQueue
{
    static constexpr int kCapacity = 64; // frames
    static constexpr int kKeySize = 14;

    // One row per frame, its lanes the four recursions: left low-pass, right low-pass, left
    // high-pass, right high-pass, each y = b0 u + b1 x1 + b2 x2 - a1 y1 - a2 y2. The low-pass
    // lanes hold g, 0, 0, c, r of the resonator; their zeros are set here, once.
    alignas(64) double b0[kCapacity][4] = {};
    alignas(64) double b1[kCapacity][4] = {};
    alignas(64) double b2[kCapacity][4] = {};
    alignas(64) double a1[kCapacity][4] = {};
    alignas(64) double a2[kCapacity][4] = {};
    // The swept-frequency smoothers of both channels before frame k (after frame k - 1), Hz.
    alignas(16) double sweepInput[kCapacity + 1][2];
    alignas(16) double sweepSmoothed[kCapacity + 1][2];

    int next = 0;
    int end = 0;
    int kernelPath = -1;      // the compiled path that computed them
    int64_t firstCounter = 0; // the LFO counter of frame 0
    double key[kKeySize] = {};
};

} // namespace Vst
} // namespace Steinberg
