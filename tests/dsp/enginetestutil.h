/*
 * Makes repeatable two-channel signals, sets up engines and drives them block by block, then
 * measures what comes out. Signals live in Stereo buffers, and the process overloads pick the
 * double or the float kernel by sample type. The engine goes in by reference and keeps its state
 * between calls, so consecutive ranges continue one run, while a fresh run needs a fresh engine.
 */
#pragma once

#include "dsp/filterengine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvtest
{

using Steinberg::Vst::ChannelState;
using Steinberg::Vst::FilterEngine;
using Steinberg::Vst::KernelPath;
using Steinberg::Vst::ParamStore;

// Two channels of samples with the pointer array the kernels take.
template <typename Sample> struct Stereo
{
    explicit Stereo(size_t length = 0) : left(length), right(length) {}

    // Reads the left channel only; the constructor gives both channels the same length, and a test
    // that resizes one must resize the other.
    size_t size() const { return left.size(); }
    // Pointers to sample `offset` of both channels.
    Sample** at(size_t offset)
    {
        // The array belongs to the object, so a second call to at() overwrites what the first
        // returned. Input and output therefore have to be separate Stereo objects.
        pointers[0] = left.data() + offset;
        pointers[1] = right.data() + offset;
        return pointers;
    }

    std::vector<Sample> left;
    std::vector<Sample> right;
    Sample* pointers[2] = {nullptr, nullptr};
};

// Deterministic white noise in [-amplitude, amplitude] (xorshift64*, independent of the library).
class Noise
{
  public:
    // The seed must not be zero: xorshift maps zero to zero, and every sample would then be
    // -amplitude.
    explicit Noise(uint64_t seed = 0x9E3779B97F4A7C15ull) : state(seed) {}
    double next(double amplitude = 1.0)
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The 53 bits scaled by 2^-52 span 0 up to just under 2, and subtracting 1 centres them;
        // bits = 2^52 gives exactly 0.
        const uint64_t bits = (state * 0x2545F4914F6CDD1Dull) >> 11; // 53 random bits
        return amplitude * (static_cast<double>(bits) * 0x1.0p-52 - 1.0);
    }

  private:
    uint64_t state;
};

template <typename Sample>
Stereo<Sample> noise(size_t length, uint64_t seed = 1, double amplitude = 0.5)
{
    Noise source(seed);
    Stereo<Sample> signal(length);
    for (size_t i = 0; i < length; ++i)
    {
        // Both channels draw in turn from one source, so they differ from each other, and a
        // shorter signal is the start of a longer one with the same seed.
        signal.left[i] = static_cast<Sample>(source.next(amplitude));
        signal.right[i] = static_cast<Sample>(source.next(amplitude));
    }
    return signal;
}

template <typename Sample>
Stereo<Sample> sine(size_t length, double frequency, double sampleRate, double amplitude = 0.5)
{
    Stereo<Sample> signal(length);
    for (size_t i = 0; i < length; ++i)
    {
        // The phase comes from the index instead of a running sum, so rounding errors do not pile
        // up over a long signal.
        const double x = amplitude * std::sin(6.283185307179586 * frequency * i / sampleRate);
        signal.left[i] = static_cast<Sample>(x);
        signal.right[i] = static_cast<Sample>(x);
    }
    return signal;
}

inline FilterEngine engineFor(const ParamStore& store, double sampleRate = 44100.0,
                              double smoothingTime = 5.0)
{
    FilterEngine engine;
    engine.resetEngine(store, sampleRate, smoothingTime);
    return engine;
}

// Every kernel path the engine has, widest first.
inline constexpr KernelPath kAllKernelPaths[] = {KernelPath::avx512, KernelPath::avx2,
                                                 KernelPath::baseline};

// The kernel paths this CPU can run: the baseline always, the wider ones where it has them.
inline std::vector<KernelPath> kernelPaths()
{
    std::vector<KernelPath> paths;
    for (const KernelPath path : kAllKernelPaths)
        if (Steinberg::Vst::kernelPathRuns(path))
            paths.push_back(path);
    return paths;
}

inline FilterEngine engineOn(KernelPath path, const ParamStore& store = ParamStore{},
                             double sampleRate = 44100.0)
{
    FilterEngine engine;
    // Chosen before the reset, so the engine is set up with its path already in place. The path is
    // not checked here; callers take it from kernelPaths().
    engine.kernelPath = path;
    engine.resetEngine(store, sampleRate, 5.0);
    return engine;
}

// Runs input[begin, end) through the engine in blocks of blockSize into output.
inline void process(FilterEngine& engine, Stereo<double>& input, Stereo<double>& output,
                    size_t begin, size_t end, size_t blockSize)
{
    for (size_t i = begin; i < end; i += blockSize)
    {
        // The last block may be short: 100 frames in blocks of 64 run as 64 and 36. A blockSize of
        // zero would never advance the loop.
        const int32_t n = static_cast<int32_t>(std::min(blockSize, end - i));
        engine.processBlock64(input.at(i), output.at(i), 2, n);
    }
}

inline void process(FilterEngine& engine, Stereo<float>& input, Stereo<float>& output, size_t begin,
                    size_t end, size_t blockSize)
{
    for (size_t i = begin; i < end; i += blockSize)
    {
        const int32_t n = static_cast<int32_t>(std::min(blockSize, end - i));
        engine.processBlock32(input.at(i), output.at(i), 2, n);
    }
}

// Takes the input by value because at() writes to the object, which lets callers pass a const
// signal and reuse it.
template <typename Sample>
Stereo<Sample> processed(FilterEngine& engine, Stereo<Sample> input, size_t blockSize = 64)
{
    Stereo<Sample> output(input.size());
    process(engine, input, output, 0, input.size(), blockSize);
    return output;
}

template <typename Sample> double peak(const Stereo<Sample>& signal, size_t begin = 0)
{
    // A NaN sample never replaces the result, because comparisons with NaN are false. The peak
    // alone thus cannot reveal one, which is why the tests pair it with allFinite.
    double result = 0.0;
    for (size_t i = begin; i < signal.size(); ++i)
        result = std::max({result, std::fabs(static_cast<double>(signal.left[i])),
                           std::fabs(static_cast<double>(signal.right[i]))});
    return result;
}

template <typename Sample> bool allFinite(const Stereo<Sample>& signal, size_t begin = 0)
{
    for (size_t i = begin; i < signal.size(); ++i)
        if (!std::isfinite(signal.left[i]) || !std::isfinite(signal.right[i]))
            return false;
    return true;
}

} // namespace kvtest
