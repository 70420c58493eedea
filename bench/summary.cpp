/*
 * Collects the fastest time of each registered case while Google Benchmark runs, then prints three
 * Markdown tables that set the cases side by side. add links a benchmark's name to its runner and
 * block size and must come before the run, since ReportRuns drops names it does not know. Times
 * are kept in nanoseconds per frame, and zero stands for a case that was not run. The free
 * functions supply the runners' names and a description of the CPU.
 */
#include "summary.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kvbench
{

// These labels become the first part of each benchmark's name, as in engine/512, so a change here
// also changes what a command-line filter matches.
const char* runnerName(Runner runner)
{
    switch (runner)
    {
    case Runner::reference:
        return "reference";
    case Runner::engine:
        return "engine";
    case Runner::engine64:
        return "engine64";
    case Runner::baseline:
        return "baseline";
    case Runner::avx2:
        return "avx2";
    case Runner::avx512:
        return "avx512";
    case Runner::process:
        return "process";
    case Runner::processBaseline:
        return "process-baseline";
    case Runner::processAvx2:
        return "process-avx2";
    case Runner::processAvx512:
        return "process-avx512";
    case Runner::automated:
        return "automated";
    case Runner::lv2Run:
        return "lv2run";
    case Runner::rezFilter:
        return "RezFilter";
    case Runner::dynamicFilter:
        return "DynamicFilter";
    }
    return "";
}

// Indexed by KernelPath: baseline, avx2, avx512.
Runner pathRunner(Steinberg::Vst::KernelPath path)
{
    // The order must match the enum's values and the index is not range-checked, so a new path
    // needs an entry here and in processRunner.
    constexpr Runner kRunners[] = {Runner::baseline, Runner::avx2, Runner::avx512};
    return kRunners[static_cast<int>(path)];
}

Runner processRunner(Steinberg::Vst::KernelPath path)
{
    constexpr Runner kRunners[] = {Runner::processBaseline, Runner::processAvx2,
                                   Runner::processAvx512};
    return kRunners[static_cast<int>(path)];
}

std::string cpuDescription()
{
#if defined(__x86_64__)
    unsigned int brand[12] = {};
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    std::string name = "unknown x86-64 CPU";
    // Leaf 0x80000000 answers the highest extended leaf, so the brand string is read only where
    // all three of its leaves exist. They give 16 bytes each, 48 in all, and text has one more for
    // the ending zero.
    if (__get_cpuid(0x80000000, &eax, &ebx, &ecx, &edx) && eax >= 0x80000004)
    {
        for (unsigned int leaf = 0; leaf < 3; ++leaf)
            __get_cpuid(0x80000002 + leaf, &brand[4 * leaf], &brand[4 * leaf + 1],
                        &brand[4 * leaf + 2], &brand[4 * leaf + 3]);
        char text[sizeof brand + 1] = {};
        std::memcpy(text, brand, sizeof brand);
        name = text;
        name.erase(0, name.find_first_not_of(' '));
    }
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    // Family and model with their extensions, as the vendors' manuals combine them.
    const unsigned int baseFamily = (eax >> 8) & 0xf;
    // The extended family counts only when the base is 15, the extended model only for 6 and 15.
    // For eax 0x000906EA the family is 6 and the model 14 + (9 << 4) = 158; for 0x00A20F10 the
    // family is 15 + 10 = 25 and the model 1 + (2 << 4) = 33.
    const unsigned int family = baseFamily == 0xf ? baseFamily + ((eax >> 20) & 0xff) : baseFamily;
    unsigned int model = (eax >> 4) & 0xf;
    if (baseFamily == 0x6 || baseFamily == 0xf)
        model += ((eax >> 16) & 0xf) << 4;
    return name + " (x86-64 family " + std::to_string(family) + ", model " + std::to_string(model) +
           ")";
#else
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string part;
    // The loop reads to the end, so the last matching line wins; where cores differ, only one kind
    // is named.
    while (std::getline(cpuinfo, line))
        if (line.rfind("CPU part", 0) == 0 || line.rfind("model name", 0) == 0)
            part = line.substr(line.find(':') + 2);
    return part.empty() ? "unknown CPU" : part;
#endif
}

// Colour codes are used on a terminal only, so output sent to a file stays plain text.
SummaryReporter::SummaryReporter(double sampleRate)
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), sampleRate(sampleRate)
{
}

void SummaryReporter::add(const std::string& name, Runner runner, int blockSize)
{
    cases[name] = {runner, blockSize};
}

void SummaryReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
        // With repetitions on, aggregates such as the mean and median arrive here too; only single
        // timed runs may compete for the best time.
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const auto found = cases.find(run.benchmark_name());
        if (found == cases.end())
            continue;
        // The counter has already been turned into a rate here, so 50 million frames per second
        // become 20 ns a frame.
        const double ns = 1e9 / run.counters.at("frames");
        auto& slot = best[found->second.second];
        const auto previous = slot.find(found->second.first);
        if (previous == slot.end() || ns < previous->second)
            slot[found->second.first] = ns;
    }
}

