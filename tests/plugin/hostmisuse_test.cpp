// What hosts did to the plug-in, one named case each, through the built bundle: calls a host
// should not make or values it should not send, and what the plug-in must do all the same.

#include "audioblock.h"
#include "hostblocks.h"
#include "hostedprocessor.h"
#include "loadedbundle.h"
#include "memorystreams.h"
#include "parameterchanges.h"
#include "plugids.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::HostedProcessor;
using kvtest::kControllerCid;
using kvtest::kProcessorCid;
using kvtest::streamOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Noise of amplitude 1 through any setting stays far below this.
constexpr double kBounded = 100.0;

// Deterministic noise in [-1, 1].
struct Noise
{
    // Moves the generator on by one step and returns the new state as a sample.
    double next()
    {
        // A linear congruential step; the unsigned multiplication wraps modulo 2^64 by design.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Reading the state as signed and dividing by 2^63 maps it to -1 to 1. The upper end can
        // be reached, as the largest int64 rounds up to 2^63 when it becomes a double.
        return static_cast<double>(static_cast<int64_t>(state)) / 9223372036854775808.0;
    }
    // The fixed start value makes every new Noise deliver the same sequence, so a failure can be
    // repeated.
    uint64_t state = 1;
};

// Runs `frames` of noise (or of `level` when given) through the processor in blocks of
// `blockSize` and answers the largest output magnitude; non-finite output answers infinity.
template <typename Sample>
double runNoise(IAudioProcessor* processor, int64_t frames, int32 blockSize = 256,
                kvhost::ParameterChanges* changes = nullptr, Noise* source = nullptr,
                double scale = 1.0)
{
    // Without `source` each call starts the same sequence anew. Callers that make several runs in
    // a row pass their own, so that the signal goes on where it stopped.
    Noise own;
    Noise& noise = source ? *source : own;
    kvhost::AudioBlock<Sample> block(blockSize);
    block.data.inputParameterChanges = changes;
    double largest = 0.0;
    // Works in whole blocks, so `frames` is rounded up: 2205 frames in blocks of 256 become 9
    // blocks, or 2304 frames.
    for (int64_t done = 0; done < frames; done += blockSize)
    {
        for (auto& channel : block.in)
            for (auto& v : channel)
                v = static_cast<Sample>(scale * noise.next());
        // The same change list, if any, is attached to the block on every pass, so its changes
        // arrive again with each call.
        processor->process(block.data);
        for (const auto& channel : block.out)
            for (Sample v : channel)
            {
                // Checked before std::max, which would drop a NaN because every comparison with it
                // is false. The infinity returned fails any EXPECT_LT of the caller.
                if (!std::isfinite(static_cast<double>(v)))
                    return std::numeric_limits<double>::infinity();
                largest = std::max(largest, std::fabs(static_cast<double>(v)));
            }
    }
    return largest;
}

// Sends all values, normalized from 0 to 1, to the processor as one set of changes before a case
// runs its audio.
void setParameters(IAudioProcessor* processor,
                   std::initializer_list<std::pair<ParamID, double>> values)
{
    kvhost::ParameterChanges changes;
    for (const auto& [id, value] : values)
        changes.add(id, value);
    kvtest::processChangesOnly(*processor, changes);
}

// A controller from the bundle, initialized, released at the end.
struct HostedController
{
    explicit HostedController(const kvhost::PluginModule& module)
        : controller(module.create<IEditController>(kControllerCid))
    {
        // A failed create leaves the pointer null. Constructor and destructor allow for that, but
        // a case that uses `->` needs a controller.
        if (controller)
            controller->initialize(&host);
    }
    ~HostedController()
    {
        if (!controller)
            return;
        controller->terminate();
        controller->release();
    }
    // Lets the cases call the controller's interface as if they held the plain pointer.
    IEditController* operator->() const { return controller; }

    IEditController* controller;
    // The destructor body terminates the controller before this member is destroyed, so the host
    // context outlives its use.
    HostApplication host;
};

// ---- The cases ------------------------------------------------------------------------------

