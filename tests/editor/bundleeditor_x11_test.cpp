// The plug-in's editor through the built bundle, in a real X11 window (run under Xvfb): the
// test host embeds it, drags a slider and a knob, clicks "HP" and "About", resets controls with
// Ctrl + click and types values with XTest, at scale 1 and 2, and watches the edits arrive and
// the About text appear.

#include "componenthandler.h"
#include "editorcases.h"
#include "editorchecks.h"
#include "editorlayout.h"
#include "editorhost.h"
#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <fstream>
#include <thread>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// How long another X client may take to answer, or to be answered.
constexpr int kClientSeconds = 10;

// What a shell command prints. A command still running after kClientSeconds (waiting for an
// answer that never comes) is stopped, and what it waited for is reported.
std::string runCommand(const std::string& command)
{
    std::string out;
    const std::string limited =
        "timeout -k 2 " + std::to_string(kClientSeconds) + " sh -c '" + command + "'";
    if (FILE* pipe = popen(limited.c_str(), "r"))
    {
        char buffer[256];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 124)
            << "no answer within " << kClientSeconds << " s: " << command;
    }
    return out;
}

// The editor's double-click time; two presses further apart are two clicks.
constexpr auto kDoubleClickTime = std::chrono::milliseconds(300);

using Layout = kvtest::EditorLayout;

class BundleEditor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string error;
        module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        // Room for the editor at scale 2.
        editorHost = std::make_unique<kvhost::EditorHost>(1120, 500);
        ASSERT_TRUE(editorHost->isOpen()) << "needs an X server with XTest (run under xvfb-run)";
        window = &editorHost->window();
        controller = module->create<IEditController>(kControllerClassUID.toTUID());
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        handler = new kvhost::ComponentHandler;
        controller->setComponentHandler(handler);

        view = controller->createView(ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(size.getWidth(), Layout::kWidth);
        EXPECT_EQ(size.getHeight(), Layout::kHeight);
        view->setFrame(editorHost->frame());
        ASSERT_EQ(view->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID),
                  kResultTrue);
        settle();
    }
    void TearDown() override
    {
        if (view)
        {
            EXPECT_EQ(view->removed(), kResultOk);
            view->setFrame(nullptr);
            view->release();
        }
        if (controller)
        {
            controller->setComponentHandler(nullptr);
            controller->terminate();
            controller->release();
        }
        if (handler)
            handler->release();
        editorHost.reset();
    }

    void settle() { editorHost->settle(); }

    void drag(int fromX, int fromY, int toX, int toY)
    {
        window->moveTo(fromX, fromY);
        settle();
        window->press();
        settle();
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
        {
            window->moveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
            settle();
        }
        window->release();
        settle();
    }

    void click(int x, int y) { editorHost->click(x, y); }

    void ctrlClick(int x, int y)
    {
        window->holdKey(XK_Control_L, true);
        click(x, y);
        window->holdKey(XK_Control_L, false);
        settle();
    }

    // Two clicks well within the double-click time of each other, and well after any click
    // before, which would otherwise make the first of them a double-click already.
    void doubleClick(int x, int y)
    {
        std::this_thread::sleep_for(kDoubleClickTime + std::chrono::milliseconds(50));
        settle();
        window->moveTo(x, y);
        settle();
        for (int i = 0; i < 2; ++i)
        {
            window->press();
            window->release();
        }
        settle();
    }

    // Types ASCII text with the keyboard ('\n' is Return, '\r' keypad Enter, '\b' Backspace,
    // '\x1b' Escape, '\t' Tab).
    void type(const std::string& text)
    {
        for (char c : text)
        {
            const bool upper = c >= 'A' && c <= 'Z';
            unsigned long sym = static_cast<unsigned char>(upper ? c - 'A' + 'a' : c);
            if (c == '\n')
                sym = XK_Return;
            else if (c == '\r')
                sym = XK_KP_Enter;
            else if (c == '\b')
                sym = XK_BackSpace;
            else if (c == '\x1b')
                sym = XK_Escape;
            else if (c == '\t')
                sym = XK_Tab;
            if (upper)
                window->holdKey(XK_Shift_L, true);
            window->holdKey(sym, true);
            window->holdKey(sym, false);
            if (upper)
                window->holdKey(XK_Shift_L, false);
        }
        settle();
    }

    ParamValue defaultOf(ParamID id) { return kvtest::defaultOf(*controller, id); }
    std::string textOf(ParamID id) { return kvtest::textOf(*controller, id); }

    void setScale(float factor)
    {
        FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
        ASSERT_TRUE(scaling);
        ASSERT_EQ(scaling->setContentScaleFactor(factor), kResultTrue);
        settle();
    }

    double expectOneGesture(ParamID id) { return kvtest::expectOneGesture(*handler, id); }

    // The key that steps the control at `stop` by one, and the one gesture that must follow: it
    // shows which control has the keys.
    void stepAndCheck(const kvtest::FocusStop& stop)
    {
        handler->edits.clear();
        const unsigned long key = stop.key == kvtest::StepKey::up     ? XK_Up
                                  : stop.key == kvtest::StepKey::down ? XK_Down
                                                                      : XK_Return;
        window->holdKey(key, true);
        window->holdKey(key, false);
        settle();
        if (stop.id)
            expectOneGesture(*stop.id);
        else
            EXPECT_TRUE(handler->edits.empty());
    }

    // Pixels of the About label's area that differ from its top-left pixel.
    int markedPixelsInAboutLabel() const
    {
        const unsigned long background = window->pixel(Layout::kAboutLeft, Layout::kAboutTop);
        int marked = 0;
        for (int x = Layout::kAboutLeft; x < Layout::kAboutLeft + Layout::kAboutWidth; x += 2)
        {
            for (int y = Layout::kAboutTop; y < Layout::kAboutTop + 22; y += 2)
                marked += window->pixel(x, y) != background;
        }
        return marked;
    }

    std::unique_ptr<kvhost::PluginModule> module;
    std::unique_ptr<kvhost::EditorHost> editorHost;
    kvhost::X11HostWindow* window = nullptr; // the host's, for synthetic input
    HostApplication host;
    IEditController* controller = nullptr;
    kvhost::ComponentHandler* handler = nullptr;
    IPlugView* view = nullptr;
};

