#pragma once

// The command line of kvfilter-render, parsed into plain settings.

#include <string>
#include <utility>
#include <vector>

namespace kvrender
{

struct Options
{
    std::string plugin;                                    // bundle or .so; empty: search for ours
    bool info = false;                                     // list classes and parameters
    std::vector<std::pair<std::string, std::string>> sets; // NAME=VALUE, in the order given
    std::string presetIn;
    std::string presetOut;
    std::string input;
    std::string output;
    int blockSize = 512; // samples per process call
    int precision = 32;  // 32- or 64-bit processing
    bool quiet = false;  // no progress bar
    bool help = false;
};

// Fills `options` from argv; answers false with `error` set when the command line is wrong.
bool parseCommandLine(int argc, const char* const* argv, Options& options, std::string& error);

const char* usageText();

} // namespace kvrender
