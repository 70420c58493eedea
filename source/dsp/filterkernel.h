#pragma once

// The engine's kernel, in two passes:
//
//   1. ahead, in wide vectors: the LFO, the swept frequencies (with the 15 Hz smoother, the one
//      recursive step among them) and from them every frame's filter coefficients, into the
//      engine's coefficient queue (coefficientqueue.h); what a block leaves over serves the next;
//   2. frame by frame: smoothers, crossfade, the four recursions (both filters of both
//      channels side by side in one vector), mix and level.
//
// Both passes compute the per-sample formulas of the engine; pass 1 only rearranges their
// sines, cosines and quotients with identities (noted where they are used), so the results
// agree with the plain formulas up to rounding. Every step is the same for a frame wherever
// the blocks and the runs of pass 1 begin, so the output does not depend on the block sizes.
// Everything here is inlined into the kernel entry points of filterengine.cpp, once per
// instruction set; `Width` is the number of doubles in pass 1's vectors.

#include "dsp/filterengine.h"
#include "dsp/vectormath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace Steinberg
{
namespace Vst
{
namespace kernel
{

using vectormath::load;
using vectormath::store;
using vectormath::Vec2;
using vectormath::Vec4;

// The loops a static throughput model reads (tools/mca): each one's body between markers in the
// assembly, in builds that ask for them; nothing otherwise.
#ifdef KV_MCA_REGIONS
#define KV_MCA_BEGIN(name) asm volatile("# LLVM-MCA-BEGIN " name)
#define KV_MCA_END(name) asm volatile("# LLVM-MCA-END " name)
#else
#define KV_MCA_BEGIN(name)
#define KV_MCA_END(name)
#endif

constexpr int kCapacity = CoefficientQueue::kCapacity;
// Pass 1 runs at least this many frames at once, so that one-frame blocks share its cost.
constexpr int kMinimumRun = 16;

// The values pass 1 computes from; its results stay valid while none of them changes.
inline void sweepKey(const FilterEngine& e, double (&key)[CoefficientQueue::kKeySize])
{
    const double values[] = {e.hzToRad,
                             e.sweepSmoothPole,
                             e.sweepSmoothInput,
                             e.sinHalfPrototypeAngle,
                             e.cosHalfPrototypeAngle,
                             e.centerFrequency,
                             e.sweepDepth,
                             e.sinPhaseOffset,
                             e.cosPhaseOffset,
                             e.lfoIncrement,
                             e.inverseQ,
                             e.protoA1,
                             e.protoA2,
                             e.maxTuningAngle};
    static_assert(sizeof values == sizeof key, "every value pass 1 reads is in the key");
    std::memcpy(key, values, sizeof key);
}

// Whether the queue holds frames for the engine as it stands: the same counter, the same
// smoother state and the same values to compute from.
inline bool queueFollows(const FilterEngine& e)
{
    const CoefficientQueue& q = e.coefficientQueue;
    if (q.next >= q.end || q.firstCounter + q.next != e.lfoCounter ||
        q.kernelPath != static_cast<int>(e.kernelPath))
        return false;
    const double state[4] = {e.channels[0].sweepInput, e.channels[1].sweepInput,
                             e.channels[0].sweepSmoothed, e.channels[1].sweepSmoothed};
    if (std::memcmp(state, q.sweepInput[q.next], sizeof(double) * 2) != 0 ||
        std::memcmp(state + 2, q.sweepSmoothed[q.next], sizeof(double) * 2) != 0)
        return false;
    double key[CoefficientQueue::kKeySize];
    sweepKey(e, key);
    return std::memcmp(key, q.key, sizeof key) == 0;
}

// The LFO's sine and cosine are computed by their formula at every counter that is a multiple
// of kLfoChunk; in between, each vector of frames is the one before turned by as many
// increments. Every frame's value so depends on its counter alone, wherever a run begins.
constexpr int kLfoChunk = 32;

// Pass 1's scratch space.
struct Run
{
    // Raw swept frequencies, Hz, from the start of the LFO chunk the run begins in: frame j of
    // the run at lead + j.
    alignas(64) double left[kLfoChunk + kCapacity];
    alignas(64) double right[kLfoChunk + kCapacity];
    int lead;
};

template <int Width> using Vec = typename vectormath::VecOf<Width>::Type;

// Lanes 2 index and 2 index + 1 of a vector, and two pairs of lanes joined.
template <int Index, typename V> KV_ALWAYS_INLINE Vec2 pair(const V& v)
{
    return __builtin_shufflevector(v, v, 2 * Index, 2 * Index + 1);
}

KV_ALWAYS_INLINE Vec4 join(const Vec2& low, const Vec2& high)
{
    return __builtin_shufflevector(low, high, 0, 1, 2, 3);
}

// Two vectors of n lanes as one of 2n: a's lanes first.
template <typename V, size_t... Lane>
KV_ALWAYS_INLINE auto concatenate(const V& a, const V& b, std::index_sequence<Lane...>)
{
    return __builtin_shufflevector(a, b, Lane...);
}

template <typename V> KV_ALWAYS_INLINE auto concatenate(const V& a, const V& b)
{
    return concatenate(a, b, std::make_index_sequence<2 * sizeof(V) / sizeof(double)>{});
}

// The queue rows of Width/2 frames from their values side by side, (left, right) for each
// frame: the low-pass pair of a row from `lowPass`, the high-pass pair from `highPass`. Vectors of
// eight lanes make two whole rows at a time with one shuffle of both; narrower ones put each pair
// into memory as it lies in its vector, without shuffles.
template <int Width, size_t... Frame>
KV_ALWAYS_INLINE void storePairs(double (*rows)[4], int lane, const Vec<Width>& values,
                                 std::index_sequence<Frame...>)
{
    (store(rows[Frame] + lane, pair<Frame>(values)), ...);
}

template <int Width>
KV_ALWAYS_INLINE void storeRows(double (*rows)[4], const Vec<Width>& lowPass,
                                const Vec<Width>& highPass)
{
    if constexpr (Width == 8)
    {
        store(rows[0], __builtin_shufflevector(lowPass, highPass, 0, 1, 8, 9, 2, 3, 10, 11));
        store(rows[2], __builtin_shufflevector(lowPass, highPass, 4, 5, 12, 13, 6, 7, 14, 15));
    }
    else
    {
        storePairs<Width>(rows, 0, lowPass, std::make_index_sequence<Width / 2>{});
        storePairs<Width>(rows, 2, highPass, std::make_index_sequence<Width / 2>{});
    }
}

// The same for the rows whose low-pass pair is always 0 (b1 and b2: the resonator has no input
// memory); narrower vectors leave those zeros as the queue was made.
template <int Width>
KV_ALWAYS_INLINE void storeHighPassRows(double (*rows)[4], const Vec<Width>& highPass)
{
    if constexpr (Width == 8)
        storeRows<Width>(rows, Vec<Width>{}, highPass);
    else
        storePairs<Width>(rows, 2, highPass, std::make_index_sequence<Width / 2>{});
}

// Raw swept frequencies f = (sin(q) * sweepDepth + 1) * centerFrequency of both channels, with
// the phase of frame j p = lfoIncrement * (lfoCounter + j). At the start of each LFO chunk sin p
// and cos p come from that formula; the vectors after it turn by the angle of Width frames,
//     sin(p + t) = sin p cos t + cos p sin t,   cos(p + t) = cos p cos t - sin p sin t.
// The right channel's sine comes from the left one's sine and cosine the same way:
//     sin(p + phaseOffset) = sin p cos(phaseOffset) + cos p sin(phaseOffset).
template <int Width>
KV_ALWAYS_INLINE void sweptFrequencies(const FilterEngine& e, int frames, Run& run)
{
    static_assert(kLfoChunk % Width == 0, "chunks of whole vectors");
    using V = Vec<Width>;
    V lane;
    for (int i = 0; i < Width; ++i)
        lane[i] = i;
    // The counter may be negative after a rate turned negative.
    run.lead = static_cast<int>(((e.lfoCounter % kLfoChunk) + kLfoChunk) % kLfoChunk);
    const int64_t chunkStart = e.lfoCounter - run.lead;
    Vec2 sinTurn;
    Vec2 cosTurn;
    vectormath::sinCos(Vec2{e.lfoIncrement * Width, 0.0}, sinTurn, cosTurn);

    const int end = run.lead + frames;
    for (int chunk = 0; chunk < end; chunk += kLfoChunk)
    {
        V sinP;
        V cosP;
        vectormath::sinCos<V>(e.lfoIncrement * (static_cast<double>(chunkStart + chunk) + lane),
                              sinP, cosP);
        const int chunkEnd = std::min(chunk + kLfoChunk, end);
        for (int j = chunk;;)
        {
            KV_MCA_BEGIN("lfo");
            const V sinQ = sinP * e.cosPhaseOffset + cosP * e.sinPhaseOffset;
            store(run.left + j, (sinP * e.sweepDepth + 1.0) * e.centerFrequency);
            store(run.right + j, (sinQ * e.sweepDepth + 1.0) * e.centerFrequency);
            j += Width;
            if (j >= chunkEnd)
                break;
            const V turnedSin = sinP * cosTurn[0] + cosP * sinTurn[0];
            cosP = cosP * cosTurn[0] - sinP * sinTurn[0];
            sinP = turnedSin;
            KV_MCA_END("lfo");
        }
    }
}

// The 15 Hz smoothers of both channels, side by side, frame by frame: they turn the swept
// frequencies into tuning angles, and the queue keeps their state before every frame. Their
// chain of one multiply-add per frame runs interleaved with the coefficients' arithmetic.
struct SweepSmoothers
{
    SweepSmoothers(const FilterEngine& e, CoefficientQueue& q)
        : smoothed{e.channels[0].sweepSmoothed, e.channels[1].sweepSmoothed},
          previous{e.channels[0].sweepInput, e.channels[1].sweepInput}, limit{e.maxTuningAngle,
                                                                              e.maxTuningAngle},
          pole(e.sweepSmoothPole), input(e.sweepSmoothInput), hzToRad(e.hzToRad), queue(q)
    {
        store(q.sweepInput[0], previous);
        store(q.sweepSmoothed[0], smoothed);
    }

    // Frame j's tuning angles w, left and right.
    Vec2 step(const Run& run, int j)
    {
        const Vec2 f = {run.left[run.lead + j], run.right[run.lead + j]};
        smoothed = pole * smoothed + input * (previous + f);
        previous = f;
        store(queue.sweepInput[j + 1], previous);
        store(queue.sweepSmoothed[j + 1], smoothed);
        const Vec2 w = smoothed * hzToRad;
        return limit < w ? limit : w; // std::min(w, maxTuningAngle)
    }

    // The angles of frames j to j + Width / 2 - 1, side by side.
    template <int Width> Vec<Width> angles(const Run& run, int j)
    {
        if constexpr (Width == 2)
            return step(run, j);
        else
        {
            const Vec<Width / 2> first = angles<Width / 2>(run, j);
            return concatenate(first, angles<Width / 2>(run, j + Width / 4));
        }
    }

    Vec2 smoothed; // Hz
    Vec2 previous; // Hz, the raw swept frequencies of the frame before
    const Vec2 limit;
    const double pole;
    const double input;
    const double hzToRad;
    CoefficientQueue& queue;
};

// Both filters' coefficients for every tuning angle w, into the queue's rows; see resonator.h
// for the filters.
template <int Width>
KV_ALWAYS_INLINE void filterCoefficients(const FilterEngine& e, int frames, const Run& run,
                                         CoefficientQueue& q)
{
    using V = Vec<Width>;
    const double gainSum = e.protoA1 + 1.0 + e.protoA2;
    SweepSmoothers smoothers(e, q);
    for (int j = 0; j < frames; j += Width / 2)
    {
        KV_MCA_BEGIN("coefficients");
        const V w = smoothers.angles<Width>(run, j);
        // w lies in [0, maxTuningAngle], so w / 2 in [0, pi/2] and inverseQ w in [0, pi).
        V sinHalf;
        V cosHalf;
        vectormath::sinCosQuarterTurn<V>(0.5 * w, sinHalf, cosHalf);
        const V s = vectormath::sinHalfTurn<V>(e.inverseQ * w);

        // High-pass. alpha = cos((w + h) / 2) / cos((h - w) / 2) with h = prototypeAngle, each
        // cosine expanded by the angle-sum formula around the constant half angle h / 2:
        // alpha = n / d.
        // With k = 1 / ((alpha protoA2 + protoA1) alpha + 1) = d^2 / m, where
        // m = (n protoA2 + d protoA1) n + d^2, every coefficient is a polynomial in n and d
        // over m.
        const V cosTerm = cosHalf * e.cosHalfPrototypeAngle;
        const V sinTerm = sinHalf * e.sinHalfPrototypeAngle;
        const V n = cosTerm - sinTerm;
        const V d = cosTerm + sinTerm;
        const V nn = n * n;
        const V nd = n * d;
        const V dd = d * d;
        const V m = (n * e.protoA2 + d * e.protoA1) * n + dd;

        // One division for both filters: 1 / m and 1 / (1 + s) from 1 / (m (1 + s)).
        const V onePlusS = 1.0 + s;
        const V shared = 1.0 / (m * onePlusS);
        const V overM = shared * onePlusS;
        const V overOnePlusS = shared * m;

        // Low-pass. With r = (1 - s) / (1 + s), r + 1 = 2 / (1 + s), so
        // c = cos(w) * -4 * r / (r + 1) = -2 cos(w) (1 - s), and cos w = 1 - 2 sin^2(w/2).
        const V cosW = 1.0 - 2.0 * sinHalf * sinHalf;
        const V r = (1.0 - s) * overOnePlusS;
        const V c = -2.0 * cosW * (1.0 - s);
        const V g = 2.0 * overOnePlusS + c;

        const V b0 = gainSum * dd * overM;
        const V b1 = -2.0 * gainSum * nd * overM;
        const V b2 = gainSum * nn * overM;
        const V a1 = -(nd * (2.0 * e.protoA2 + 2.0) + (nn + dd) * e.protoA1) * overM;
        const V a2 = (nn + nd * e.protoA1 + e.protoA2 * dd) * overM;

        storeRows<Width>(q.b0 + j, g, b0);
        storeHighPassRows<Width>(q.b1 + j, b1);
        storeHighPassRows<Width>(q.b2 + j, b2);
        storeRows<Width>(q.a1 + j, c, a1);
        storeRows<Width>(q.a2 + j, r, a2);
        KV_MCA_END("coefficients");
    }
}

// Pass 1: fills the queue with the coefficients of the next `frames` frames (at least
// kMinimumRun, whole vectors, at most the queue's capacity).
template <int Width> KV_ALWAYS_INLINE void fillQueue(FilterEngine& e, int frames)
{
    constexpr int kStep = Width; // the LFO's vectors hold Width frames
    const int run =
        std::min(kCapacity, (std::max(frames, kMinimumRun) + kStep - 1) / kStep * kStep);
    CoefficientQueue& q = e.coefficientQueue;
    Run scratch;
    sweptFrequencies<Width>(e, run, scratch);
    filterCoefficients<Width>(e, run, scratch, q);
    q.next = 0;
    q.end = run;
    q.firstCounter = e.lfoCounter;
    q.kernelPath = static_cast<int>(e.kernelPath);
    sweepKey(e, q.key);
}

// Pass 2 holds the four recursions (left low-pass, right low-pass, left high-pass, right
// high-pass) side by side: in one Vec4 where the CPU has four-lane registers, in two Vec2
// (low-pass, high-pass) where it has two. Both forms compute every lane alike.
struct SplitQuad
{
    Vec2 lowPass;
    Vec2 highPass;
};

KV_ALWAYS_INLINE SplitQuad operator+(const SplitQuad& a, const SplitQuad& b)
{
    return {a.lowPass + b.lowPass, a.highPass + b.highPass};
}

KV_ALWAYS_INLINE SplitQuad operator-(const SplitQuad& a, const SplitQuad& b)
{
    return {a.lowPass - b.lowPass, a.highPass - b.highPass};
}

KV_ALWAYS_INLINE SplitQuad operator*(const SplitQuad& a, const SplitQuad& b)
{
    return {a.lowPass * b.lowPass, a.highPass * b.highPass};
}

template <typename Quad> struct QuadOps;

using Mask2 = vectormath::MaskOf<Vec2>;

// Per channel: whether its sample u is audio the filters take (kMaxInput; NaN fails).
KV_ALWAYS_INLINE Mask2 admitted(const Vec2& u)
{
    return vectormath::abs(u) <= kMaxInput;
}

// Per channel: whether its filter memories stay within what audio reaches (kMaxFilterMemory;
// NaN fails).
KV_ALWAYS_INLINE Mask2 bounded(const Vec2& lowPass, const Vec2& highPass)
{
    return vectormath::abs(lowPass) + vectormath::abs(highPass) <= kMaxFilterMemory;
}

KV_ALWAYS_INLINE bool both(const Mask2& m)
{
    return (m[0] & m[1]) != 0;
}

// Filter memories at most this large in every lane keep both filters' sum of a channel within
// kMaxFilterMemory.
constexpr double kMaxLaneMemory = 0.5 * kMaxFilterMemory;

template <> struct QuadOps<Vec4>
{
    static Vec4 load(const double* p) { return vectormath::load<Vec4>(p); }
    static Vec4 of(const Vec2& lowPass, const Vec2& highPass) { return join(lowPass, highPass); }
    static Vec2 lowPass(const Vec4& q) { return pair<0>(q); }
    static Vec2 highPass(const Vec4& q) { return pair<1>(q); }

    // Lane by lane: within kMaxLaneMemory (NaN is not).
    using Mask = vectormath::MaskOf<Vec4>;
    static Mask bounded(const Vec4& y) { return vectormath::abs(y) <= kMaxLaneMemory; }
    static bool all(const Mask& m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }
};

template <> struct QuadOps<SplitQuad>
{
    static SplitQuad load(const double* p)
    {
        return {vectormath::load<Vec2>(p), vectormath::load<Vec2>(p + 2)};
    }
    static SplitQuad of(const Vec2& lowPass, const Vec2& highPass) { return {lowPass, highPass}; }
    static Vec2 lowPass(const SplitQuad& q) { return q.lowPass; }
    static Vec2 highPass(const SplitQuad& q) { return q.highPass; }

    // Per channel, as the guarded loop tests it: the halves are at hand here.
    using Mask = Mask2;
    static Mask bounded(const SplitQuad& y) { return kernel::bounded(y.lowPass, y.highPass); }
    static bool all(const Mask& m) { return both(m); }
};

// The four recursions of the filters as they stand in the engine's channel records.
template <typename Quad> struct Recursions
{
    using Ops = QuadOps<Quad>;
    Quad x1; // the inputs (the low-pass lanes carry them without using them)
    Quad x2;
    Quad y1;
    Quad y2;

    explicit Recursions(const FilterEngine& e)
    {
        const ChannelState& l = e.channels[0];
        const ChannelState& r = e.channels[1];
        const Vec2 hx1 = {l.highPassX1, r.highPassX1};
        const Vec2 hx2 = {l.highPassX2, r.highPassX2};
        x1 = Ops::of(hx1, hx1);
        x2 = Ops::of(hx2, hx2);
        y1 = Ops::of(Vec2{l.lowPassY1, r.lowPassY1}, Vec2{l.highPassY1, r.highPassY1});
        y2 = Ops::of(Vec2{l.lowPassY2, r.lowPassY2}, Vec2{l.highPassY2, r.highPassY2});
    }

    void storeTo(FilterEngine& e) const
    {
        const Vec2 hx1 = Ops::highPass(x1);
        const Vec2 hx2 = Ops::highPass(x2);
        const Vec2 ly1 = Ops::lowPass(y1);
        const Vec2 ly2 = Ops::lowPass(y2);
        const Vec2 hy1 = Ops::highPass(y1);
        const Vec2 hy2 = Ops::highPass(y2);
        for (int c = 0; c < 2; ++c)
        {
            ChannelState& s = e.channels[c];
            s.highPassX1 = hx1[c];
            s.highPassX2 = hx2[c];
            s.lowPassY1 = ly1[c];
            s.lowPassY2 = ly2[c];
            s.highPassY1 = hy1[c];
            s.highPassY2 = hy2[c];
        }
    }

    // Silences the filters of the channels whose lane of `keep` is false.
    template <typename Mask> void clearChannels(const Mask& keep)
    {
        x1 = cleared(x1, keep);
        x2 = cleared(x2, keep);
        y1 = cleared(y1, keep);
        y2 = cleared(y2, keep);
    }

    template <typename Mask> static Quad cleared(const Quad& memory, const Mask& keep)
    {
        const Vec2 zero = {0.0, 0.0};
        return Ops::of(keep ? Ops::lowPass(memory) : zero, keep ? Ops::highPass(memory) : zero);
    }
};

// Pass 2's running values, taken from the engine and written back to it after a run.
template <typename Quad> struct FrameState
{
    explicit FrameState(const FilterEngine& e)
        : filters(e), gainAndMix{e.smoothedGain, e.smoothedMix}, lowPassWeight(e.lowPassWeight),
          highPassWeight(e.highPassWeight), crossfading(e.crossfadeActive)
    {
    }

    void storeTo(FilterEngine& e) const
    {
        filters.storeTo(e);
        e.smoothedGain = gainAndMix[0];
        e.smoothedMix = gainAndMix[1];
        e.lowPassWeight = lowPassWeight;
        e.highPassWeight = highPassWeight;
        e.crossfadeActive = crossfading;
    }

    Recursions<Quad> filters;
    Vec2 gainAndMix;
    double lowPassWeight;
    double highPassWeight;
    bool crossfading;
};

// Whether every sample of both channels is audio the filters take: within kMaxInput (NaN is
// not). Each x is compared as it is: |x| <= kMaxInput exactly when |x + 1e-18| <= kMaxInput.
// The comparison runs on the bits: without its sign bit, a float's pattern read as an integer
// orders like its magnitude, and every NaN lies above infinity. So the largest pattern of the
// run decides, and the vectors need no masks (which AVX-512 keeps outside the vector registers).
template <int Bytes, typename Sample>
KV_ALWAYS_INLINE bool allAdmitted(const Sample* in0, const Sample* in1, int frames)
{
    using Bits = std::conditional_t<sizeof(Sample) == 4, int32_t, int64_t>;
    typedef Bits Vector __attribute__((vector_size(Bytes)));
    constexpr int kLanes = sizeof(Vector) / sizeof(Bits);
    constexpr Bits kMagnitude = std::numeric_limits<Bits>::max(); // all but the sign bit
    const Sample limit = static_cast<Sample>(kMaxInput);
    Bits limitBits;
    std::memcpy(&limitBits, &limit, sizeof limitBits);

    Vector largest = {};
    int j = 0;
    for (; j + kLanes <= frames; j += kLanes)
    {
        Vector a;
        Vector b;
        std::memcpy(&a, in0 + j, sizeof a);
        std::memcpy(&b, in1 + j, sizeof b);
        a &= kMagnitude;
        b &= kMagnitude;
        largest = a > largest ? a : largest;
        largest = b > largest ? b : largest;
    }
    Bits all = 0;
    for (int i = 0; i < kLanes; ++i)
        all = std::max(all, largest[i]);
    for (; j < frames; ++j)
    {
        Bits a;
        Bits b;
        std::memcpy(&a, in0 + j, sizeof a);
        std::memcpy(&b, in1 + j, sizeof b);
        all = std::max({all, a & kMagnitude, b & kMagnitude});
    }
    return all <= limitBits;
}

// The per-sample loop over `frames` frames from the queue's next row. Guarded, it applies the
// limits sample by sample: a channel's sample beyond kMaxInput plays as silence, and a channel
// whose memories leave kMaxFilterMemory loses that sample's filter output; either starts the
// channel's filters afresh. Unguarded, for input that allAdmitted, it only answers whether every
// memory stayed within kMaxLaneMemory, in which case the guarded loop would have computed the
// same.
template <typename Quad, bool Guarded, typename Sample>
KV_ALWAYS_INLINE bool runFrames(const FilterEngine& e, FrameState<Quad>& s, const Sample* in0,
                                const Sample* in1, Sample* out0, Sample* out1, int frames)
{
    using Ops = QuadOps<Quad>;
    const CoefficientQueue& q = e.coefficientQueue;
    Recursions<Quad>& f = s.filters;
    const Vec2 gainAndMixTarget = {e.gainTarget, e.mixTarget};
    const double step = e.crossfadeToHighPass ? -e.crossfadeStep : e.crossfadeStep;
    const Vec2 zero = {0.0, 0.0};
    const Quad zeros = Ops::of(zero, zero);
    typename Ops::Mask within = Ops::bounded(zeros); // all lanes true

    const int first = q.next;
    for (int j = 0; j < frames; ++j)
    {
        KV_MCA_BEGIN("frames");
        const int row = first + j;
        // Both inputs are read before either output is written: in-place buffers work.
        Vec2 u = {static_cast<double>(in0[j]) + 1e-18, static_cast<double>(in1[j]) + 1e-18};
        if constexpr (Guarded)
        {
            const Mask2 audio = admitted(u);
            if (!both(audio))
            {
                f.clearChannels(audio);
                u = audio ? u : zero;
            }
        }

        s.gainAndMix = e.smoothPole * s.gainAndMix + e.smoothInput * gainAndMixTarget;
        const double gain = s.gainAndMix[0];
        const double mix = s.gainAndMix[1];
        const double dry = 1.0 - mix;

        if (__builtin_expect(s.crossfading, false)) // a few milliseconds after a change
        {
            s.lowPassWeight += step;
            s.highPassWeight = std::fabs(1.0 - s.lowPassWeight);
            // highPassWeight keeps its overshoot: the low-pass weight alone snaps to its end.
            if (s.lowPassWeight < 0.0 || s.lowPassWeight > 1.0)
            {
                s.lowPassWeight = std::trunc(s.lowPassWeight + 0.5);
                s.crossfading = false;
            }
        }

        // The terms ordered so that only the last step waits for the previous output.
        const Quad x = Ops::of(u, u);
        const Quad y = (Ops::load(q.b0[row]) * x + Ops::load(q.b1[row]) * f.x1 +
                        Ops::load(q.b2[row]) * f.x2 - Ops::load(q.a2[row]) * f.y2) -
                       Ops::load(q.a1[row]) * f.y1;
        f.x2 = f.x1;
        f.x1 = x;
        f.y2 = f.y1;
        f.y1 = y;
        Vec2 lowPass = Ops::lowPass(y);
        Vec2 highPass = Ops::highPass(y);
        if constexpr (Guarded)
        {
            const Mask2 kept = bounded(lowPass, highPass);
            if (!both(kept))
            {
                f.clearChannels(kept);
                lowPass = kept ? lowPass : zero;
                highPass = kept ? highPass : zero;
            }
        }
        else
            within &= Ops::bounded(y);

        const Vec2 wet = s.highPassWeight * highPass + s.lowPassWeight * lowPass;
        const Vec2 out = gain * (wet * mix + dry * u);
        out0[j] = static_cast<Sample>(out[0]);
        out1[j] = static_cast<Sample>(out[1]);
        KV_MCA_END("frames");
    }
    return Ops::all(within);
}

// Pass 2 for `frames` frames (at most the queue's capacity). Audio within the limits never
// meets them, so a run whose input is all admitted goes without the guard first and, should any
// memory have passed its limit, again with it from the same start (in-place input is kept for
// that); other input goes with the guard at once.
template <int Width, typename Quad, typename Sample>
KV_ALWAYS_INLINE void filterFrames(FilterEngine& e, const Sample* in0, const Sample* in1,
                                   Sample* out0, Sample* out1, int frames)
{
    Sample kept[2][kCapacity];
    if (out0 == in0 || out0 == in1 || out1 == in0 || out1 == in1)
    {
        std::memcpy(kept[0], in0, sizeof(Sample) * static_cast<size_t>(frames));
        std::memcpy(kept[1], in1, sizeof(Sample) * static_cast<size_t>(frames));
        in0 = kept[0];
        in1 = kept[1];
    }
    FrameState<Quad> state(e);
    if (!allAdmitted<sizeof(Vec<Width>)>(in0, in1, frames) ||
        !runFrames<Quad, false>(e, state, in0, in1, out0, out1, frames))
    {
        state = FrameState<Quad>(e);
        runFrames<Quad, true>(e, state, in0, in1, out0, out1, frames);
    }
    state.storeTo(e);

    CoefficientQueue& q = e.coefficientQueue;
    q.next += frames;
    for (int c = 0; c < 2; ++c)
    {
        e.channels[c].sweepInput = q.sweepInput[q.next][c];
        e.channels[c].sweepSmoothed = q.sweepSmoothed[q.next][c];
    }
    e.lfoCounter += frames;
}

// Width: doubles in pass 1's vectors; Quad: pass 2's form of four lanes.
template <int Width, typename Quad, typename Sample>
KV_ALWAYS_INLINE void processFrames(FilterEngine& e, Sample* const* inputs, Sample* const* outputs,
                                    int32_t numSamples)
{
    for (int32_t done = 0; done < numSamples;)
    {
        const int wanted = static_cast<int>(std::min<int32_t>(kCapacity, numSamples - done));
        if (!queueFollows(e))
            fillQueue<Width>(e, wanted);
        const CoefficientQueue& q = e.coefficientQueue;
        const int frames = std::min(wanted, q.end - q.next);
        filterFrames<Width, Quad>(e, inputs[0] + done, inputs[1] + done, outputs[0] + done,
                                  outputs[1] + done, frames);
        done += frames;
    }
}

} // namespace kernel
} // namespace Vst
} // namespace Steinberg