TEST_F(BundleEditor, SliderHandleDragsFromWhereItWasGrabbed)
{
    // Level at its default 0.75: handle at x 90 + 138 = 228..244. Grab it and pull 46 left.
    drag(Layout::kLevelHandleX, Layout::kLevelY, 190, Layout::kLevelY);
    EXPECT_NEAR(expectOneGesture(kLevelId), 0.75 - 46 / 184.0, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(kLevelId), 0.5, 1e-6);
}

TEST_F(BundleEditor, SliderPressBesideTheHandleJumps)
{
    // Mix at 1.0: handle at x 274..290; a press at 150 puts the handle's centre there.
    drag(150, Layout::kMixY, 150, Layout::kMixY);
    EXPECT_NEAR(expectOneGesture(kMixId), (150 - 90 - 8 + 1) / 184.0, 1e-6);
}

TEST_F(BundleEditor, KnobDragsLinearly)
{
    drag(Layout::kDepthX, Layout::kDepthY, Layout::kDepthX, Layout::kDepthY - 40);
    EXPECT_NEAR(expectOneGesture(kDepthId), 0.5 + 40 / 200.0, 1e-6);
}

TEST_F(BundleEditor, HPClickSwitchesTheParameter)
{
    click(Layout::kHPX, Layout::kHPY);
    EXPECT_EQ(expectOneGesture(kHighPassId), 1.0);
    ASSERT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(controller->getParamNormalized(kHighPassId), 1.0);
}

TEST_F(BundleEditor, AboutButtonShowsTheInfoText)
{
    EXPECT_EQ(markedPixelsInAboutLabel(), 0);
    click(Layout::kAboutButtonX, Layout::kAboutButtonY);
    EXPECT_GT(markedPixelsInAboutLabel(), 20);
    EXPECT_TRUE(handler->edits.empty()) << "the About button edits no parameter";
    const std::string shot = std::string(KV_TEST_OUTPUT_DIR) + "/kvFilter-editor-x11.png";
    EXPECT_TRUE(window->screenshot(shot));
    click(Layout::kAboutButtonX, Layout::kAboutButtonY);
    EXPECT_EQ(markedPixelsInAboutLabel(), 0);
}

TEST_F(BundleEditor, CtrlClickGivesBackTheParametersOwnDefault)
{
    for (const auto& c : kvtest::kDefaultGestureCases)
    {
        drag(c.dragFromX, c.dragFromY, c.dragToX, c.dragToY);
        ASSERT_NE(textOf(c.id), c.defaultText) << "the drag moved it";
        handler->edits.clear();
        ctrlClick(c.dragFromX, c.dragFromY);
        EXPECT_NEAR(expectOneGesture(c.id), defaultOf(c.id), 1e-6);
        EXPECT_EQ(textOf(c.id), c.defaultText);
        handler->edits.clear();
    }
}

TEST_F(BundleEditor, TypedValueIsReadAsTheHostReadsIt)
{
    for (const auto& c : kvtest::kTypedEntryCases)
    {
        SCOPED_TRACE(c.text);
        handler->edits.clear();
        doubleClick(c.x, c.y);
        type(c.keys);
        EXPECT_EQ(handler->edits.size(), 3u);
        EXPECT_NEAR(expectOneGesture(c.id), kvtest::valueOfText(*controller, c.id, c.text), 1e-6);
        EXPECT_EQ(textOf(c.id), c.shown);
    }
}

