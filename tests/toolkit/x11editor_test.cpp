// The editor in a real X11 window (run under Xvfb): embedded in a host window, driven by
// synthetic XTest input through the host's run loop, and opened and closed many times.

#include "testcontroller.h"

#include "componenthandler.h"
#include "editorhost.h"

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/vstguiinit.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

using namespace VSTGUI;
using namespace Steinberg;
using Kind = kvhost::ComponentHandler::Kind;

namespace
{

// Opens a VST3Editor as a child of a real X11 host window, drives it with synthetic input,
// parameter changes and host calls, and checks pixels, recorded edits and run loop registrations.
// Input and drawing go through the host's run loop, so a test has to settle after it acts and
// before it looks. Edits travel from a control through the controller to the handler, which keeps
// them in order until a test clears them. Each test detaches its editor before TearDown lets go of
// the controller, handler and host that the editor was using.
class X11Editor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setResourcePathOverride(KV_TOOLKIT_TEST_RESOURCES);
        editorHost = std::make_unique<kvhost::EditorHost>(300, 200);
        // A failed assertion returns from SetUp here, so the window, run loop, controller and
        // handler pointers keep their null values.
        ASSERT_TRUE(editorHost->isOpen()) << "needs an X server with XTest (run under xvfb-run)";
        window = &editorHost->window();
        runLoop = &editorHost->runLoop();
        controller = new kvtest::TestController;
        controller->initialize(nullptr);
        handler = new kvhost::ComponentHandler;
        controller->setComponentHandler(handler);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so both pointers may still
        // be null here.
        if (controller)
        {
            controller->terminate();
            controller->release();
        }
        if (handler)
            handler->release();
        // From here on `window` and `runLoop` point to nothing, as both belong to the host.
        editorHost.reset();
        setResourcePathOverride("");
    }

    // Hands the caller the reference that `new` made; detach() gives it back. The check inside is
    // an EXPECT because ASSERT needs a function that returns void, so the pointer comes back even
    // when attaching failed.
    VST3Editor* attachEditor()
    {
        auto* editor = new VST3Editor(controller, "view", "test.uidesc");
        // The frame has to come before attached(): on X11 a VST 3 view gets the host's run loop
        // through its frame.
        editor->setFrame(editorHost->frame());
        EXPECT_EQ(editor->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID),
                  kResultTrue);
        return editor;
    }

    // Undoes attachEditor() in reverse order: out of the window, off the frame, then the
    // reference. The caller must not use the pointer afterwards.
    void detach(VST3Editor* editor)
    {
        EXPECT_EQ(editor->removed(), kResultOk);
        editor->setFrame(nullptr);
        editor->release();
    }

    void settle() { editorHost->settle(); }

    void click(int x, int y) { editorHost->click(x, y); }

    // Owns what the next two pointers point to.
    std::unique_ptr<kvhost::EditorHost> editorHost;
    kvhost::X11HostWindow* window = nullptr; // the host's, for synthetic input
    kvhost::RunLoop* runLoop = nullptr;      // the host's, for its registrations
    kvtest::TestController* controller = nullptr;
    kvhost::ComponentHandler* handler = nullptr;
};

TEST_F(X11Editor, AttachMakesAChildWindowAndRegistersWithTheRunLoop)
{
    VST3Editor* editor = attachEditor();
    settle();
    EXPECT_EQ(window->childCount(), 1);
    EXPECT_EQ(runLoop->eventHandlerCount(), 1u);
    EXPECT_EQ(runLoop->timerCount(), 1u);
    // The template's backdrop is on screen.
    EXPECT_EQ(window->pixel(5, 5), 0xc81e1eu);

    detach(editor);
    window->sync();
    EXPECT_EQ(window->childCount(), 0);
    EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    EXPECT_EQ(runLoop->timerCount(), 0u);
}

