// The processor as a careless or hostile host drives it: any call order, set-ups inside and
// outside the accepted range, state records of any bytes, parameter queues with any id, value
// and offset, blocks with mismatched buses and channels, sharing buffers or not (in place,
// crossed, an output on the other channel's input, both inputs on one buffer), flagged silent
// or not, with clean or garbage input. What must hold throughout:
//   - the answers are the ones a refused or accepted call gets, and no exception comes back;
//   - getState answers exactly the record the host's own bookkeeping expects;
//   - every output channel handed over is written, on every block with samples;
//   - every output channel holds what a twin processor, given the same calls and the same
//     blocks in buffers of their own, plays: sharing buffers changes no channel's sound;
//   - for clean input (|x| <= 1) the output is finite and bounded, also right after 50 ms
//     of clean input that followed garbage; while bypassed or running, never non-finite.

#include "episodes.h"
#include "hostcalls.h"
#include "storemodel.h"

#include "parameterchanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace kvfuzz
{
namespace
{

constexpr double kMinRate = 8000.0;
constexpr double kMaxRate = 768000.0;
// Clean input through any setting the processor accepts stays below this. Steady settings
// stay below 60 (Q 10 at +12 dB); what reaches beyond is the ring of the filters' memories
// through coefficients that change at once (a stored Q far out of range cutting the highest
// tuning), about 150 in long runs. A filter running away passes 1e20 within a second.
constexpr double kOutputBound = 1000.0;
// A value no output sample takes: what the host's buffers hold before the block.
constexpr double kStale = 12345.0;

// One block as a host might hand it over, with its own buffers.
class FuzzBlock
{
  public:
    FuzzBlock(Dice& dice, double garbageChance)
    {
        numSamples = dice.chance(0.05)  ? dice.between(-2, 0)
                     : dice.chance(0.7) ? dice.between(1, 512)
                                        : dice.between(513, 4096);
        const int32 length = std::max(numSamples, 1);
        sampleSize = dice.chance(0.45)  ? kSample32
                     : dice.chance(0.9) ? kSample64
                                        : dice.between(2, 9);
        is32 = sampleSize == kSample32;

        const int32 numInputs = dice.chance(0.85) ? 1 : dice.between(0, 2);
        const int32 numOutputs = dice.chance(0.85) ? 1 : dice.between(0, 2);
        inputs.resize(static_cast<size_t>(numInputs));
        outputs.resize(static_cast<size_t>(numOutputs));
        for (Bus& bus : inputs)
            makeBus(dice, bus, length);
        for (Bus& bus : outputs)
            makeBus(dice, bus, length);

        if (!inputs.empty() && !outputs.empty())
            shareBuffers(dice, inputs[0], outputs[0]);

        // Input content, then the stale output content.
        const bool garbage = dice.chance(garbageChance);
        for (Bus& bus : inputs)
            for (size_t c = 0; c < bus.pointers.size(); ++c)
                for (int32 i = 0; i < length; ++i)
                {
                    const double x =
                        garbage && dice.chance(0.05) ? dice.garbageSample() : dice.cleanSample();
                    clean = clean && std::fabs(x) <= 1.0;
                    put(bus, c, i, x);
                }
        for (Bus& bus : outputs)
            for (size_t c = 0; c < bus.pointers.size(); ++c)
                if (!bus.onInput[c])
                    for (int32 i = 0; i < length; ++i)
                        put(bus, c, i, kStale);

        for (Bus& bus : inputs)
            bus.buffers.silenceFlags = dice.chance(0.8)   ? 0
                                       : dice.chance(0.5) ? ~uint64(0)
                                                          : uint64(dice.bits32());
        for (Bus& bus : outputs)
            bus.buffers.silenceFlags = uint64(dice.bits32());

        data.processMode = kRealtime;
        data.symbolicSampleSize = sampleSize;
        data.numSamples = numSamples;
        data.numInputs = numInputs;
        data.numOutputs = numOutputs;
        busRecords(inputs, inputRecords);
        busRecords(outputs, outputRecords);
        data.inputs = dice.chance(0.97) ? inputRecords.data() : nullptr;
        data.outputs = dice.chance(0.97) ? outputRecords.data() : nullptr;
        if (numInputs == 0 && dice.chance(0.5))
            data.inputs = nullptr;
    }

    struct SeparateBuffers
    {
    };

    // The same block with every channel in a buffer of its own that holds what the channel
    // holds now: what a host that shares no buffers hands over.
    FuzzBlock(const FuzzBlock& shared, SeparateBuffers)
        : data(shared.data), numSamples(shared.numSamples), clean(shared.clean),
          sampleSize(shared.sampleSize), is32(shared.is32)
    {
        separate(shared.inputs, inputs);
        separate(shared.outputs, outputs);
        busRecords(inputs, inputRecords);
        busRecords(outputs, outputRecords);
        data.inputs = shared.data.inputs ? inputRecords.data() : nullptr;
        data.outputs = shared.data.outputs ? outputRecords.data() : nullptr;
    }

    // Whether every input channel of the first bus is flagged silent (the processor then
    // passes silence on and does not run).
    bool inputFlaggedSilent() const
    {
        if (!data.inputs || inputs.empty())
            return false;
        const int32 channels = inputs[0].buffers.numChannels;
        const uint64 all = channels >= 64 ? ~uint64(0) : (uint64(1) << channels) - 1;
        return (inputs[0].buffers.silenceFlags & all) == all;
    }

    // Checks what the processor left in the outputs.
    void expectOutputs(bool mustBeBounded, bool mustBeFinite) const
    {
        if (numSamples <= 0 || !data.outputs)
            return;
        for (size_t b = 0; b < outputs.size(); ++b)
        {
            const Bus& bus = outputs[b];
            if (!bus.arrayGiven)
                continue;
            for (size_t c = 0; c < bus.pointers.size(); ++c)
            {
                if (!bus.pointers[c])
                    continue;
                for (int32 i = 0; i < numSamples; ++i)
                {
                    const double y = get(bus, c, i);
                    ASSERT_TRUE(bus.onInput[c] || y != kStale)
                        << "bus " << b << " channel " << c << " sample " << i << " left unwritten";
                    ASSERT_TRUE(!(mustBeFinite || mustBeBounded) || std::isfinite(y))
                        << "bus " << b << " channel " << c << " sample " << i << ": " << y;
                    ASSERT_TRUE(!mustBeBounded || std::fabs(y) <= kOutputBound)
                        << "bus " << b << " channel " << c << " sample " << i << ": " << y;
                }
            }
        }
    }

    // Checks that every output channel holds what `separate` (this block in buffers of its
    // own, played by a twin) got, wherever the channel's content is the plug-in's: not on a
    // buffer another output shares, nor on its own input channel while the input is flagged
    // silent (the processor leaves that as the host gave it).
    void expectSameOutputs(const FuzzBlock& separate) const
    {
        if (numSamples <= 0 || !data.outputs)
            return;
        const bool silent = inputFlaggedSilent();
        for (size_t b = 0; b < outputs.size(); ++b)
        {
            const Bus& bus = outputs[b];
            if (!bus.arrayGiven)
                continue;
            for (size_t c = 0; c < bus.pointers.size(); ++c)
            {
                void* channel = bus.pointers[c];
                const bool ownInput = b == 0 && !inputs.empty() && c < inputs[0].pointers.size() &&
                                      inputs[0].pointers[c] == channel;
                if (!channel || sharedByOutputs(channel) > 1 || (silent && ownInput))
                    continue;
                const size_t bytes = is32 ? sizeof(float) : sizeof(double);
                const auto* mine = static_cast<const uint8_t*>(channel);
                const auto* theirs = static_cast<const uint8_t*>(separate.outputs[b].pointers[c]);
                for (int32 i = 0; i < numSamples; ++i)
                    ASSERT_EQ(std::memcmp(mine + i * bytes, theirs + i * bytes, bytes), 0)
                        << "bus " << b << " channel " << c << " sample " << i << ": "
                        << get(bus, c, i) << ", in buffers of their own "
                        << separate.get(separate.outputs[b], c, i);
            }
        }
    }

    ProcessData data{};
    int32 numSamples = 0;
    bool clean = true;

  private:
    struct Bus
    {
        std::vector<std::vector<float>> samples32;
        std::vector<std::vector<double>> samples64;
        std::vector<void*> pointers;
        std::vector<bool> onInput; // the output channel lies on an input channel's buffer
        bool arrayGiven = true;
        AudioBusBuffers buffers{};
    };

    // Lets the first buses share buffers as hosts may: outputs on input channels (in place, or
    // on any input channel: crossed, on the other channel's input) and both inputs on one
    // buffer. Two outputs never share one.
    void shareBuffers(Dice& dice, Bus& in, Bus& out)
    {
        if (in.pointers.size() >= 2 && in.pointers[0] && dice.chance(0.1))
            in.pointers[1] = in.pointers[0];
        if (in.pointers.empty() || !dice.chance(0.3))
            return;
        const bool inPlace = dice.chance(0.4);
        for (size_t c = 0; c < out.pointers.size(); ++c)
        {
            const size_t from =
                inPlace ? c : static_cast<size_t>(dice.below(static_cast<int>(in.pointers.size())));
            if (from >= in.pointers.size() || !in.pointers[from] || !dice.chance(0.8) ||
                std::count(out.pointers.begin(), out.pointers.end(), in.pointers[from]) > 0)
                continue;
            out.pointers[c] = in.pointers[from];
            out.onInput[c] = true;
        }
    }

    // How many output channels, of every bus, lie on this buffer.
    size_t sharedByOutputs(const void* channel) const
    {
        size_t n = 0;
        for (const Bus& bus : outputs)
            n += static_cast<size_t>(std::count(bus.pointers.begin(), bus.pointers.end(), channel));
        return n;
    }

    void separate(const std::vector<Bus>& shared, std::vector<Bus>& own)
    {
        const int32 length = std::max(numSamples, 1);
        own.resize(shared.size());
        for (size_t b = 0; b < shared.size(); ++b)
        {
            const Bus& from = shared[b];
            Bus& to = own[b];
            const size_t channels = from.pointers.size();
            if (is32)
                to.samples32.assign(channels, std::vector<float>(length));
            else
                to.samples64.assign(channels, std::vector<double>(length));
            to.pointers.resize(channels);
            to.onInput.assign(channels, false);
            for (size_t c = 0; c < channels; ++c)
            {
                if (!from.pointers[c])
                    continue;
                to.pointers[c] = is32 ? static_cast<void*>(to.samples32[c].data())
                                      : static_cast<void*>(to.samples64[c].data());
                for (int32 i = 0; i < length; ++i)
                    put(to, c, i, get(from, c, i));
            }
            to.arrayGiven = from.arrayGiven;
            to.buffers = from.buffers;
        }
    }

    void makeBus(Dice& dice, Bus& bus, int32 length)
    {
        const int channels = dice.chance(0.85) ? 2 : dice.between(0, 4);
        if (is32)
            bus.samples32.assign(static_cast<size_t>(channels), std::vector<float>(length));
        else
            bus.samples64.assign(static_cast<size_t>(channels), std::vector<double>(length));
        bus.pointers.resize(static_cast<size_t>(channels));
        bus.onInput.assign(static_cast<size_t>(channels), false);
        for (size_t c = 0; c < bus.pointers.size(); ++c)
            bus.pointers[c] = dice.chance(0.03) ? nullptr
                              : is32            ? static_cast<void*>(bus.samples32[c].data())
                                                : static_cast<void*>(bus.samples64[c].data());
        bus.arrayGiven = dice.chance(0.97);
        bus.buffers.numChannels = channels;
    }

    void put(Bus& bus, size_t c, int32 i, double x)
    {
        if (!bus.pointers[c])
            return;
        if (is32)
            static_cast<float*>(bus.pointers[c])[i] = static_cast<float>(x);
        else
            static_cast<double*>(bus.pointers[c])[i] = x;
    }
    double get(const Bus& bus, size_t c, int32 i) const
    {
        return is32 ? static_cast<double>(static_cast<const float*>(bus.pointers[c])[i])
                    : static_cast<const double*>(bus.pointers[c])[i];
    }

    void busRecords(std::vector<Bus>& buses, std::vector<AudioBusBuffers>& records)
    {
        for (Bus& bus : buses)
        {
            void** array = bus.arrayGiven && !bus.pointers.empty() ? bus.pointers.data() : nullptr;
            if (is32)
                bus.buffers.channelBuffers32 = reinterpret_cast<float**>(array);
            else
                bus.buffers.channelBuffers64 = reinterpret_cast<double**>(array);
            records.push_back(bus.buffers);
        }
        if (records.empty())
            records.resize(1); // a pointer that is there, for a count of 0
    }

    int32 sampleSize = kSample32;
    bool is32 = true;
    std::vector<Bus> inputs;
    std::vector<Bus> outputs;
    std::vector<AudioBusBuffers> inputRecords;
    std::vector<AudioBusBuffers> outputRecords;
};

void fillChanges(Dice& dice, kvhost::ParameterChanges& changes)
{
    const int queues = dice.chance(0.5) ? 0 : dice.between(1, 12);
    for (int q = 0; q < queues; ++q)
    {
        const ParamID id = dice.chance(0.9) ? static_cast<ParamID>(dice.below(9)) : dice.bits32();
        const int points = dice.between(0, 4);
        int32 index = 0;
        IParamValueQueue* queue = changes.addParameterData(id, index);
        for (int p = 0; p < points; ++p)
        {
            int32 pointIndex = 0;
            const int32 offset =
                dice.chance(0.8) ? dice.between(0, 4096) : static_cast<int32>(dice.bits32());
            queue->addPoint(offset, dice.anyValue(), pointIndex);
        }
    }
}

// One processor object as the host holds it.
struct HeldProcessor
{
    explicit HeldProcessor(kvhost::PluginModule& module)
    {
        component = module.create<IComponent>(kProcessorCid);
        if (component)
            component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    }
    void release(bool terminate)
    {
        if (processor)
            processor->release();
        if (component)
        {
            if (terminate)
            {
                component->setActive(false);
                component->terminate();
            }
            component->release();
        }
    }

    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
};

// The host's side of one processor: what it set up, and what it expects back. A twin gets every
// call that changes what the processor plays, the same but for its blocks, whose channels have
// buffers of their own.
struct ProcessorEpisode
{
    ProcessorEpisode(kvhost::PluginModule& module, Dice& dice)
        : dice(dice), held(module), twin(module), component(held.component),
          processor(held.processor)
    {
    }
    ~ProcessorEpisode()
    {
        const bool terminate = dice.chance(0.7);
        held.release(terminate);
        twin.release(terminate);
    }

    void step()
    {
        switch (dice.below(12))
        {
        case 0:
            initialize();
            break;
        case 1:
            component->terminate();
            twin.component->terminate();
            initialized = false;
            break;
        case 2:
            arrange();
            break;
        case 3:
            setup();
            break;
        case 4:
            activate(dice.chance(0.7));
            break;
        case 5:
            setState();
            break;
        case 6:
            expectState();
            break;
        case 7:
            queryBuses();
            break;
        case 8:
            sendTextMessage(component, dice);
            break;
        default:
            process();
            break;
        }
    }

    void initialize()
    {
        FUnknown* context = dice.chance(0.5) ? &host : nullptr;
        const tresult answer = component->initialize(context);
        twin.component->initialize(context);
        EXPECT_EQ(answer, initialized ? kResultFalse : kResultOk);
        if (!initialized)
            memberRate = 44100.0;
        initialized = true;
    }

    void arrange()
    {
        const std::vector<SpeakerArrangement> kinds = {SpeakerArr::kStereo, SpeakerArr::kMono,
                                                       SpeakerArr::k51, SpeakerArr::kEmpty,
                                                       SpeakerArr::kStereoSurround};
        SpeakerArrangement ins[3];
        SpeakerArrangement outs[3];
        for (int i = 0; i < 3; ++i)
        {
            ins[i] = dice.chance(0.7) ? SpeakerArr::kStereo : dice.pick(kinds);
            outs[i] = dice.chance(0.7) ? SpeakerArr::kStereo : dice.pick(kinds);
        }
        const int32 numIns = dice.chance(0.7) ? 1 : dice.between(-1, 3);
        const int32 numOuts = dice.chance(0.7) ? 1 : dice.between(-1, 3);
        const tresult answer = processor->setBusArrangements(ins, numIns, outs, numOuts);
        twin.processor->setBusArrangements(ins, numIns, outs, numOuts);
        const bool stereoPair = numIns == 1 && numOuts == 1 && initialized &&
                                SpeakerArr::getChannelCount(ins[0]) == 2 &&
                                SpeakerArr::getChannelCount(outs[0]) == 2;
        const tresult expected = numIns < 0 || numOuts < 0 ? kInvalidArgument
                                 : stereoPair              ? kResultTrue
                                                           : kResultFalse;
        EXPECT_EQ(answer, expected) << numIns << " in, " << numOuts << " out";
    }

    void setup()
    {
        const std::vector<double> rates = {
            8000.0,   11025.0,  16000.0,  22050.0,  32000.0,  44100.0,   48000.0,  88200.0,
            96000.0,  176400.0, 192000.0, 352800.0, 384000.0, 705600.0,  768000.0, 0.0,
            -44100.0, 1.0,      100.0,    7999.0,   768001.0, 3072000.0, 1e7,      std::nan("")};
        const double rate = dice.chance(0.9) ? dice.pick(rates) : dice.anyValue() * 1e6;
        const int32 size = dice.chance(0.9) ? dice.below(2) : dice.between(-3, 9);
        ProcessSetup setup{dice.chance(0.8) ? kRealtime : dice.between(0, 5), size,
                           dice.between(-1, 8192), rate};
        const bool accepted = rate >= kMinRate && rate <= kMaxRate && (size == 0 || size == 1);
        ProcessSetup twinSetup = setup;
        EXPECT_EQ(processor->setupProcessing(setup), accepted ? kResultOk : kResultFalse)
            << "rate " << rate << ", size " << size;
        twin.processor->setupProcessing(twinSetup);
        if (accepted)
            memberRate = rate;
    }

    void activate(bool state)
    {
        EXPECT_EQ(component->setActive(state), kResultOk);
        twin.component->setActive(state);
        if (state)
            engineRate = memberRate;
    }

    void setState()
    {
        if (dice.chance(0.02))
        {
            EXPECT_EQ(component->setState(nullptr), kResultFalse);
            twin.component->setState(nullptr);
            return;
        }
        const std::vector<uint8_t> record = dice.anyRecord();
        const bool whole = model.takeRecord(record);
        EXPECT_EQ(component->setState(streamOf(record)), whole ? kResultOk : kResultFalse);
        twin.component->setState(streamOf(record));
    }

    void expectState()
    {
        MemoryStream stream;
        ASSERT_EQ(component->getState(&stream), kResultOk);
        ASSERT_EQ(stream.getSize(), 72);
        ASSERT_EQ(kvtest::bytesOf(stream), model.record());
    }

    void queryBuses()
    {
        const auto type = static_cast<MediaType>(dice.between(-1, 2));
        const auto dir = static_cast<BusDirection>(dice.between(-1, 2));
        const int32 index = dice.between(-1, 2);
        BusInfo info{};
        const tresult answer = component->getBusInfo(type, dir, index, info);
        // Any direction other than input counts as output, as in the SDK's component.
        const bool exists = initialized && type == kAudio && index == 0;
        EXPECT_EQ(answer == kResultOk, exists);
        EXPECT_EQ(component->getBusCount(kAudio, kInput), initialized ? 1 : 0);
        const bool busActive = dice.chance(0.5);
        component->activateBus(type, dir, index, busActive);
        twin.component->activateBus(type, dir, index, busActive);
        SpeakerArrangement arrangement = 0;
        processor->getBusArrangement(dir, index, arrangement);
        const int32 size = dice.between(-2, 3);
        EXPECT_EQ(processor->canProcessSampleSize(size),
                  size == kSample32 || size == kSample64 ? kResultTrue : kResultFalse);
    }

    void process()
    {
        FuzzBlock block(dice, 0.1);
        FuzzBlock separate(block, FuzzBlock::SeparateBuffers{});
        kvhost::ParameterChanges changes;
        fillChanges(dice, changes);
        block.data.inputParameterChanges = dice.chance(0.9) ? &changes : nullptr;
        separate.data.inputParameterChanges = block.data.inputParameterChanges;
        if (block.data.inputParameterChanges)
            model.takeChanges(changes);

        ASSERT_EQ(processor->process(block.data), kResultOk);
        ASSERT_EQ(twin.processor->process(separate.data), kResultOk);

        const bool recovered = framesSinceGarbage >= 0.05 * engineRate;
        // Running or bypassed, what is no audio plays as silence.
        const bool processed = !block.inputFlaggedSilent();
        block.expectOutputs(block.clean && recovered, processed);
        block.expectSameOutputs(separate);
        if (block.numSamples > 0)
        {
            if (block.clean)
                framesSinceGarbage += block.numSamples;
            else
                framesSinceGarbage = 0.0;
        }
    }

    Dice& dice;
    HeldProcessor held;
    HeldProcessor twin;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    HostApplication host;
    StoreModel model;
    bool initialized = false;
    double memberRate = 44100.0; // what the next activation runs at
    double engineRate = 44100.0; // what the engine runs at now
    double framesSinceGarbage = 1e300;
};

TEST(HostFuzz, Processor)
{
    runEpisodes(kProcessorArea,
                [](kvhost::PluginModule& module, Dice& dice)
                {
                    ProcessorEpisode episode(module, dice);
                    ASSERT_TRUE(episode.component && episode.processor);
                    ASSERT_TRUE(episode.twin.component && episode.twin.processor);
                    const int steps = dice.between(10, 150);
                    for (int i = 0; i < steps && !testing::Test::HasFatalFailure(); ++i)
                        episode.step();
                });
}

} // namespace
} // namespace kvfuzz