// A host that only reparents keeps the X keyboard focus on its own window; an open field takes
// it and gives it back when it closes, however it closes.
TEST_F(BundleEditor, AFieldHoldsTheKeyboardOnlyWhileItIsOpen)
{
    window->takeKeyboardFocus();
    const unsigned long host = window->getWindow();
    const unsigned long editor = window->firstChild();
    ASSERT_EQ(window->keyboardFocus(), host);
    for (const char* keys : {"1200\n", "1300\x1b"})
    {
        doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
        EXPECT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == editor; }))
            << keys;
        type(keys);
        EXPECT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == host; }))
            << keys;
    }
    EXPECT_EQ(textOf(kFrequencyId), "1200");

    // A click elsewhere in the editor, and the editor closing, end the typing too.
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    ASSERT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == editor; }));
    click(Layout::kHPX, Layout::kHPY);
    EXPECT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == host; }));
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    ASSERT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == editor; }));
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(window->keyboardFocus(), host);
    ASSERT_EQ(view->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultTrue);
}

// The window manager, or the host, catching up with the click that opened a field moves the X
// focus to the host's top-level window while the field is open: the field takes it back and
// keeps the keys, and the host has it again once the field closes.
TEST_F(BundleEditor, AFieldKeepsTheKeysWhenTheFocusMovesToTheHostsWindow)
{
    window->takeKeyboardFocus();
    const unsigned long host = window->getWindow();
    const unsigned long editor = window->firstChild();
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    ASSERT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == editor; }));
    window->takeKeyboardFocus();
    EXPECT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == editor; }))
        << "the field took the keys back";
    type("1300\n");
    EXPECT_EQ(textOf(kFrequencyId), "1300");
    EXPECT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == host; }));
}

// The user going to another program's window while a field is open ends the typing there: the
// field lets the focus go.
TEST_F(BundleEditor, AFieldLetsTheFocusGoToAnotherProgramsWindow)
{
    window->takeKeyboardFocus();
    const unsigned long editor = window->firstChild();
    const std::string before = textOf(kFrequencyId);
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    ASSERT_TRUE(editorHost->settleUntil([&] { return window->keyboardFocus() == editor; }));
    kvhost::X11HostWindow otherProgram(200, 100);
    ASSERT_TRUE(otherProgram.isOpen());
    otherProgram.takeKeyboardFocus();
    settle();
    EXPECT_EQ(window->keyboardFocus(), otherProgram.getWindow());
    type("1300\n");
    EXPECT_EQ(textOf(kFrequencyId), before) << "the keys went to the field";
}

TEST_F(BundleEditor, FieldShortcutsSelectAllAndUseTheClipboardOfOtherClients)
{
    const auto ctrl = [&](unsigned long keysym)
    {
        window->holdKey(XK_Control_L, true);
        window->holdKey(keysym, true);
        window->holdKey(keysym, false);
        window->holdKey(XK_Control_L, false);
        settle();
    };
    // X sends Ctrl + A as a control character; the field reads it as the shortcut.
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    type("12");
    ctrl(XK_a);
    type("900\n");
    EXPECT_EQ(textOf(kFrequencyId), "900");

    // Another client reads what the field copied, asking first which forms it offers, as GTK
    // and Qt programs do...
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    ctrl(XK_c);
    std::string targets, copied;
    std::atomic<bool> readerDone{false};
    std::thread reader(
        [&]
        {
            targets = runCommand("xclip -o -selection clipboard -t TARGETS");
            copied = runCommand("xclip -o -selection clipboard -t UTF8_STRING");
            readerDone = true;
        });
    EXPECT_TRUE(
        editorHost->settleUntil([&] { return readerDone.load(); }, 3 * kClientSeconds * 1000));
    reader.join();
    EXPECT_NE(("\n" + targets).find("\nUTF8_STRING\n"), std::string::npos)
        << "the forms offered: '" << targets << "'";
    EXPECT_EQ(copied, "900");
    type("\x1b");

    // ...and the field pastes what another client holds (the owner answers one request, the
    // editor's, and ends; its answer is then on its way to the editor).
    std::atomic<bool> served{false};
    std::thread owner(
        [&]
        {
            runCommand("printf 1500 | xclip -quiet -loops 1 -selection clipboard -i");
            served = true;
        });
    const unsigned long editor = window->firstChild();
    // No ASSERT while the owner runs: its thread is joined below in any case.
    EXPECT_TRUE(editorHost->settleUntil(
        [&]
        {
            const unsigned long owner = window->clipboardOwner();
            return owner != 0 && owner != editor;
        }))
        << "the other client took the clipboard";
    doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
    ctrl(XK_v);
    EXPECT_TRUE(editorHost->settleUntil([&] { return served.load(); }, 2 * kClientSeconds * 1000))
        << "the editor asked for the clipboard";
    owner.join();
    settle();
    type("\n");
    EXPECT_EQ(textOf(kFrequencyId), "1500");
}

