// kvfilter-render: renders an audio file through a VST 3 effect, lists its
// parameters, and loads or saves its presets.

#include "audiofile.h"
#include "commandline.h"
#include "exitcodes.h"
#include "hostedplugin.h"
#include "progressbar.h"
#include "renderer.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvrender;

namespace
{

int fail(ExitCode code, const std::string& message)
{
    std::cerr << "kvfilter-render: error: " << message << "\n";
    return code;
}

bool exists(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0;
}

// The folder this program was started from, as the kernel knows it.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// Our bundle where hosts look for it: the per-user folder first, then the VST 3
// folder of the prefix this program is installed in, then the system ones, then
// the bundle of the build tree it was built in. The last two are found relative
// to the program, so that no path of the build machine is compiled in.
std::string defaultBundle()
{
    const char* home = std::getenv("HOME");
    const std::string programDir = programFolder();
    const std::string candidates[] = {
        std::string(home ? home : "") + "/.vst3/kvFilter.vst3",
        programDir + "/../lib/vst3/kvFilter.vst3",
        "/usr/local/lib/vst3/kvFilter.vst3",
        "/usr/lib/vst3/kvFilter.vst3",
#ifdef KV_BUILD_TREE_BUNDLE_FROM_PROGRAM
        programDir + "/" KV_BUILD_TREE_BUNDLE_FROM_PROGRAM,
#endif
    };
    for (const auto& candidate : candidates)
    {
        char resolved[PATH_MAX];
        if (exists(candidate))
            return realpath(candidate.c_str(), resolved) ? resolved : candidate;
    }
    return candidates[0];
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error))
    {
        std::cerr << "kvfilter-render: error: " << error << "\n\n" << usageText();
        return kExitUsage;
    }
    if (options.help)
    {
        std::cout << usageText();
        return kExitOk;
    }

    // Files are checked before the plug-in is loaded: a typo should not wait for it.
    std::unique_ptr<AudioFile> input;
    if (!options.input.empty())
    {
        if (!exists(options.input))
            return fail(kExitFile, "input file " + options.input + " does not exist");
        if (sameFile(options.input, options.output))
            return fail(kExitFile, "the output " + options.output +
                                       " is the input file; it is never overwritten");
        input = AudioFile::openRead(options.input, error);
        if (!input)
            return fail(kExitFile, error);
        if (input->channels() < 1 || input->channels() > 2)
            return fail(kExitFile, options.input + " has " + std::to_string(input->channels()) +
                                       " channels; mono or stereo is needed");
    }
    if (!options.presetIn.empty() && !exists(options.presetIn))
        return fail(kExitFile, "preset file " + options.presetIn + " does not exist");

    const std::string bundle = options.plugin.empty() ? defaultBundle() : options.plugin;
    auto plugin = HostedPlugin::open(bundle, error);
    if (!plugin)
        return fail(kExitPlugin, error);

    if (options.info)
    {
        plugin->describe(std::cout);
        if (options.input.empty() && options.presetOut.empty() && options.sets.empty() &&
            options.presetIn.empty())
            return kExitOk;
    }

    if (!options.presetIn.empty() && !plugin->loadPreset(options.presetIn, error))
        return fail(kExitFile, error);

    for (const auto& [name, text] : options.sets)
    {
        const ParameterRecord* parameter = findParameter(plugin->parameters(), name);
        if (!parameter)
            return fail(kExitParameter,
                        "the plug-in has no parameter \"" + name + "\" (--info lists them)");
        double normalized = 0.0;
        if (!valueFromText(plugin->editController(), *parameter, text, normalized))
            return fail(kExitParameter, "\"" + text + "\" is no value for " + parameter->title);
        plugin->setParameter(parameter->id, normalized);
    }

    const double sampleRate = input ? input->sampleRate() : 44100.0;
    if (!plugin->start(sampleRate, options.blockSize, options.precision, error))
        return fail(kExitPlugin, error);

    if (!options.presetOut.empty())
    {
        if (sameFile(options.presetOut, options.input))
            return fail(kExitFile, "the preset would overwrite the input file");
        if (!plugin->savePreset(options.presetOut, error))
            return fail(kExitFile, error);
    }
    if (!input)
        return kExitOk;

    auto output =
        AudioFile::openWrite(options.output, input->sampleRate(), 2, input->format(), error);
    if (!output)
        return fail(kExitFile, error);
    ProgressBar progress(!options.quiet);
    if (!renderFile(*plugin, *input, *output, options.blockSize, options.precision, progress,
                    error))
    {
        output.reset();
        std::remove(options.output.c_str());
        return fail(kExitProcessing, error);
    }
    return kExitOk;
}
