// Speed of kv Filter beside the plain formulas and two LV2 filters, all in one run on the same
// noise at 44.1 kHz and the same block sizes:
//
//   reference   the plain formulas (the tests' reference kernel): ten sines and cosines a frame
//   engine      the engine's kernel on the path this CPU runs; engine64 the same in 64-bit
//   <path>      each compiled path of the kernel that this CPU can run
//   process     the built bundle's process(), 32-bit, as a host calls it
//   process-<path>  the same with the bundle's engine pinned to each path this CPU runs
//   automated   the same with all seven continuous parameters changing every block
//   lv2run      the built LV2 bundle's run() through lilv, default settings (the same engine)
//   RezFilter   MDA RezFilter (LV2), default settings, its LFO on
//   DynamicFilter  ZynAddSubFX DynamicFilter (LV2), its LFO on
//
// Our settings are the plug-in's defaults: LFO at 4 Hz, depth 50 %, low-pass.
//
//   build-dir/bench/kv_bench --benchmark_repetitions=3   all cases, then the summary tables
//   build-dir/bench/kv_bench --benchmark_filter=/512$     a selection
//
// The summary keeps the best time of each case and gives nanoseconds per stereo frame, the
// real-time factor (seconds of 44.1 kHz audio processed per second) and the ratios of cases
// timed in this same run.

#include "automationblock.h"
#include "enginetestutil.h"
#include "hostedplugin.h"
#include "referencekernel.h"
#include "summary.h"
#ifdef KV_BENCH_LV2
#include "lv2peer.h"
#endif

#include "plugids.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace kvtest;
using namespace kvbench;

constexpr double kSampleRate = 44100.0;
constexpr int kBlockSizes[] = {1, 2, 3, 8, 32, 512, 4096};
constexpr int kMaxBlockSize = 4096;

// The input: one second of noise, cut to whole blocks; blocks run through it in a circle.
struct Signal
{
    explicit Signal(int blockSize)
        : length(44100 / blockSize * blockSize), input(noise<float>(length)), output(length)
    {
    }
    void next(int blockSize)
    {
        at += static_cast<size_t>(blockSize);
        if (at == length)
            at = 0;
    }
    size_t length;
    Stereo<float> input;
    Stereo<float> output;
    size_t at = 0;
};

void count(benchmark::State& state, int blockSize)
{
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] =
        benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate);
}

FilterEngine defaultEngine(KernelPath path)
{
    FilterEngine engine;
    engine.kernelPath = path;
    engine.resetEngine(ParamStore{}, kSampleRate, 5.0);
    return engine;
}

void runReference(benchmark::State& state, int blockSize)
{
    FilterEngine engine = defaultEngine(FilterEngine{}.kernelPath);
    Signal s(blockSize);
    for (auto _ : state)
    {
        referenceProcess(engine, s.input.at(s.at), s.output.at(s.at), blockSize);
        benchmark::DoNotOptimize(s.output.left[s.at]);
        s.next(blockSize);
    }
    count(state, blockSize);
}

template <typename Sample> void runEngine(benchmark::State& state, int blockSize, KernelPath path)
{
    FilterEngine engine = defaultEngine(path);
    Signal s(blockSize);
    Stereo<Sample> input(s.length);
    Stereo<Sample> output(s.length);
    for (size_t i = 0; i < s.length; ++i)
    {
        input.left[i] = s.input.left[i];
        input.right[i] = s.input.right[i];
    }
    for (auto _ : state)
    {
        if constexpr (sizeof(Sample) == 4)
            engine.processBlock32(input.at(s.at), output.at(s.at), 2, blockSize);
        else
            engine.processBlock64(input.at(s.at), output.at(s.at), 2, blockSize);
        benchmark::DoNotOptimize(output.left[s.at]);
        s.next(blockSize);
    }
    count(state, blockSize);
}

// Parameter changes as a host's automation sends them: one point for each of the seven
// continuous parameters in every block, each value different from the block before. A short
// cycle of them is made up front, so that the timed loop holds only what the plug-in does and
// the host's records stay in the cache as a host's one reused record would.
std::vector<FixedParameterChanges> automation()
{
    std::vector<FixedParameterChanges> cycle(4);
    const Steinberg::Vst::ParamStore defaults;
    const double values[] = {defaults.level, defaults.frequency, defaults.depth, defaults.degree,
                             defaults.rate,  defaults.qFactor,   defaults.mix};
    for (int b = 0; b < 4; ++b)
    {
        const double wobble = 0.001 * (b < 2 ? b : 4 - b); // a small triangle
        for (Steinberg::Vst::ParamID id = Steinberg::Vst::kLevelId; id <= Steinberg::Vst::kMixId;
             ++id)
            cycle[b].add(id, values[id] - wobble);
    }
    return cycle;
}

void runProcess(benchmark::State& state, int blockSize, HostedPlugin* plugin, bool automated)
{
    Signal s(blockSize);
    // Without automation a host still hands over its (empty) record of changes.
    auto cycle = automated ? automation() : std::vector<FixedParameterChanges>(1);
    size_t block = 0;
    for (auto _ : state)
    {
        plugin->process(s.input.at(s.at), s.output.at(s.at), blockSize,
                        &cycle[block++ % cycle.size()]);
        benchmark::DoNotOptimize(s.output.left[s.at]);
        s.next(blockSize);
    }
    count(state, blockSize);
}

