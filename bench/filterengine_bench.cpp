// Cost per stereo frame of the engine's kernels, beside the plain formulas (the reference
// kernel of the tests) timed in the same run. LFO sweeping at 4 Hz, depth 50 %, 44.1 kHz.
//
//   build-dir/bench/kv_bench                       all cases, then a summary table
//   build-dir/bench/kv_bench --benchmark_filter=engine/64   a selection
//
// The summary gives nanoseconds per frame, the real-time factor (seconds of 44.1 kHz audio
// processed per second) and the speed-up over the reference kernel of the same case.

#include "enginetestutil.h"
#include "referencekernel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace kvtest;
using Steinberg::Vst::KernelPath;

constexpr double kSampleRate = 44100.0;

enum class Kernel
{
    reference,
    engine,   // what the plug-in runs on this CPU
    baseline, // the engine's path for any x86-64 CPU
};

const char* kernelName(Kernel kernel)
{
    switch (kernel)
    {
    case Kernel::reference:
        return "reference";
    case Kernel::engine:
        return "engine";
    case Kernel::baseline:
        return "baseline";
    }
    return "";
}

void processBlock(FilterEngine& e, Stereo<float>& in, Stereo<float>& out, size_t at, int n)
{
    e.processBlock32(in.at(at), out.at(at), 2, n);
}

void processBlock(FilterEngine& e, Stereo<double>& in, Stereo<double>& out, size_t at, int n)
{
    e.processBlock64(in.at(at), out.at(at), 2, n);
}

template <typename Sample>
void runKernel(benchmark::State& state, Kernel kernel, int blockSize, bool highPass)
{
    ParamStore store;
    store.rate = 4.0 / 6.0;
    store.depth = 0.5;
    store.highPass = highPass;
    FilterEngine engine;
    if (kernel == Kernel::baseline)
        engine.kernelPath = KernelPath::baseline;
    engine.resetEngine(store, kSampleRate, 5.0);

    const size_t length = 44100 / blockSize * blockSize;
    Stereo<Sample> input = noise<Sample>(length);
    Stereo<Sample> output(length);
    size_t at = 0;
    for (auto _ : state)
    {
        if (kernel == Kernel::reference)
            referenceProcess(engine, input.at(at), output.at(at), blockSize);
        else
            processBlock(engine, input, output, at, blockSize);
        benchmark::DoNotOptimize(output.left[at]);
        at += blockSize;
        if (at == length)
            at = 0;
    }
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] =
        benchmark::Counter(frames / kSampleRate, benchmark::Counter::kIsRate);
}

struct Case
{
    int bits;
    int blockSize;
    bool highPass;
    bool operator<(const Case& o) const
    {
        return std::tie(bits, blockSize, highPass) < std::tie(o.bits, o.blockSize, o.highPass);
    }
};

// The console output as usual, and the best time per frame of every case kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
  public:
    std::map<std::string, std::pair<Case, Kernel>> cases;
    std::map<Case, std::map<Kernel, double>> nsPerFrame;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const auto found = cases.find(run.benchmark_name());
            if (found == cases.end())
                continue;
            const double ns = 1e9 / run.counters.at("frames");
            auto& slot = nsPerFrame[found->second.first];
            const auto previous = slot.find(found->second.second);
            if (previous == slot.end() || ns < previous->second)
                slot[found->second.second] = ns;
        }
    }

    void printSummary() const
    {
        std::printf("\n| kernel | block | HP | reference ns/frame | engine ns/frame | speed-up | "
                    "engine x real time | baseline ns/frame | baseline speed-up |\n"
                    "|---|---|---|---|---|---|---|---|---|\n");
        for (const auto& [c, times] : nsPerFrame)
        {
            const auto time = [&](Kernel k)
            {
                const auto found = times.find(k);
                return found == times.end() ? 0.0 : found->second;
            };
            const double reference = time(Kernel::reference);
            const double engine = time(Kernel::engine);
            const double baseline = time(Kernel::baseline);
            std::printf(
                "| processBlock%d | %d | %s | %.1f | %.1f | %.2fx | %.0f | %.1f | %.2fx |\n",
                c.bits, c.blockSize, c.highPass ? "on" : "off", reference, engine,
                engine > 0 ? reference / engine : 0.0,
                engine > 0 ? 1e9 / engine / kSampleRate : 0.0, baseline,
                baseline > 0 ? reference / baseline : 0.0);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    SummaryReporter reporter;
    for (const int bits : {32, 64})
        for (const int blockSize : {32, 64, 512})
            for (const bool highPass : {false, true})
                for (const Kernel kernel : {Kernel::reference, Kernel::engine, Kernel::baseline})
                {
                    const std::string name = std::string(kernelName(kernel)) + "/" +
                                             std::to_string(blockSize) + "/f" +
                                             std::to_string(bits) + (highPass ? "/hp" : "/lp");
                    reporter.cases[name] = {Case{bits, blockSize, highPass}, kernel};
                    if (bits == 32)
                        benchmark::RegisterBenchmark(name.c_str(), runKernel<float>, kernel,
                                                     blockSize, highPass);
                    else
                        benchmark::RegisterBenchmark(name.c_str(), runKernel<double>, kernel,
                                                     blockSize, highPass);
                }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