void unpairedSurrogatesInTextAreRefusedWithoutAnException(const kvhost::PluginModule& module)
{
    HostedController controller(module);
    // The texts are a lone low surrogate, a lone high one, and a number followed by a lone low
    // one. None can be converted to valid UTF-8.
    for (ParamID id = 0; id < 9; ++id)
        for (const char16_t* typed : {u"\xDC00", u"\xD800", u"12\xDC00"})
        {
            SCOPED_TRACE(id);
            ParamValue value = 0.25;
            tresult answer = kResultOk;
            // The call has to answer with a result code, since an exception must not cross the
            // plug-in interface into the host.
            EXPECT_NO_THROW(
                answer = controller->getParamValueByString(id, const_cast<TChar*>(typed), value));
            // True for the two texts that start with a surrogate. What "12" gives depends on the
            // parameter, so that text is checked only for exceptions here and for Depth below.
            if (typed[0] > 0x7F)
            {
                EXPECT_EQ(answer, kResultFalse);
                EXPECT_EQ(value, 0.25);
            }
        }
    // The leading number before the malformed text still counts.
    ParamValue depth = 0.0;
    // Depth is typed in percent, so the leading 12 becomes 0.12.
    EXPECT_EQ(controller->getParamValueByString(kDepthId, const_cast<TChar*>(u"12\xDC00"), depth),
              kResultOk);
    EXPECT_DOUBLE_EQ(depth, 0.12);

    // A text message with malformed UTF-16, to either side.
    HostedProcessor hosted(module);
    // Index 0 is the processor's side, index 1 the controller's.
    IConnectionPoint* points[2] = {};
    hosted.component->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&points[0]));
    controller->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&points[1]));
    // `owned` takes over the reference that `new` creates without adding another, so the message
    // is freed at the end of the case.
    auto message = owned(new HostMessage);
    // The SDK's component base class recognizes this id and converts the "Text" attribute from
    // UTF-16, which is where the malformed text is met.
    message->setMessageID("TextMessage");
    message->getAttributes()->setString("Text", u"\xDC00 broken");
    for (IConnectionPoint* point : points)
    {
        // Also covers the two queryInterface calls above, whose results are not looked at: a side
        // without the interface leaves its pointer null.
        ASSERT_NE(point, nullptr);
        EXPECT_NO_THROW(point->notify(message));
        point->release();
    }
}

// Runs noise at full Depth and the lowest Frequency, where the filter's frequency is smallest in
// relation to the sample rate, and checks that the output stays bounded.
void sweepStaysBoundedAtTheHighestRates(const kvhost::PluginModule& module)
{
    struct Case
    {
        double sampleRate;
        double qFactor;
        int32 sampleSize;
    };
    for (const Case c : {Case{768000.0, 0.5, kSample64}, Case{768000.0, 0.8, kSample32},
                         Case{705600.0, 0.5, kSample32}})
    {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, Q " << c.qFactor);
        HostedProcessor hosted(module, c.sampleSize, c.sampleRate);
        ASSERT_TRUE(hosted.ok);
        setParameters(hosted.processor,
                      {{kFrequencyId, 0.0}, {kDepthId, 1.0}, {kQFactorId, c.qFactor}});
        // Two seconds of sound whatever the rate: 1,536,000 frames at 768 kHz.
        const int64_t frames = static_cast<int64_t>(c.sampleRate * 2.0);
        // The template's sample type must agree with the sample size given to HostedProcessor.
        const double peak = c.sampleSize == kSample32 ? runNoise<float>(hosted.processor, frames)
                                                      : runNoise<double>(hosted.processor, frames);
        EXPECT_LT(peak, kBounded);
    }
}

void ratesOutsideTheRangeAreRefused(const kvhost::PluginModule& module)
{
    HostedProcessor hosted(module);
    ASSERT_TRUE(hosted.ok);
    // 7999 and 768001 lie just outside the limits; the others are far off. None may be accepted or
    // silently moved to a limit.
    for (const double rate : {1.0, 100.0, 7999.0, 768001.0, 3072000.0, 1e7})
    {
        ProcessSetup setup{kRealtime, kSample32, 512, rate};
        EXPECT_EQ(hosted.processor->setupProcessing(setup), kResultFalse) << rate;
    }
    // Both limits themselves belong to the range.
    for (const double rate : {8000.0, 768000.0})
    {
        ProcessSetup setup{kRealtime, kSample32, 512, rate};
        EXPECT_EQ(hosted.processor->setupProcessing(setup), kResultOk) << rate;
    }

    // The lowest rate with a change in every one-sample block: each re-arms the crossfade.
    HostedProcessor lowest(module, kSample32, 8000.0);
    ASSERT_TRUE(lowest.ok);
    setParameters(lowest.processor, {{kHighPassId, 1.0}, {kQFactorId, 1.0}});
    kvhost::ParameterChanges level;
    level.add(kLevelId, 1.0);
    // 8000 blocks of one sample make one second, and `level` is sent again with each. Level 1.0 is
    // +12 dB, about four times the amplitude, which still leaves much room below the bound.
    EXPECT_LT(runNoise<float>(lowest.processor, 8000, 1, &level), kBounded);
}