TEST_F(X11Editor, SyntheticDragAndClickReachTheComponentHandler)
{
    VST3Editor* editor = attachEditor();
    settle();
    auto* root = dynamic_cast<CViewContainer*>(editor->getFrame()->getView(0));
    // Views are found by their position in the template, so a new order in test.uidesc breaks
    // these indices.
    auto* slider = dynamic_cast<CSliderBase*>(root->getView(0));
    slider->setSliderMode(SliderModes::find("touch"));

    // Grab the handle (x 110..130 at value 0.5) and drag it 36 units right.
    window->moveTo(115, 30);
    settle();
    window->press();
    settle();
    // Moves to 124, 133, 142 and 151, settling each time. The press was at 115, so the whole drag
    // is 36 units.
    for (int x = 124; x <= 151; x += 9)
    {
        window->moveTo(x, 30);
        settle();
    }
    window->release();
    settle();

    const auto& edits = handler->edits;
    // How many Performs a drag gives is left open, so only the two ends and the last Perform are
    // checked. The size check also keeps `size() - 2` from wrapping below zero.
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().kind, Kind::Begin);
    EXPECT_EQ(edits.front().id, kvtest::kGain);
    EXPECT_EQ(edits.back().kind, Kind::End);
    EXPECT_EQ(edits[edits.size() - 2].kind, Kind::Perform);
    // The 36 units raise the value by 0.2, from 0.5 to 0.7, so the full range is 180 units of
    // travel.
    EXPECT_NEAR(edits[edits.size() - 2].value, 0.7, 1e-5);
    EXPECT_NEAR(controller->getParamNormalized(kvtest::kGain), 0.7, 1e-5);

    handler->edits.clear();
    click(40, 70);
    // A click is one whole gesture of Begin, Perform and End, which puts the value at index 1.
    ASSERT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(handler->edits[1].id, kvtest::kEnable);
    EXPECT_EQ(handler->edits[1].value, 1.0);

    const std::string shot = std::string(KV_TEST_OUTPUT_DIR) + "/toolkit_x11_editor.png";
    EXPECT_TRUE(window->screenshot(shot));
    EXPECT_TRUE(std::ifstream(shot).good());
    detach(editor);
}

TEST_F(X11Editor, HostSideChangeRedrawsTheWindow)
{
    VST3Editor* editor = attachEditor();
    settle();
    // Left part of the slider: filled at value 0.5, bare track at 0.
    EXPECT_EQ(window->pixel(60, 30), 0x1ec8c8u);
    controller->setParamNormalized(kvtest::kGain, 0.0);
    controller->setParamNormalized(kvtest::kCutoff, 1.0);
    settle();
    // Going from 0.5 to 0 moves the handle 90 of its 180 units left, from 110..130 to 20..40. So x
    // 60 changes from the filled side to the bare one.
    EXPECT_EQ(window->pixel(60, 30), 0x1e1ec8u);
    auto* root = dynamic_cast<CViewContainer*>(editor->getFrame()->getView(0));
    EXPECT_FLOAT_EQ(dynamic_cast<CKnob*>(root->getView(3))->getValueNormalized(), 1.f);
    // A change that comes from the host must not go back to it as an edit.
    EXPECT_TRUE(handler->edits.empty());
    detach(editor);
}

TEST_F(X11Editor, OpenAndCloseFiftyTimesLeavesNothingBehind)
{
    // release() returns the count that is left, so this pair reads the count without changing it.
    // The same pair after the loop shows whether a round kept a reference.
    controller->addRef();
    const uint32 references = controller->release();
    const float factors[] = {1.f, 1.25f, 1.5f, 2.f, 3.f};
    for (int i = 0; i < 50; ++i)
    {
        // Half the time the host gives the factor before attaching, half the time after.
        const float factor = factors[i % 5];
        auto* editor = new VST3Editor(controller, "view", "test.uidesc");
        editor->setFrame(editorHost->frame());
        if (i % 2 == 0)
        {
            ASSERT_EQ(editor->setContentScaleFactor(factor), kResultTrue);
        }
        ASSERT_EQ(editor->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID),
                  kResultTrue);
        if (i % 2 == 1)
        {
            ASSERT_EQ(editor->setContentScaleFactor(factor), kResultTrue);
        }
        runLoop->pump(5);
        ASSERT_EQ(controller->panelsAlive, 1);
        detach(editor);
        // Checked in every round, so that a leak stops the test in the round that made it.
        ASSERT_EQ(runLoop->eventHandlerCount(), 0u);
        ASSERT_EQ(runLoop->timerCount(), 0u);
        ASSERT_EQ(controller->panelsAlive, 0);
    }
    window->sync();
    EXPECT_EQ(window->childCount(), 0);
    controller->addRef();
    EXPECT_EQ(controller->release(), references);
    EXPECT_EQ(controller->opened, 50);
    EXPECT_EQ(controller->closed, 50);
}

