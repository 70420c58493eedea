#pragma once

// The benchmark's console output as usual, then two summary tables in Markdown built from the
// best run of every case: the kernels against the reference, and process() against the peers.

#include "dsp/filterengine.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvbench
{

enum class Runner
{
    reference,
    engine,
    engine64,
    baseline,
    avx2,
    avx512,
    process,
    processBaseline, // process() with the bundle's engine pinned to a path (KV_FILTER_KERNEL)
    processAvx2,
    processAvx512,
    automated,
    lv2Run,
    rezFilter,
    dynamicFilter,
};

const char* runnerName(Runner runner);
Runner pathRunner(Steinberg::Vst::KernelPath path);
Runner processRunner(Steinberg::Vst::KernelPath path);

// "Intel(R) Xeon(R) Processor (x86-64 family 6, model 167)": the CPU as the benchmark names it
// beside its figures.
std::string cpuDescription();

class SummaryReporter : public benchmark::ConsoleReporter
{
  public:
    // Colours only on a terminal: a file or a pipe gets plain text.
    explicit SummaryReporter(double sampleRate);

    void add(const std::string& name, Runner runner, int blockSize);
    void ReportRuns(const std::vector<Run>& runs) override;
    void printSummary() const;

  private:
    double nsPerFrame(int blockSize, Runner runner) const; // 0 when not run

    double sampleRate;
    std::map<std::string, std::pair<Runner, int>> cases;
    std::map<int, std::map<Runner, double>> best; // block size -> runner -> ns per frame
};

} // namespace kvbench
