#pragma once

// Where a host may put the four audio channels of a stereo block. VST 3 hosts may hand the same
// buffer over as input and output, and an LV2 host may share buffers between any input and output
// ports of a plug-in that does not declare lv2:inPlaceBroken. Each arrangement names, for every
// channel, one of four buffers: 0 and 1 are the inputs' own, 2 and 3 the outputs' own, and
// channels naming the same buffer share it. Where both outputs share one, the host hears one
// channel there: the plug-in writes each frame's left output before its right one, so the buffer
// ends with the right channel's output.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace kvtest
{

struct BufferArrangement
{
    const char* name;
    int inLeft;
    int inRight;
    int outLeft;
    int outRight;
};

inline constexpr BufferArrangement kBufferArrangements[] = {
    {"separate", 0, 1, 2, 3},
    {"left_in_place", 0, 1, 0, 3},
    {"right_in_place", 0, 1, 2, 1},
    {"both_in_place", 0, 1, 0, 1},
    {"crossed", 0, 1, 1, 0},
    {"left_out_on_right_in", 0, 1, 1, 3},
    {"right_out_on_left_in", 0, 1, 2, 0},
    {"both_inputs_on_one_buffer", 0, 0, 2, 3},
    {"both_inputs_and_left_out_on_one_buffer", 0, 0, 0, 3},
    {"both_inputs_and_right_out_on_one_buffer", 0, 0, 2, 0},
    {"both_outputs_on_one_buffer", 0, 1, 2, 2},
    {"both_outputs_on_left_in", 0, 1, 0, 0},
    {"both_outputs_on_right_in", 0, 1, 1, 1},
};

inline std::ostream& operator<<(std::ostream& os, const BufferArrangement& arrangement)
{
    return os << arrangement.name;
}

// The four buffers of one arrangement, each `frames` long.
template <typename Sample> struct ArrangedBuffers
{
    ArrangedBuffers(const BufferArrangement& arrangement, size_t frames) : arrangement(arrangement)
    {
        for (auto& buffer : buffers)
            buffer.assign(frames, Sample(0));
    }

    // Fills the inputs' buffers (left first: where both share one, it carries the right input)
    // and marks what the outputs' own buffers held before. The buffers stay where they are.
    void fill(const std::vector<Sample>& left, const std::vector<Sample>& right, Sample stale)
    {
        buffers[2].assign(buffers[2].size(), stale);
        buffers[3].assign(buffers[3].size(), stale);
        std::copy(left.begin(), left.end(), inLeft());
        std::copy(right.begin(), right.end(), inRight());
    }

    Sample* inLeft() { return buffers[static_cast<size_t>(arrangement.inLeft)].data(); }
    Sample* inRight() { return buffers[static_cast<size_t>(arrangement.inRight)].data(); }
    Sample* outLeft() { return buffers[static_cast<size_t>(arrangement.outLeft)].data(); }
    Sample* outRight() { return buffers[static_cast<size_t>(arrangement.outRight)].data(); }
    // Whether the left output is the host's to hear: not where the right one shares its buffer.
    bool leftOutputHeard() const { return arrangement.outLeft != arrangement.outRight; }

    BufferArrangement arrangement;
    std::array<std::vector<Sample>, 4> buffers;
};

// White noise in [-amplitude, amplitude), the same for the same seed.
template <typename Sample>
std::vector<Sample> noiseChannel(size_t frames, uint32_t seed, double amplitude)
{
    std::vector<Sample> samples(frames);
    for (Sample& v : samples)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<Sample>(amplitude * (static_cast<int32_t>(seed) / 2147483648.0));
    }
    return samples;
}

// One input sample and what bypass plays for it: audio bit for bit, what no audio carries
// (beyond +-1000, infinite, NaN) as silence, as the engine plays it.
template <typename Sample> struct BypassedSample
{
    Sample in;
    Sample out;
};

template <typename Sample> std::vector<BypassedSample<Sample>> bypassedSamples()
{
    using Limits = std::numeric_limits<Sample>;
    const Sample inf = Limits::infinity();
    const Sample nan = Limits::quiet_NaN();
    const Sample tiny = Limits::denorm_min();
    const Sample limit = 1000;
    const Sample zero = 0;
    return {{Sample(0.25), Sample(0.25)},
            {Sample(-0.75), Sample(-0.75)},
            {-zero, -zero},
            {tiny, tiny},
            {-tiny, -tiny},
            {Sample(3.5), Sample(3.5)},
            {limit, limit},
            {-limit, -limit},
            {std::nextafter(limit, inf), zero},
            {-std::nextafter(limit, inf), zero},
            {Sample(5000), zero},
            {Sample(1e30), zero},
            {Sample(-1e30), zero},
            {inf, zero},
            {-inf, zero},
            {nan, zero},
            {-nan, zero}};
}

// Samples as bits: equal means the same sample, NaN included.
template <typename Sample> bool sameSamples(const Sample* a, const Sample* b, size_t frames)
{
    for (size_t i = 0; i < frames; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Sample)) != 0)
            return false;
    return true;
}

} // namespace kvtest