TEST_F(X11Editor, ScaleWhileAttachedResizesThroughTheHost)
{
    VST3Editor* editor = attachEditor();
    settle();
    ASSERT_EQ(editor->setContentScaleFactor(2.f), kResultTrue);
    settle();
    // A reference, not a copy: the size check at the end of the test sees requests made later.
    const auto& requests = editorHost->frame()->resizeRequests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].getWidth(), 600);
    EXPECT_EQ(requests[0].getHeight(), 400);
    int width = 0, height = 0;
    ASSERT_TRUE(window->windowSize(window->firstChild(), width, height));
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    // Drawn at twice the size: the slider's fill now reaches past x 200 of the window.
    EXPECT_EQ(window->pixel(120, 60), 0x1ec8c8u);
    // A press at the window's pixel (80, 140) is the Enable button's (40, 70).
    click(80, 140);
    ASSERT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(handler->edits[1].id, kvtest::kEnable);
    // The same factor again asks the host for nothing.
    EXPECT_EQ(editor->setContentScaleFactor(2.f), kResultTrue);
    EXPECT_EQ(requests.size(), 1u);
    detach(editor);
}

// The numbers are those of the XEmbed protocol and go over the wire as they are, so they can't be
// renumbered.
enum XEmbedMessage : long
{
    kEmbeddedNotify = 0,
    kWindowActivate = 1,
    kWindowDeactivate = 2,
    kRequestFocus = 3,
    kFocusIn = 4,
    kFocusOut = 5,
};
// The detail that goes with kFocusIn: which end of the focus order gets the keys.
enum XEmbedFocus : long
{
    kFocusFirst = 1,
    kFocusLast = 2,
};

TEST_F(X11Editor, SpeaksXEmbedAsAClient)
{
    VST3Editor* editor = attachEditor();
    settle();
    const unsigned long client = window->firstChild();
    // Start at -1, which neither expected value equals, so a field left unwritten fails the
    // checks.
    long version = -1, flags = -1;
    ASSERT_TRUE(window->xembedInfo(client, version, flags));
    EXPECT_EQ(version, 0);
    EXPECT_EQ(flags, 1) << "XEMBED_MAPPED";

    CFrame* frame = editor->getFrame();
    auto* root = dynamic_cast<CViewContainer*>(frame->getView(0));
    CView* slider = root->getView(0);
    CView* panelButton = dynamic_cast<CViewContainer*>(root->getView(4))->getView(1);
    EXPECT_TRUE(frame->hasKeyboardFocus()) << "no embedder has spoken: the keys are ours";
    EXPECT_TRUE(frame->isWindowActive());

    struct Step
    {
        long message;
        long detail;
        bool focused;
        bool active;
        CView* focusView;
    };
    // Each step starts from the state the one before left, so the order matters. Focus and
    // activation are separate: kFocusOut keeps the window active and remembers the focus view, and
    // kWindowDeactivate leaves the focus alone.
    const Step steps[] = {
        {kEmbeddedNotify, 0, false, false, nullptr},
        {kWindowActivate, 0, false, true, nullptr},
        {kFocusIn, kFocusFirst, true, true, slider},
        {kFocusOut, 0, false, true, slider},
        {kFocusIn, kFocusLast, true, true, panelButton},
        {kWindowDeactivate, 0, true, false, panelButton},
    };
    for (const Step& step : steps)
    {
        window->sendXEmbed(client, step.message, step.detail, long(window->getWindow()), 0);
        settle();
        EXPECT_EQ(frame->hasKeyboardFocus(), step.focused) << step.message;
        EXPECT_EQ(frame->isWindowActive(), step.active) << step.message;
        EXPECT_EQ(frame->getFocusView(), step.focusView) << step.message;
    }
    // Focus that the embedder gives must not be answered with a request for it.
    EXPECT_TRUE(window->takeXEmbedRequests().empty());

    // Focus in on the first control, then the arrow keys move it.
    window->sendXEmbed(client, kFocusIn, kFocusFirst);
    settle();
    // X sends a key to the window under the pointer if that lies within the focus window, so the
    // pointer goes over the editor first.
    window->moveTo(150, 150);
    window->holdKey(XK_Right, true);
    window->holdKey(XK_Right, false);
    settle();
    ASSERT_EQ(handler->edits.size(), 3u);
    EXPECT_EQ(handler->edits[1].id, kvtest::kGain);
    // One press of the arrow key is one step of 0.1, from 0.5 to 0.6.
    EXPECT_NEAR(handler->edits[1].value, 0.6, 1e-5);

    // Without the keys, a click on a control asks the embedder for them, also on the control
    // that has the focus already.
    window->sendXEmbed(client, kFocusOut);
    settle();
    for (int i = 0; i < 2; ++i)
    {
        click(130, 90);
        std::vector<long> requests;
        // The request may take a while to arrive. The predicate leaves what it took in `requests`,
        // so if none comes the list stays empty and the comparison fails.
        editorHost->settleUntil(
            [&]
            {
                requests = window->takeXEmbedRequests();
                return !requests.empty();
            });
        EXPECT_EQ(requests, std::vector<long>{kRequestFocus}) << i;
    }
    detach(editor);
}