// Looks up with find, so that asking for a case that was not run answers zero without adding an
// empty entry.
double SummaryReporter::nsPerFrame(int blockSize, Runner runner) const
{
    const auto times = best.find(blockSize);
    if (times == best.end())
        return 0.0;
    const auto found = times->second.find(runner);
    return found == times->second.end() ? 0.0 : found->second;
}

namespace
{

// "12.3 | 4.56x": a time and how many times faster than `than` it is; dashes where not run.
void timeAndRatio(double ns, double than)
{
    // A time of 5 ns against a reference of 20 ns prints 5.0 and 4.00x.
    if (ns > 0 && than > 0)
        std::printf(" %.1f | %.2fx |", ns, than / ns);
    else if (ns > 0)
        std::printf(" %.1f | - |", ns);
    else
        std::printf(" - | - |");
}

} // namespace

void SummaryReporter::printSummary() const
{
    std::printf("\nKernels, nanoseconds per stereo frame and speed-up over the reference:\n\n"
                "| block | reference | engine | speed-up | engine 64-bit | speed-up | baseline "
                "| speed-up | AVX2/FMA | speed-up | AVX-512 | speed-up |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [blockSize, unused] : best)
    {
        const double reference = nsPerFrame(blockSize, Runner::reference);
        std::printf("| %d | %.1f |", blockSize, reference);
        for (const Runner r :
             {Runner::engine, Runner::engine64, Runner::baseline, Runner::avx2, Runner::avx512})
            timeAndRatio(nsPerFrame(blockSize, r), reference);
        std::printf("\n");
    }

    // One second of audio is sampleRate frames, so at 44100 Hz a case taking 10 ns a frame runs
    // about 2268 times faster than real time.
    const auto realTime = [&](double ns) { return ns > 0 ? 1e9 / ns / sampleRate : 0.0; };
    std::printf(
        "\nAs a host sees it (process() of the loaded bundle), times real time at "
        "%.0f Hz:\n\n"
        "| block | process() | × real time | speed-up over the reference | automated, × real "
        "time | automated, cost against none | LV2 run(), × real time | LV2 run(), cost against "
        "process() | MDA RezFilter, × real time | process() / "
        "RezFilter | ZynAddSubFX DynamicFilter, × real time | process() / DynamicFilter |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|\n",
        sampleRate);
    for (const auto& [blockSize, unused] : best)
    {
        const double process = nsPerFrame(blockSize, Runner::process);
        const double automated = nsPerFrame(blockSize, Runner::automated);
        const double lv2 = nsPerFrame(blockSize, Runner::lv2Run);
        const double rez = nsPerFrame(blockSize, Runner::rezFilter);
        const double zyn = nsPerFrame(blockSize, Runner::dynamicFilter);
        const double reference = nsPerFrame(blockSize, Runner::reference);
        // Factors below ten keep two decimals: a slow peer at small blocks is not 0.
        const auto places = [&](double ns) { return realTime(ns) < 10.0 ? 2 : 0; };
        // The last four ratios all divide the other case's time by that of process(), so above one
        // means process() is the faster. Each asterisk in the format takes its number of decimals
        // from places, and a case that was not run prints as zero.
        std::printf(
            "| %d | %.1f ns | %.*f | %.2fx | %.*f | %.2fx | %.*f | %.2fx | %.*f | %.2fx | %.*f "
            "| %.2fx |\n",
            blockSize, process, places(process), realTime(process),
            process > 0 ? reference / process : 0.0, places(automated), realTime(automated),
            process > 0 ? automated / process : 0.0, places(lv2), realTime(lv2),
            process > 0 ? lv2 / process : 0.0, places(rez), realTime(rez),
            process > 0 ? rez / process : 0.0, places(zyn), realTime(zyn),
            process > 0 ? zyn / process : 0.0);
    }

    std::printf("\nprocess() with the bundle's engine on each kernel path this CPU runs "
                "(KV_FILTER_KERNEL), nanoseconds per frame, speed-up over the reference and "
                "against MDA RezFilter:\n\n"
                "| block | baseline | speed-up | / RezFilter | AVX2/FMA | speed-up | / RezFilter | "
                "AVX-512 | speed-up | / RezFilter |\n"
                "|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [blockSize, unused] : best)
    {
        const double reference = nsPerFrame(blockSize, Runner::reference);
        const double rez = nsPerFrame(blockSize, Runner::rezFilter);
        std::printf("| %d |", blockSize);
        for (const Runner r : {Runner::processBaseline, Runner::processAvx2, Runner::processAvx512})
        {
            const double ns = nsPerFrame(blockSize, r);
            timeAndRatio(ns, reference);
            // The peer's time is divided by ours, so 2.00x means the bundle needs half the time of
            // RezFilter.
            if (ns > 0 && rez > 0)
                std::printf(" %.2fx |", rez / ns);
            else
                std::printf(" - |");
        }
        std::printf("\n");
    }
}

} // namespace kvbench
