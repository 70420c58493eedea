// kvfilter-render run as a user runs it: files in, files out, exit codes.

#include "audiofile.h"
#include "enginetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using kvtest::Stereo;

struct RunResult
{
    // Stays -1 when the run did not end by an exit. Real exit codes lie between 0 and 255, so no
    // expected code can match it by accident.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// must tell the two apart use exists.
std::string slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool exists(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0;
}

class RenderTool : public ::testing::Test
{
  protected:
    // Each test gets its own folder, so tests running at the same time cannot overwrite each
    // other's files. A fatal failure here, also one inside writeStereo, makes gtest skip the test
    // body.
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kvrender-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        input = dir + "/in.wav";
        writeStereo(input, kvtest::noise<float>(kFrames, 7, 0.4));
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Runs the tool with our bundle and no progress bar.
    RunResult run(const std::vector<std::string>& args) const
    {
        // Single quotes keep the shell from splitting or expanding the arguments: "q factor=40 %"
        // reaches the tool as one argument. In return, no argument or path may itself contain a
        // single quote.
        std::string command =
            std::string("'") + KV_RENDER_TOOL + "' --quiet --plugin '" + KV_BUNDLE_PATH + "'";
        // The test's arguments follow the default --plugin. The failure cases that name another
        // bundle pass --plugin a second time and rely on the later one taking effect.
        for (const auto& arg : args)
            command += " '" + arg + "'";
        // Each run overwrites the two capture files of the run before. Their text is copied into
        // the result below, so an earlier RunResult stays valid.
        command += " > '" + dir + "/stdout' 2> '" + dir + "/stderr'";
        RunResult result;
        const int status = std::system(command.c_str());
        // std::system returns a wait status and not the exit code itself, so the code has to be
        // extracted, and only if the shell really exited.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = slurp(dir + "/stdout");
        result.err = slurp(dir + "/stderr");
        return result;
    }

    // Interleaves the two channels as left, right, left, right, and stores them as 32-bit float
    // samples, so the float signal goes into the file without rounding to an integer format.
    void writeStereo(const std::string& path, const Stereo<float>& signal) const
    {
        std::string error;
        auto file = kvrender::AudioFile::openWrite(path, kRate, 2, SF_FORMAT_FLOAT, error);
        ASSERT_TRUE(file) << error;
        std::vector<double> interleaved;
        for (size_t i = 0; i < signal.size(); ++i)
        {
            interleaved.push_back(signal.left[i]);
            interleaved.push_back(signal.right[i]);
        }
        // The count is in frames, not in values: 24000 frames go with a vector of 48000 doubles.
        ASSERT_TRUE(file->write(interleaved.data(), static_cast<sf_count_t>(signal.size())));
    }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A file that cannot be opened gives an empty signal, but the failure is already recorded, so
    // two unreadable files cannot pass as equal.
    static Stereo<float> readStereo(const std::string& path)
    {
        std::string error;
        auto file = kvrender::AudioFile::openRead(path, error);
        EXPECT_TRUE(file) << error;
        if (!file)
            return Stereo<float>();
        EXPECT_EQ(file->channels(), 2);
        EXPECT_EQ(file->sampleRate(), kRate);
        std::vector<double> interleaved(static_cast<size_t>(file->frames()) * 2);
        file->read(interleaved.data(), file->frames());
        Stereo<float> signal(static_cast<size_t>(file->frames()));
        for (size_t i = 0; i < signal.size(); ++i)
        {
            signal.left[i] = static_cast<float>(interleaved[2 * i]);
            signal.right[i] = static_cast<float>(interleaved[2 * i + 1]);
        }
        return signal;
    }

    // The largest difference at one sample of either channel. Signals of different length differ
    // by infinity, so an upper bound on the result also demands equal lengths.
    static double maxDifference(const Stereo<float>& a, const Stereo<float>& b)
    {
        double worst = a.size() == b.size() ? 0.0 : INFINITY;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            worst = std::max({worst, std::fabs(double(a.left[i]) - b.left[i]),
                              std::fabs(double(a.right[i]) - b.right[i])});
        return worst;
    }