// Keys carry symbols of any script (the layout's, or ones an input method maps in); the field
// gets their characters whole, and Ctrl + A as the shortcut, not X's control character.
TEST_F(X11Editor, TypedSymbolsOfAnyScriptArriveWhole)
{
    VST3Editor* editor = attachEditor();
    settle();
    window->moveTo(260, 30);
    settle();
    // No settling between the two clicks, as the time it takes could make them two single clicks.
    window->press();
    window->release();
    window->press();
    window->release();
    settle();
    auto* field = dynamic_cast<CTextEdit*>(editor->getFrame()->getFocusView());
    ASSERT_NE(field, nullptr) << "a double-click opens the value for typing";
    const unsigned long symbols[] = {XK_eacute, XK_Cyrillic_zhe, 0x10020ac /* Unicode's euro */};
    for (unsigned long symbol : symbols)
    {
        window->typeSymbol(symbol);
        settle();
    }
    // Two bytes of UTF-8 each for the first two symbols and three for the euro. The whole text is
    // compared, so nothing of the value shown before may remain.
    EXPECT_EQ(field->getText(), "\xc3\xa9\xd0\xb6\xe2\x82\xac");
    window->holdKey(XK_Control_L, true);
    window->holdKey(XK_a, true);
    window->holdKey(XK_a, false);
    window->holdKey(XK_Control_L, false);
    settle();
    EXPECT_TRUE(field->isAllSelected());
    window->holdKey(XK_Escape, true);
    window->holdKey(XK_Escape, false);
    settle();
    detach(editor);
}

TEST_F(X11Editor, ParentWindowThatDoesNotExistIsRefused)
{
    auto* editor = new VST3Editor(controller, "view", "test.uidesc");
    editor->setFrame(editorHost->frame());
    // An id no client has made: X answers with an error, which must not end the process.
    void* bogus = reinterpret_cast<void*>(uintptr_t{0x1fffff0});
    EXPECT_EQ(editor->attached(bogus, kPlatformTypeX11EmbedWindowID), kResultFalse);
    // A refused attach must leave nothing half done: no frame, no registrations and no panel. The
    // same editor object is then attached to a good window.
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    EXPECT_EQ(runLoop->timerCount(), 0u);
    EXPECT_EQ(controller->panelsAlive, 0);
    // A good window afterwards works.
    EXPECT_EQ(editor->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID), kResultTrue);
    detach(editor);
}

TEST_F(X11Editor, HostDestroyingItsWindowFirstIsSurvived)
{
    VST3Editor* editor = attachEditor();
    settle();
    // X destroys a window's children with it, so the editor's own window goes too while the editor
    // object lives on.
    window->destroyWindow();
    // The editor keeps drawing and ticking until the host gets round to removed().
    controller->setParamNormalized(kvtest::kGain, 0.1);
    settle();
    ASSERT_EQ(editor->setContentScaleFactor(2.f), kResultTrue);
    settle();
    // removed() must still succeed and take back the registrations, though its window is already
    // gone.
    detach(editor);
    EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    EXPECT_EQ(runLoop->timerCount(), 0u);
}

} // namespace