#ifdef KV_BENCH_LV2
void runPeer(benchmark::State& state, int blockSize, Lv2Peer* peer)
{
    Signal s(blockSize);
    for (auto _ : state)
    {
        peer->run(s.input.left.data() + s.at, s.input.right.data() + s.at,
                  s.output.left.data() + s.at, s.output.right.data() + s.at, blockSize);
        benchmark::DoNotOptimize(s.output.left[s.at]);
        s.next(blockSize);
    }
    count(state, blockSize);
}

std::unique_ptr<Lv2Peer> loadPeer(const char* uri)
{
    std::string error;
    std::unique_ptr<Lv2Peer> peer = Lv2Peer::load(uri, kSampleRate, kMaxBlockSize, error);
    if (!peer)
        std::fprintf(stderr, "left out: %s\n", error.c_str());
    return peer;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    SummaryReporter reporter(kSampleRate);
    const auto add = [&](Runner runner, int blockSize, auto&& function, auto... args)
    {
        const std::string name = std::string(runnerName(runner)) + "/" + std::to_string(blockSize);
        reporter.add(name, runner, blockSize);
        benchmark::RegisterBenchmark(name.c_str(), function, blockSize, args...);
    };

    const KernelPath chosen = FilterEngine{}.kernelPath;
    std::printf("CPU: %s; kernel paths it runs:", cpuDescription().c_str());
    for (const KernelPath path : kernelPaths())
        std::printf(" %s", kernelPathName(path));
    std::printf("; the engine chooses %s\n", kernelPathName(chosen));
    std::fflush(stdout);

    std::string error;
    std::unique_ptr<HostedPlugin> plain = HostedPlugin::load(kSampleRate, kMaxBlockSize, error);
    // One more instance for each path, its engine pinned by the variable it reads when it is made.
    std::vector<std::pair<KernelPath, std::unique_ptr<HostedPlugin>>> pinned;
    for (const KernelPath path : kernelPaths())
    {
        setenv("KV_FILTER_KERNEL", kernelPathName(path), 1);
        std::string pinError;
        if (auto plugin = HostedPlugin::load(kSampleRate, kMaxBlockSize, pinError))
            pinned.emplace_back(path, std::move(plugin));
        else
            std::fprintf(stderr, "left out: process() on %s: %s\n", kernelPathName(path),
                         pinError.c_str());
        unsetenv("KV_FILTER_KERNEL");
    }
    std::unique_ptr<HostedPlugin> automated =
        plain ? HostedPlugin::load(kSampleRate, kMaxBlockSize, error) : nullptr;
    if (!plain || !automated)
        std::fprintf(stderr, "left out: the bundle's process(): %s\n", error.c_str());
#ifdef KV_BENCH_LV2
#ifdef KV_LV2_BUNDLE_PATH
    std::unique_ptr<Lv2Peer> ourLv2;
    {
        std::string lv2Error;
        ourLv2 = Lv2Peer::load("https://www.korvel-soft.com/plugins/kv-filter", kSampleRate,
                               kMaxBlockSize, lv2Error, KV_LV2_BUNDLE_PATH);
        if (!ourLv2)
            std::fprintf(stderr, "left out: the LV2 bundle's run(): %s\n", lv2Error.c_str());
    }
#endif
    std::unique_ptr<Lv2Peer> rezFilter = loadPeer("http://drobilla.net/plugins/mda/RezFilter");
    std::unique_ptr<Lv2Peer> dynamicFilter =
        loadPeer("http://zynaddsubfx.sourceforge.net/fx#DynamicFilter");
    if (dynamicFilter && !dynamicFilter->setControl("lfodepth", 64.0f))
        std::fprintf(stderr, "DynamicFilter has no control lfodepth\n");
#else
    std::fprintf(stderr, "left out: the LV2 peers (built without lilv)\n");
#endif

    for (const int blockSize : kBlockSizes)
    {
        add(Runner::reference, blockSize, runReference);
        add(Runner::engine, blockSize, runEngine<float>, FilterEngine{}.kernelPath);
        add(Runner::engine64, blockSize, runEngine<double>, FilterEngine{}.kernelPath);
        for (const KernelPath path : kernelPaths())
            add(pathRunner(path), blockSize, runEngine<float>, path);
        if (plain && automated)
        {
            add(Runner::process, blockSize, runProcess, plain.get(), false);
            add(Runner::automated, blockSize, runProcess, automated.get(), true);
        }
        for (const auto& [path, plugin] : pinned)
            add(processRunner(path), blockSize, runProcess, plugin.get(), false);
#ifdef KV_BENCH_LV2
#ifdef KV_LV2_BUNDLE_PATH
        if (ourLv2)
            add(Runner::lv2Run, blockSize, runPeer, ourLv2.get());
#endif
        if (rezFilter)
            add(Runner::rezFilter, blockSize, runPeer, rezFilter.get());
        if (dynamicFilter)
            add(Runner::dynamicFilter, blockSize, runPeer, dynamicFilter.get());
#endif
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