    // With kFrames this makes half a second of input: 24000 frames at 48000 Hz.
    static constexpr int kRate = 48000;
    static constexpr size_t kFrames = 24000;
    std::string dir;
    std::string input;
};

// Settings as a user types them, and the normalized values the parameter
// mappings give for them.
struct Setting
{
    const char* name;
    const char* text;
    double normalized;
    // A pointer to member lets one table drive both sides: settingArgs turns name and text into
    // arguments, and engineRender writes the normalized value into this field.
    double Steinberg::Vst::ParamStore::*field;
};
// Level runs from -36 to 12 dB, so -6 is (-6 + 36) / 48 = 0.625. Frequency is logarithmic over the
// decade from 300 to 3000 Hz, so 1200 is log10(4), about 0.602. A changed text needs its
// normalized value changed with it, or the tool and the engine will render different settings.
const Setting kSettings[] = {
    {"Level", "-6", 30.0 / 48.0, &Steinberg::Vst::ParamStore::level},
    {"Frequency", "1200", std::log10(1200.0 / 300.0), &Steinberg::Vst::ParamStore::frequency},
    {"Depth", "80", 0.8, &Steinberg::Vst::ParamStore::depth},
    {"Degree", "45", 0.25, &Steinberg::Vst::ParamStore::degree},
    {"Rate", "2.5", 2.5 / 6.0, &Steinberg::Vst::ParamStore::rate},
    {"q factor", "40 %", 0.4, &Steinberg::Vst::ParamStore::qFactor},
    {"Mix", "75", 0.75, &Steinberg::Vst::ParamStore::mix},
};

std::vector<std::string> settingArgs()
{
    std::vector<std::string> args;
    for (const auto& s : kSettings)
        args.insert(args.end(), {"--set", std::string(s.name) + "=" + s.text});
    // HP is not in the table because highPass takes a bool and the table's pointers name double
    // members. engineRender sets it separately too, so the two places must agree.
    args.insert(args.end(), {"--set", "HP=On"});
    return args;
}

// What the processor computes from the same input with these settings in force
// from the first sample on.
template <typename Sample> Stereo<float> engineRender(const Stereo<float>& input, int rate)
{
    // The store is filled completely before the engine is made from it, so the engine never sees
    // the default settings first.
    Steinberg::Vst::ParamStore store;
    for (const auto& s : kSettings)
        store.*s.field = s.normalized;
    store.highPass = true;
    Steinberg::Vst::FilterEngine engine = kvtest::engineFor(store, rate);

    // The samples are widened to the precision under test before processing, and the result is
    // narrowed to float again. readStereo narrows the tool's output in the same way, so both sides
    // of the comparison are rounded alike.
    Stereo<Sample> in(input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        in.left[i] = input.left[i];
        in.right[i] = input.right[i];
    }
    const Stereo<Sample> out = kvtest::processed(engine, in, 256);
    Stereo<float> result(out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        result.left[i] = static_cast<float>(out.left[i]);
        result.right[i] = static_cast<float>(out.right[i]);
    }
    return result;
}

struct Processing
{
    // 32 or 64, passed to --precision. It also selects whether the expected signal is computed in
    // float or in double.
    int precision;
    int blockSize;
};

class RenderMatchesEngine : public RenderTool, public ::testing::WithParamInterface<Processing>
{
};

// Renders the same input once through the tool and once directly through the engine, then compares
// the two. The dry signal is read back from the file, so both start from identical samples. The
// lower bound at the end is needed because a tool and an engine that both passed the input through
// would agree as well.
TEST_P(RenderMatchesEngine, OnTheSameInputWithTheSameSettings)
{
    const auto [precision, blockSize] = GetParam();
    auto args = settingArgs();
    args.insert(args.end(), {"--precision", std::to_string(precision), "--block",
                             std::to_string(blockSize), input, dir + "/out.wav"});
    const RunResult result = run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Stereo<float> dry = readStereo(input);
    const Stereo<float> wet = readStereo(dir + "/out.wav");
    const Stereo<float> expected =
        precision == 64 ? engineRender<double>(dry, kRate) : engineRender<float>(dry, kRate);
    // The tool must write exactly as many frames as it read, so neither a padded last block nor an
    // added tail may reach the file.
    ASSERT_EQ(wet.size(), dry.size());
    EXPECT_LE(maxDifference(wet, expected), 1e-6);
    // The settings are audible: a high-pass at 1200 Hz leaves little of the noise as it was.
    EXPECT_GT(maxDifference(wet, dry), 0.05);
}

// None of the block sizes divides the 24000 frames, so each run ends in a partial block: 37 goes
// in 648 times and leaves 24 frames, 4096 goes in 5 times and leaves 3520.
INSTANTIATE_TEST_SUITE_P(PrecisionAndBlockSize, RenderMatchesEngine,
                         ::testing::Values(Processing{32, 512}, Processing{32, 37},
                                           Processing{64, 4096}));

// Writes the left channel of the input as a one-channel file and expects a stereo output whose
// channels are equal sample for sample, with no tolerance.
TEST_F(RenderTool, MonoInputFeedsBothChannels)
{
    const std::string mono = dir + "/mono.wav";
    {
        // The inner scope destroys the writer before the tool opens the file.
        std::string error;
        auto file = kvrender::AudioFile::openWrite(mono, kRate, 1, SF_FORMAT_FLOAT, error);
        ASSERT_TRUE(file) << error;
        const Stereo<float> signal = readStereo(input);
        std::vector<double> samples(signal.left.begin(), signal.left.end());
        ASSERT_TRUE(file->write(samples.data(), static_cast<sf_count_t>(samples.size())));
    }
    // At 0 degrees both channels sweep alike, so a mono input stays mono.
    const RunResult result = run({"--set", "Degree=0", mono, dir + "/out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Stereo<float> wet = readStereo(dir + "/out.wav");
    ASSERT_EQ(wet.size(), kFrames);
    EXPECT_EQ(wet.left, wet.right);
    // Two silent channels would be equal as well, so the output must also contain sound.
    EXPECT_GT(kvtest::peak(wet), 0.01);
}

// Renders three times: with the settings typed out while saving them, with only the saved preset,
// and with neither. The third run shows that the defaults sound different, so a preset that was
// ignored could not pass.
TEST_F(RenderTool, SavedPresetRendersTheSameAsTheSettings)
{
    auto args = settingArgs();
    args.insert(args.end(), {"--save-preset", dir + "/p.vstpreset", input, dir + "/direct.wav"});
    RunResult result = run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    result = run({"--preset", dir + "/p.vstpreset", input, dir + "/preset.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = run({input, dir + "/defaults.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // A bound of 0.0 demands identical samples and, as maxDifference gives infinity for unequal
    // lengths, the same number of frames.
    const Stereo<float> direct = readStereo(dir + "/direct.wav");
    EXPECT_EQ(maxDifference(readStereo(dir + "/preset.wav"), direct), 0.0);
    EXPECT_GT(maxDifference(readStereo(dir + "/defaults.wav"), direct), 0.05);
}

// The first run names neither input nor output, which is allowed when a preset is to be saved. The
// second run loads that preset, which shows that the file was really written and can be read back.
TEST_F(RenderTool, PresetAloneIsWrittenWithoutAnInput)
{
    RunResult result = run({"--set", "Mix=0", "--save-preset", dir + "/dry.vstpreset"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = run({"--preset", dir + "/dry.vstpreset", input, dir + "/out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Mix 0 passes the input through at the default level of 0 dB.
    EXPECT_LE(maxDifference(readStereo(dir + "/out.wav"), readStereo(input)), 1e-6);
}

// Looks for each text anywhere in the output, with its column spacing exact, so a changed column
// width breaks this test. The nine parameters are the seven in kSettings plus HP and Bypass. The
// last two literals are joined by the compiler into one line.
TEST_F(RenderTool, InfoListsParametersWithRangesAndFlags)
{
    const RunResult result = run({"--info"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* line :
         {"kv Filter  [Audio Module Class, Fx|Modulation]",
          "Parameters (9):", "Level         dB     -36.00    12.00     0.00",
          "Frequency     Hz     300       3000      2000",
          "HP            -      Off       On        Off (0)",
          "Bypass        -      Off       On        Off (0)               1      "
          "automate,bypass"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
}

// One failure each: what the user sees, and that no output is left behind.
struct Failure
{
    // Also becomes the test's name suffix, so it must be unique in the table and consist of
    // letters and digits.
    const char* what;
    std::vector<std::string> args; // "{in}" and "{dir}" are filled in
    // In the table below, 2 goes with an incomplete command line, 3 with audio and preset files, 4
    // with a bundle that does not load, and 5 with a parameter setting.
    int exitCode;
    // Only a part of the expected text, looked for in stderr and not in stdout.
    const char* message;
};

class RenderFailure : public RenderTool, public ::testing::WithParamInterface<Failure>
{
};

// Prepares the broken files for every case, whether it uses them or not, then runs the tool and
// checks the exit code, the message and the files left on disk.
TEST_P(RenderFailure, SaysWhyAndExitsNonZero)
{
    const Failure& failure = GetParam();
    // A file that is no audio, and a bundle whose library is no library.
    std::ofstream(dir + "/text.wav") << "not audio\n";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/fake.vst3/Contents/x86_64-linux'").c_str()), 0);
    std::ofstream(dir + "/fake.vst3/Contents/x86_64-linux/fake.so") << "not a library\n";
    // Kept to compare byte for byte afterwards, which matters most where the output path names the
    // input file itself.
    const std::string before = slurp(input);

    std::vector<std::string> args;
    // Copies each argument because the table is const. The placeholders can only be filled in
    // here, as the folder does not exist yet when the table is built.
    for (std::string arg : failure.args)
    {
        // Replaces the first occurrence of each key in an argument. "{dir}/./in.wav" thus becomes
        // another spelling of the input's path, which a plain comparison of the two strings would
        // not recognise.
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{in}", input},
                                         std::pair<std::string, std::string>{"{dir}", dir}})
            if (arg.find(key) != std::string::npos)
                arg.replace(arg.find(key), key.size(), value);
        args.push_back(arg);
    }
    const RunResult result = run(args);
    EXPECT_EQ(result.exitCode, failure.exitCode) << result.err;
    EXPECT_NE(result.err.find(failure.message), std::string::npos) << result.err;
    EXPECT_FALSE(exists(dir + "/out.wav"));
    EXPECT_EQ(slurp(input), before) << "the input file changed";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RenderFailure,
    ::testing::Values(
        Failure{"MissingInput", {"{dir}/missing.wav", "{dir}/out.wav"}, 3, "does not exist"},
        Failure{
            "UnreadableInput", {"{dir}/text.wav", "{dir}/out.wav"}, 3, "cannot read audio file"},
        Failure{"OutputIsInput", {"{in}", "{in}"}, 3, "never overwritten"},
        Failure{"OutputIsInputSpeltOtherwise", {"{in}", "{dir}/./in.wav"}, 3, "never overwritten"},
        Failure{"BundleDoesNotLoad",
                {"--plugin", "{dir}/fake.vst3", "{in}", "{dir}/out.wav"},
                4,
                "cannot load"},
        Failure{"MissingBundle",
                {"--plugin", "{dir}/none.vst3", "{in}", "{dir}/out.wav"},
                4,
                "cannot load"},
        Failure{"UnknownParameter",
                {"--set", "Cutoff=300", "{in}", "{dir}/out.wav"},
                5,
                "no parameter \"Cutoff\""},
        Failure{"ValueDoesNotParse",
                {"--set", "Frequency=high", "{in}", "{dir}/out.wav"},
                5,
                "\"high\" is no value for Frequency"},
        Failure{"SwitchTextDoesNotParse",
                {"--set", "HP=maybe", "{in}", "{dir}/out.wav"},
                5,
                "no value for HP"},
        Failure{"MissingPreset",
                {"--preset", "{dir}/none.vstpreset", "{in}", "{dir}/out.wav"},
                3,
                "does not exist"},
        Failure{"PresetIsNoPreset",
                {"--preset", "{dir}/text.wav", "{in}", "{dir}/out.wav"},
                3,
                "not a preset"},
        Failure{
            "UnknownOutputFormat", {"{in}", "{dir}/out.xyz"}, 3, "cannot tell the audio format"},
        Failure{"NoOutputNamed", {"{in}"}, 2, "OUTPUT"}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.what; });

} // namespace
