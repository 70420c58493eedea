// Ardour's real GUI on a virtual display with a window manager, driven like a person: the
// plug-in's editor opens with the session, a value typed into it reaches Ardour's parameter,
// and no key typed into the field runs one of Ardour's shortcuts (digits toggle punch and
// auto-return there, keypad Enter adds a marker).

#include "ardourhost.h"
#include "guiprocesses.h"
#include "xdriver.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace
{

using kvardour::ArdourSandbox;
using kvardour::ProcessResult;
using Clock = std::chrono::steady_clock;

// Where the editor puts the Frequency readout, from the editor's top left.
constexpr int kEditorWidth = 560, kEditorHeight = 250;
constexpr int kFrequencyTextX = 56, kFrequencyTextY = 143;

// Polls until `condition` holds; a slow machine only makes the test slower.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!condition())
    {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string slurp(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

time_t modified(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// The saved session opens with the plug-in's window (Ardour keeps open plug-in windows in the
// session's UI state) and without the note that the audio device differs from the last run's.
bool prepareSession(const std::string& file)
{
    std::string xml = slurp(file);
    std::smatch route, processor;
    if (!std::regex_search(xml, route, std::regex("<Route [^>]*id=\"(\\d+)\" name=\"Signal\"")) ||
        !std::regex_search(xml, processor,
                           std::regex("<Processor id=\"(\\d+)\" name=\"kv Filter\"")))
        return false;
    const std::string window = "  <Extra><UI><Window name=\"P-" + route[1].str() + "-" +
                               processor[1].str() +
                               "\" visible=\"1\" x-off=\"40\" y-off=\"40\" x-size=\"560\" "
                               "y-size=\"284\" custom-ui=\"1\"/></UI></Extra>\n";
    xml = std::regex_replace(xml, std::regex("\\s*<EngineHints[^>]*/>"), "");
    const auto end = xml.rfind("</Session>");
    if (end == std::string::npos)
        return false;
    xml.insert(end, window);
    std::ofstream(file) << xml;
    return true;
}

// Ardour's own configuration for a first start without questions: the dummy audio backend,
// started at once, and the mark that this is not the first run.
void writeConfiguration(const ArdourSandbox& sandbox)
{
    const std::string dir = sandbox.configDir() + "/ardour" + sandbox.installed().version;
    std::system(("mkdir -p '" + dir + "'").c_str());
    std::ofstream(dir + "/.a" + sandbox.installed().version);
    std::ofstream(dir + "/config")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<Ardour>\n  <Config>\n"
        << "    <Option name=\"try-autostart-engine\" value=\"1\"/>\n"
        << "    <Option name=\"hide-dummy-backend\" value=\"0\"/>\n"
        << "  </Config>\n  <Extra>\n    <AudioMIDISetup>\n      <EngineStates>\n"
        << "        <State backend=\"None (Dummy)\" driver=\"Normal Speed\" device=\"Silence\" "
           "input-device=\"Silence\" output-device=\"Silence\" sample-rate=\"48000\" "
           "buffer-size=\"1024\" n-periods=\"0\" input-latency=\"0\" output-latency=\"0\" "
           "active=\"1\" use-buffered-io=\"0\" midi-option=\"No MIDI I/O\"/>\n"
        << "      </EngineStates>\n    </AudioMIDISetup>\n  </Extra>\n</Ardour>\n";
}

std::string describe(const ProcessResult& result)
{
    return "exit " + std::to_string(result.exitCode) + "\n--- stdout\n" + result.out +
           "\n--- stderr\n" + result.err;
}

class ArdourGui : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const kvardour::ArdourInstall install = kvardour::findArdour();
        if (install.luaSession.empty())
            GTEST_SKIP() << "Ardour is not installed (Debian package ardour)";
        char pattern[] = "/tmp/kvardourgui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        sandbox = std::make_unique<ArdourSandbox>(install, pattern);
        sandbox->installBundle(KV_BUNDLE_PATH);
        sandbox->installLuaScript(std::string(KV_ARDOUR_SCRIPTS) + "/kv_stereo_sine.lua");
        const ProcessResult scan = sandbox->scan();
        ASSERT_NE(scan.out.find("Found Plugin: kv Filter"), std::string::npos) << describe(scan);
        env = {{"KV_SCRIPT_DIR", KV_ARDOUR_SCRIPTS},
               {"KV_SESSION_DIR", sandbox->rootDir() + "/session"},
               {"KV_SESSION_NAME", "kvgui"},
               {"KV_SINE_HZ", "440"},
               {"KV_SINE_DB", "-6"},
               {"KV_SETTINGS", ""}};
    }
    void TearDown() override
    {
        ardour.stop();
        if (sandbox && !HasFailure())
            std::system(("rm -rf '" + sandbox->rootDir() + "'").c_str());
        else if (sandbox)
            std::cout << "Ardour's files and logs are kept in " << sandbox->rootDir() << "\n";
    }

    std::string sessionFile() const { return sandbox->rootDir() + "/session/kvgui.ardour"; }

    // The plug-in's values and Ardour's state, as Ardour reads them from the saved session.
    std::map<std::string, double> savedState()
    {
        const ProcessResult report =
            sandbox->runLua(std::string(KV_ARDOUR_SCRIPTS) + "/report_session.lua", env);
        std::map<std::string, double> values;
        for (const auto& [name, value] : report.values("KV-GOT"))
            values[name] = value;
        for (const auto& [name, value] : report.values("KV-STATE"))
            values["state " + name] = value;
        EXPECT_EQ(values.size(), 13u) << describe(report);
        return values;
    }

    std::unique_ptr<ArdourSandbox> sandbox;
    std::vector<std::pair<std::string, std::string>> env;
    kvardour::ChildProcess ardour;
};

TEST_F(ArdourGui, ValueTypedIntoTheEditorReachesArdourAndNoKeyRunsAShortcut)
{
    const ProcessResult created =
        sandbox->runLua(std::string(KV_ARDOUR_SCRIPTS) + "/create_session.lua", env);
    ASSERT_TRUE(created.hasLine("KV-SAVED")) << describe(created);
    ASSERT_TRUE(prepareSession(sessionFile()));
    writeConfiguration(*sandbox);
    const auto before = savedState();
    ASSERT_NEAR(before.at("Frequency"), 2000.0, 0.01);

    kvardour::VirtualDisplay display(1280, 800, sandbox->rootDir());
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    auto ardourEnv = sandbox->environment();
    ardourEnv.push_back({"DISPLAY", display.name()});
    ardourEnv.push_back({"ARDOUR_TRY_AUTOSTART_ENGINE", "1"});
    ardour = kvardour::ChildProcess(
        {sandbox->installed().gui, "--no-splash", "--no-announcements", sessionFile()}, ardourEnv,
        sandbox->rootDir() + "/ardour.log");
    kvardour::XDriver x(display.name());
    ASSERT_TRUE(x.isOpen());

    kvardour::XDriver::Found editor;
    ASSERT_TRUE(waitFor(
        [&]
        {
            editor = x.findEditorInside("kv Filter", kEditorWidth, kEditorHeight);
            return editor.window != 0 || !ardour.isRunning();
        },
        std::chrono::seconds(180)))
        << "the plug-in's window did not open; see " << sandbox->rootDir() << "/ardour.log";
    ASSERT_NE(editor.window, 0u) << "Ardour ended; see " << sandbox->rootDir() << "/ardour.log";

    // Opens the Frequency field with a double-click and waits for the keyboard to come to
    // the editor; keys typed before that would still go to Ardour.
    const auto openField = [&]
    {
        x.moveTo(editor.rootX + kFrequencyTextX, editor.rootY + kFrequencyTextY);
        x.doubleClick();
        EXPECT_TRUE(
            waitFor([&] { return x.inputFocus() == editor.window; }, std::chrono::seconds(30)))
            << "the field did not take the keyboard";
    };
    // The window manager and Ardour settle the focus on the window clicked in while the field
    // holds it; it goes to that window of Ardour's afterwards.
    const auto expectKeyboardBackWithArdour = [&]
    {
        EXPECT_TRUE(waitFor(
            [&]
            {
                const unsigned long focus = x.inputFocus();
                return focus != editor.window && focus > 1; // neither None nor PointerRoot
            },
            std::chrono::seconds(30)))
            << "the keyboard did not go back to Ardour";
    };

    // The digits 7 and 8 are Ardour's punch toggles, keypad Enter adds a marker.
    openField();
    x.type("1780");
    x.tap(XK_KP_Enter);
    expectKeyboardBackWithArdour();

    openField();
    x.type("2500");
    x.tap(XK_Escape);
    expectKeyboardBackWithArdour();

    // With no field open Ardour's shortcuts are Ardour's again: Ctrl + S saves.
    const time_t saved = modified(sessionFile());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // a new mtime second
    x.tap(XK_s, XK_Control_L);
    ASSERT_TRUE(waitFor([&] { return modified(sessionFile()) > saved; }, std::chrono::seconds(60)))
        << "Ardour did not save the session";
    ardour.stop();

    const auto after = savedState();
    for (const auto& [name, value] : before)
    {
        const double expected = name == "Frequency" ? 1780.0 : value;
        EXPECT_NEAR(after.at(name), expected, 1e-3 * std::max(1.0, std::fabs(expected))) << name;
    }
}

} // namespace