// Compares two instances that differ only in one refused setupProcessing call; their outputs must
// be identical.
void refusedSetupChangesNothing(const kvhost::PluginModule& module)
{
    HostedProcessor refused(module);
    HostedProcessor untouched(module);
    ASSERT_TRUE(refused.ok && untouched.ok);
    // Only the sample size 7 is invalid. The 8000 Hz beside it would be accepted on its own, so a
    // processor that stored the rate before it checked the size would now sound different.
    ProcessSetup odd{kRealtime, 7, 256, 8000.0};
    EXPECT_EQ(refused.processor->setupProcessing(odd), kResultFalse);
    // Both instances get this call, so that the refused setup remains the only difference between
    // them.
    refused.component->setActive(true);
    untouched.component->setActive(true);
    // The same output as an instance that never saw the refused call: the same rate.
    kvhost::AudioBlock<float> a(4096);
    kvhost::AudioBlock<float> b(4096);
    Noise noise;
    // One noise value goes to both blocks at each position, so the inputs are equal sample for
    // sample.
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < a.in[c].size(); ++i)
            a.in[c][i] = b.in[c][i] = static_cast<float>(noise.next());
    refused.processor->process(a.data);
    untouched.processor->process(b.data);
    // Equal to the last bit, without a tolerance: the same code on the same input from the same
    // state has to give the same samples.
    EXPECT_EQ(a.out[0], b.out[0]);
    EXPECT_EQ(a.out[1], b.out[1]);
}

// Loads a record into a processor that is already active, then activates it again with no
// deactivation between. Neither step may bring the earlier values back.
void stateSetBetweenTwoActivationsIsKept(const kvhost::PluginModule& module)
{
    HostedProcessor source(module);
    ASSERT_TRUE(source.ok);
    // Two values away from their defaults, one a double and one a switch, so that both kinds of
    // field are covered.
    setParameters(source.processor, {{kDepthId, 0.125}, {kHighPassId, 1.0}});
    const std::vector<uint8_t> recordB = kvtest::stateOf(*source.component);

    HostedProcessor hosted(module);
    ASSERT_TRUE(hosted.ok);
    const std::vector<uint8_t> before = kvtest::stateOf(*hosted.component);
    // If the two records were equal, the comparisons below would pass even if `setState` did
    // nothing.
    ASSERT_NE(before, recordB);
    ASSERT_EQ(hosted.component->setState(streamOf(recordB)), kResultOk);
    ASSERT_EQ(hosted.component->setActive(true), kResultOk);
    EXPECT_EQ(kvtest::stateOf(*hosted.component), recordB);
    hosted.component->setActive(false);
    // Deactivation must not put older values back either.
    EXPECT_EQ(kvtest::stateOf(*hosted.component), recordB);
}

// Sends NaN in by both ways that set the controller's values: directly, and through the
// processor's record.
void controllerNeverHoldsANaN(const kvhost::PluginModule& module)
{
    HostedController controller(module);
    for (ParamID id = 0; id < 9; ++id)
    {
        // A valid value first, so that the 0.0 expected below cannot be left over from a parameter
        // whose default is 0.
        controller->setParamNormalized(id, 0.75);
        controller->setParamNormalized(id, kNaN);
        EXPECT_EQ(controller->getParamNormalized(id), 0.0) << id;
    }

    HostedProcessor hosted(module);
    std::vector<uint8_t> record = kvtest::stateOf(*hosted.component);
    // Overwrites the seven doubles at 8, 16 and so on up to 56. The 8 bytes before them and the
    // two switches after them stay as they were.
    for (size_t offset = 8; offset <= 56; offset += 8)
        std::memcpy(record.data() + offset, &kNaN, 8);
    // The record is still accepted as a whole; only the values that are not numbers are replaced.
    ASSERT_EQ(controller->setComponentState(streamOf(record)), kResultOk);
    // Ids 0 to 6 are the parameters stored as doubles; 7 and 8 are the int32 switches.
    for (ParamID id = 0; id < 7; ++id)
        EXPECT_EQ(controller->getParamNormalized(id), 0.0) << id;
}

