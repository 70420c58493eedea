/*
 * Turns the argument words into an Options record in one pass from left to right. Each word is
 * tried as a plain flag, then as an option with a value, and what remains is kept as a file name.
 * The error string doubles as the stop signal: it must be empty on entry, and the first message
 * written to it ends the parse. Only after the pass are the file names counted and checked against
 * the requested actions.
 */
#include "commandline.h"

#include <cstdlib>
#include <cstring>

namespace kvrender
{

namespace
{

// Accepts 1 to 1048576 and leaves `value` alone on failure.
bool parseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Trailing characters are refused, so "512x" fails at the x. A number too big for long comes
    // back from strtol as its largest value, which the upper limit rejects.
    if (text.empty() || *end != '\0' || parsed < 1 || parsed > 1 << 20)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

const char* usageText()
{
    // The defaults quoted here are plain text; the ones in force are the initializers in Options,
    // so change both together.
    return "usage: kvfilter-render [options] [INPUT OUTPUT]\n"
           "\n"
           "Renders the audio file INPUT through a VST 3 effect into OUTPUT (WAV, FLAC,\n"
           "AIFF, ... as libsndfile knows them; the format follows OUTPUT's extension).\n"
           "\n"
           "  -p, --plugin BUNDLE      the .vst3 bundle to load (default: kvFilter.vst3 in\n"
           "                           ~/.vst3, the lib/vst3 of this program's prefix,\n"
           "                           /usr/local/lib/vst3, /usr/lib/vst3)\n"
           "  -i, --info               list the bundle's classes and parameters\n"
           "  -s, --set NAME=VALUE     set a parameter as typed in a host, e.g.\n"
           "                           --set Frequency=1200 --set HP=1 (repeatable)\n"
           "      --preset FILE        load a .vstpreset before the --set values\n"
           "      --save-preset FILE   write the resulting settings as a .vstpreset\n"
           "  -b, --block N            samples per process call (default 512)\n"
           "      --precision 32|64    sample size the plug-in processes (default 32)\n"
           "  -q, --quiet              no progress bar\n"
           "  -h, --help               this text\n";
}

bool parseCommandLine(int argc, const char* const* argv, Options& options, std::string& error)
{
    // Words that are no options, a lone "-" included.
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Options that take a value accept it as the next word or after '='.
        auto value = [&](const char* longName, const char* shortName, std::string& out)
        {
            // The "=" is part of the prefix, so "--preset=x" matches but a longer option name does
            // not. Short forms have no such spelling: "-b=64" ends as an unknown option.
            const std::string longPrefix = std::string(longName) + "=";
            if (arg.rfind(longPrefix, 0) == 0)
            {
                out = arg.substr(longPrefix.size());
                return true;
            }
            if (arg != longName && (!shortName || arg != shortName))
                return false;
            // True means the option was recognised, not that a value was found. Answering false
            // here would send the word on to be reported as unknown.
            if (i + 1 >= argc)
            {
                error = std::string(longName) + " needs a value";
                out.clear();
                return true;
            }
            // Moves the loop's own index, so the value is not parsed again as an option. The next
            // word is taken whatever it looks like, even with a leading dash.
            out = argv[++i];
            return true;
        };

        std::string text;
        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "-i" || arg == "--info")
            options.info = true;
        else if (arg == "-q" || arg == "--quiet")
            options.quiet = true;
        else if (value("--plugin", "-p", options.plugin))
            ;
        else if (value("--preset", nullptr, options.presetIn))
            ;
        else if (value("--save-preset", nullptr, options.presetOut))
            ;
        else if (value("--set", "-s", text))
        {
            // The split is at the first "=", so "Mode=A=B" sets Mode to "A=B". An empty name is
            // refused here; an empty value passes and is left to valueFromText.
            const auto equals = text.find('=');
            if (error.empty() && (equals == std::string::npos || equals == 0))
                error = "--set wants NAME=VALUE, got \"" + text + "\"";
            else if (error.empty())
                options.sets.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        }
        else if (value("--block", "-b", text))
        {
            // A missing value has already set its own message, which must not be replaced by this
            // one.
            if (error.empty() && !parseInt(text, options.blockSize))
                error = "--block wants a whole number of samples, got \"" + text + "\"";
        }
        else if (value("--precision", nullptr, text))
        {
            if (text == "32" || text == "64")
                options.precision = std::atoi(text.c_str());
            else if (error.empty())
                error = "--precision is 32 or 64, got \"" + text + "\"";
        }
        else if (arg.size() > 1 && arg[0] == '-')
            error = "unknown option " + arg;
        else
            positional.push_back(arg);

        if (!error.empty())
            return false;
    }

    // Help needs no files, so it returns before they are counted. A bad option anywhere on the
    // line has still failed by now.
    if (options.help)
        return true;
    if (positional.size() == 2)
    {
        options.input = positional[0];
        options.output = positional[1];
    }
    else if (!positional.empty())
    {
        error = positional.size() == 1 ? "an OUTPUT file is needed after INPUT"
                                       : "too many files: give one INPUT and one OUTPUT";
        return false;
    }
    else if (!options.info && options.presetOut.empty())
    {
        // Values given with --set do not count as work: without files, the line needs --info or
        // --save-preset.
        error = "nothing to do: give INPUT and OUTPUT, --info or --save-preset";
        return false;
    }
    return true;
}

} // namespace kvrender