TEST_F(BundleEditor, TabWalksTheControlsInTheDescriptionsOrder)
{
    window->moveTo(Layout::kWidth / 2, 30);
    settle();
    for (const auto& stop : kvtest::kFocusOrder)
    {
        type("\t");
        stepAndCheck(stop);
    }
    // Without an embedder to hand the keys to, the focus wraps around, both ways.
    type("\t");
    stepAndCheck(kvtest::kFocusOrder[0]);
    window->holdKey(XK_Shift_L, true);
    type("\t");
    window->holdKey(XK_Shift_L, false);
    stepAndCheck(kvtest::kFocusOrder[std::size(kvtest::kFocusOrder) - 1]);
}

TEST_F(BundleEditor, TabInAFieldTakesTheValueAndMovesOn)
{
    for (const auto& c : kvtest::kTabOutOfFieldCases)
    {
        SCOPED_TRACE(c.shift ? "Shift + Tab" : "Tab");
        handler->edits.clear();
        doubleClick(Layout::kDepthX, Layout::kDepthTextY);
        type(c.typed);
        window->holdKey(XK_Shift_L, c.shift);
        type("\t");
        window->holdKey(XK_Shift_L, false);
        EXPECT_NEAR(expectOneGesture(kDepthId), kvtest::valueOfText(*controller, kDepthId, c.typed),
                    1e-6);
        stepAndCheck(kvtest::kFocusOrder[c.nextStop]);
    }
}

TEST_F(BundleEditor, EscapeOrTextThatIsNoValueChangesNothing)
{
    const std::string before = textOf(kFrequencyId);
    for (const char* keys : kvtest::kEntriesThatChangeNothing)
    {
        doubleClick(Layout::kFrequencyX, Layout::kFrequencyTextY);
        type(keys);
        EXPECT_TRUE(handler->edits.empty()) << keys;
        EXPECT_EQ(textOf(kFrequencyId), before);
    }
    // The field has closed: the knob above takes a drag as before.
    drag(Layout::kFrequencyX, Layout::kFrequencyY, Layout::kFrequencyX, Layout::kFrequencyY - 20);
    expectOneGesture(kFrequencyId);
}

TEST_F(BundleEditor, SizeFollowsTheContentScale)
{
    struct Case
    {
        float factor;
        int width, height;
    };
    for (const Case& c : {Case{1.5f, 840, 375}, Case{2.f, 1120, 500}, Case{1.f, 560, 250}})
    {
        setScale(c.factor);
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultTrue);
        EXPECT_EQ(size.getWidth(), c.width);
        EXPECT_EQ(size.getHeight(), c.height);
        int width = 0, height = 0;
        ASSERT_TRUE(window->windowSize(window->firstChild(), width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        ASSERT_FALSE(editorHost->frame()->resizeRequests.empty());
        EXPECT_EQ(editorHost->frame()->resizeRequests.back().getWidth(), c.width);
    }
}

class ScaledBundleEditor : public BundleEditor, public ::testing::WithParamInterface<float>
{
  protected:
    int at(int logical) const { return static_cast<int>(logical * GetParam()); }
};

TEST_P(ScaledBundleEditor, DragMovesAsFarAsTheSameLogicalDistance)
{
    setScale(GetParam());
    drag(at(Layout::kDepthX), at(Layout::kDepthY), at(Layout::kDepthX), at(Layout::kDepthY - 40));
    EXPECT_NEAR(expectOneGesture(kDepthId), 0.5 + 40 / 200.0, 1e-6);
}

TEST_P(ScaledBundleEditor, ValueTypedInPlace)
{
    setScale(GetParam());
    doubleClick(at(Layout::kFrequencyX), at(Layout::kFrequencyTextY));
    type("1200\n");
    EXPECT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(textOf(kFrequencyId), "1200");
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledBundleEditor, ::testing::Values(1.f, 1.5f, 2.f));

TEST_F(BundleEditor, HostAutomationMovesTheControls)
{
    const unsigned long before = window->pixel(120, Layout::kLevelY);
    controller->setParamNormalized(kLevelId, 0.0);
    settle();
    EXPECT_NE(window->pixel(120, Layout::kLevelY), before);
    EXPECT_TRUE(handler->edits.empty());
}

} // namespace