void switchTextRoundTripsAndConversionsStayInRange(const kvhost::PluginModule& module)
{
    HostedController controller(module);
    struct Typed
    {
        const char* text; // ASCII, typed as UTF-16
        tresult answer;
        double value;
    };
    // A switch reads only on, off, 1 and 0, in any mixture of case. Everything else is refused and
    // leaves the 0.5 it started with: 0.3 is not rounded, and "Onward" does not count as "On",
    // although Depth above accepts a number with other text behind it.
    const Typed typed[] = {
        {"On", kResultOk, 1.0},     {"off", kResultOk, 0.0},       {"ON", kResultOk, 1.0},
        {"1", kResultOk, 1.0},      {"0", kResultOk, 0.0},         {"nan", kResultFalse, 0.5},
        {"inf", kResultFalse, 0.5}, {"5", kResultFalse, 0.5},      {"-1", kResultFalse, 0.5},
        {"0.3", kResultFalse, 0.5}, {"Onward", kResultFalse, 0.5}, {"", kResultFalse, 0.5}};
    for (ParamID id : {kHighPassId, kBypassId})
        for (const Typed& t : typed)
        {
            SCOPED_TRACE(testing::Message() << id << " '" << t.text << "'");
            // Widens each char to one UTF-16 unit, which is correct only because the texts are
            // ASCII.
            std::u16string text(t.text, t.text + std::strlen(t.text));
            ParamValue value = 0.5;
            EXPECT_EQ(controller->getParamValueByString(id, text.data(), value), t.answer);
            EXPECT_EQ(value, t.value);
        }
    // What the switch shows reads back as the same value.
    for (ParamID id : {kHighPassId, kBypassId})
        for (double v : {0.0, 1.0})
        {
            String128 shown{};
            // Takes the text from the controller itself, so the wording shown and the wording read
            // cannot drift apart.
            ASSERT_EQ(controller->getParamStringByValue(id, v, shown), kResultOk);
            ParamValue back = -1.0;
            ASSERT_EQ(controller->getParamValueByString(id, shown, back), kResultOk);
            EXPECT_EQ(back, v);
        }

    const double inf = std::numeric_limits<double>::infinity();
    // Goes one id beyond the last parameter: an unknown id must answer with a finite value in
    // range too.
    for (ParamID id = 0; id < 10; ++id)
        for (double v : {-inf, -1e300, -2.0, 2.0, 1e300, inf, kNaN})
        {
            SCOPED_TRACE(testing::Message() << id << " @ " << v);
            const double normalized = controller->plainParamToNormalized(id, v);
            // Both comparisons are false for NaN, so this refuses NaN as well as values out of
            // range.
            EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << normalized;
            const double plain = controller->normalizedParamToPlain(id, v);
            EXPECT_TRUE(std::isfinite(plain)) << plain;
            // Id 9 has no parameter and so no range to compare with. For the others the ends are
            // whatever 0.0 and 1.0 convert to.
            if (id < 9)
            {
                EXPECT_GE(plain, controller->normalizedParamToPlain(id, 0.0));
                EXPECT_LE(plain, controller->normalizedParamToPlain(id, 1.0));
            }
        }
}

// Tells whether every output sample was overwritten, by looking for the value the buffers were
// filled with. `stale` must therefore be a value that processing would not produce here.
template <typename Sample> bool allWritten(const kvhost::AudioBlock<Sample>& block, Sample stale)
{
    for (const auto& channel : block.out)
        if (std::find(channel.begin(), channel.end(), stale) != channel.end())
            return false;
    return true;
}

// Fills the outputs with a marker, spoils one part of the block, and checks that no marker remains
// and that the silence flags tell the host the truth.
void everyOutputChannelIsWritten(const kvhost::PluginModule& module)
{
    HostedProcessor hosted(module);
    ASSERT_TRUE(hosted.ok);
    constexpr float kStale = 7.0f;
    struct Case
    {
        const char* name;
        // Alters the freshly built block just before the call; each case breaks a single thing.
        std::function<void(kvhost::AudioBlock<float>&)> spoil;
        // The expected flags, one bit per output channel: 0x3 marks channels 0 and 1 as silent.
        uint64 silenceFlags;
    };
    const Case cases[] = {
        {"no input bus", [](auto& b) { b.data.numInputs = 0; }, 0x3},
        {"mono input", [](auto& b) { b.inBus.numChannels = 1; }, 0x3},
        {"null input channel", [](auto& b) { b.inPtr[1] = nullptr; }, 0x3},
        {"null input array", [](auto& b) { b.inBus.channelBuffers32 = nullptr; }, 0x3},
        {"null output channel", [](auto& b) { b.outPtr[1] = nullptr; }, 0x3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because `spoil` changes the block's pointers and counts.
        kvhost::AudioBlock<float> block(64);
        for (auto& channel : block.out)
            channel.assign(channel.size(), kStale);
        c.spoil(block);
        // Cleared first, so that any bit found afterwards was set by `process`.
        block.outBus.silenceFlags = 0;
        hosted.processor->process(block.data);
        // With a null pointer for channel 1 its buffer cannot be written and keeps the marker, so
        // only channel 0 is checked.
        if (block.outPtr[1])
            EXPECT_TRUE(allWritten(block, kStale));
        else
            EXPECT_EQ(std::count(block.out[0].begin(), block.out[0].end(), kStale), 0);
        EXPECT_EQ(block.outBus.silenceFlags, c.silenceFlags);
    }

    // A third output channel the arrangement never had: silence, flagged.
    for (bool bypass : {false, true})
    {
        SCOPED_TRACE(bypass ? "bypass" : "engine");
        // The same instance serves both passes, so the first pass sets Bypass to 0 explicitly. An
        // extra channel has to be handled with bypass off and on.
        setParameters(hosted.processor, {{kBypassId, bypass ? 1.0 : 0.0}});
        kvhost::AudioBlock<float> block(64);
        std::vector<float> third(64, kStale);
        // Replaces the block's own array of two pointers: the first two channels stay where they
        // were and the third points to a separate buffer filled with the marker.
        float* outputs[3] = {block.outPtr[0], block.outPtr[1], third.data()};
        block.outBus.channelBuffers32 = outputs;
        block.outBus.numChannels = 3;
        Noise noise;
        for (auto& channel : block.in)
            for (auto& v : channel)
                v = static_cast<float>(noise.next());
        hosted.processor->process(block.data);
        EXPECT_EQ(third, std::vector<float>(64, 0.0f));
        // Only bit 2 is set. Channels 0 and 1 carry noise, so flagging them as silent would be
        // wrong.
        EXPECT_EQ(block.outBus.silenceFlags, 0x4u);
    }
}

// Goes through initialize, bus arrangement and terminate by hand, because HostedProcessor would
// already have done these steps.
void busesAreAddedOnceAndOnlyStereoPairsAccepted(const kvhost::PluginModule& module)
{
    IComponent* component = module.create<IComponent>(kProcessorCid);
    ASSERT_NE(component, nullptr);
    IAudioProcessor* processor = nullptr;
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    SpeakerArrangement stereo[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    SpeakerArrangement none = 0;
    EXPECT_EQ(processor->setBusArrangements(&none, 0, &none, 0), kResultFalse); // before initialize

    HostApplication host;
    // A null host context is accepted, and it counts: any later initialize is refused, with a
    // context or without.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->initialize(&host), kResultFalse);
    EXPECT_EQ(component->initialize(nullptr), kResultFalse);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);

    const SpeakerArrangement mono = SpeakerArr::kMono;
    // Starts with a valid stereo bus, so a check that looks only at the first bus and not at the
    // count would accept it.
    SpeakerArrangement stereoThenMono[2] = {SpeakerArr::kStereo, mono};
    EXPECT_EQ(processor->setBusArrangements(&none, 0, &none, 0), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(stereo, 1, &none, 0), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(stereoThenMono, 2, stereo, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(stereo, 1, stereoThenMono, 2), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(stereo, 1, stereo, 1), kResultTrue);

    // After terminate the component starts again with one pair.
    component->terminate();
    // The bus count below must be 1 again: terminate has to remove the old buses, or this second
    // initialize would add to them.
    EXPECT_EQ(component->initialize(&host), kResultOk);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    component->terminate();
    // Two references are held, one from `create` and one from queryInterface, so both are
    // released.
    processor->release();
    component->release();
}

// Feeds one block of enormous samples, allows fifty milliseconds, and then requires normal levels
// again. The time is the same at both rates, although the number of samples differs greatly.
void outputRecoversWithinFiftyMillisecondsOfHugeInput(const kvhost::PluginModule& module)
{
    for (const double sampleRate : {44100.0, 768000.0})
    {
        SCOPED_TRACE(sampleRate);
        HostedProcessor hosted(module, kSample64, sampleRate);
        ASSERT_TRUE(hosted.ok);
        setParameters(
            hosted.processor,
            {{kFrequencyId, 0.0}, {kDepthId, 1.0}, {kQFactorId, 1.0}, {kHighPassId, 1.0}});
        Noise noise;
        // Sixteen normal blocks first, so that the filter is already running when the huge block
        // arrives.
        runNoise<double>(hosted.processor, 4096, 256, nullptr, &noise);
        // The result is dropped: no limit is set for the output while the input itself is 1e30.
        runNoise<double>(hosted.processor, 256, 256, nullptr, &noise, 1e30);
        // 2205 frames at 44.1 kHz and 38400 at 768 kHz. runNoise rounds up to whole blocks, so the
        // first becomes 2304 while the second is exactly 150 blocks.
        const int64_t fiftyMs = static_cast<int64_t>(sampleRate * 0.05);
        runNoise<double>(hosted.processor, fiftyMs, 256, nullptr, &noise);
        // Only this stretch is judged. A NaN or infinity still held in the filter would come back
        // as infinity and fail.
        EXPECT_LT(runNoise<double>(hosted.processor, 8192, 256, nullptr, &noise), kBounded);
    }
}

// ---- The table ------------------------------------------------------------------------------

struct MisuseCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    // Returns nothing because the ASSERT macros need a void function; a case reports its failures
    // through GoogleTest.
    void (*run)(const kvhost::PluginModule&);
};

// A case runs only if it has a row here.
const MisuseCase kCases[] = {
    {"UnpairedSurrogatesInText", unpairedSurrogatesInTextAreRefusedWithoutAnException},
    {"SweepAtTheHighestRates", sweepStaysBoundedAtTheHighestRates},
    {"RatesOutsideTheRange", ratesOutsideTheRangeAreRefused},
    {"RefusedSetup", refusedSetupChangesNothing},
    {"StateBetweenTwoActivations", stateSetBetweenTwoActivationsIsKept},
    {"NaNIntoTheController", controllerNeverHoldsANaN},
    {"SwitchTextAndConversions", switchTextRoundTripsAndConversionsStayInRange},
    {"OutputChannelsLeftUnwritten", everyOutputChannelIsWritten},
    {"SecondInitializeAndOddArrangements", busesAreAddedOnceAndOnlyStereoPairsAccepted},
    {"HugeInput", outputRecoversWithinFiftyMillisecondsOfHugeInput},
};

// GoogleTest finds this through the argument's namespace and uses it in its messages; otherwise it
// would print the bytes of the struct.
void PrintTo(const MisuseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Combines the loaded bundle, which provides `module`, with one row of the table as the test's
// parameter.
class HostMisuse : public kvtest::LoadedBundle, public testing::WithParamInterface<MisuseCase>
{
};

TEST_P(HostMisuse, IsSurvivedAsAHostExpects)
{
    // A fatal failure inside a case returns to this point only, so nothing that relies on its
    // success may follow.
    GetParam().run(*module);
}

// Makes one test per row and names it after the row instead of its index, as in
// Cases/HostMisuse.IsSurvivedAsAHostExpects/HugeInput, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, HostMisuse, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MisuseCase>& info)
                         { return std::string(info.param.name); });

} // namespace
