// The editor in a real X11 window (run under Xvfb): embedded in a host window, driven by
// synthetic XTest input through the host's run loop, and opened and closed many times.

#include "testcontroller.h"

#include "componenthandler.h"
#include "editorhost.h"

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/vstguiinit.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace VSTGUI;
using namespace Steinberg;
using Kind = kvhost::ComponentHandler::Kind;

namespace
{

constexpr int kSettleMs = 60;

class X11Editor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setResourcePathOverride(KV_TOOLKIT_TEST_RESOURCES);
        editorHost = std::make_unique<kvhost::EditorHost>(300, 200);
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
        if (controller)
        {
            controller->terminate();
            controller->release();
        }
        if (handler)
            handler->release();
        editorHost.reset();
        setResourcePathOverride("");
    }

    VST3Editor* attachEditor()
    {
        auto* editor = new VST3Editor(controller, "view", "test.uidesc");
        editor->setFrame(editorHost->frame());
        EXPECT_EQ(editor->attached(window->parentHandle(), kPlatformTypeX11EmbedWindowID),
                  kResultTrue);
        return editor;
    }

    void detach(VST3Editor* editor)
    {
        EXPECT_EQ(editor->removed(), kResultOk);
        editor->setFrame(nullptr);
        editor->release();
    }

    void settle() { editorHost->settle(kSettleMs); }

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
    auto* slider = dynamic_cast<CSliderBase*>(root->getView(0));
    slider->setSliderMode(SliderModes::find("touch"));

    // Grab the handle (x 110..130 at value 0.5) and drag it 36 units right.
    window->moveTo(115, 30);
    settle();
    window->press();
    settle();
    for (int x = 124; x <= 151; x += 9)
    {
        window->moveTo(x, 30);
        settle();
    }
    window->release();
    settle();

    const auto& edits = handler->edits;
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().kind, Kind::Begin);
    EXPECT_EQ(edits.front().id, kvtest::kGain);
    EXPECT_EQ(edits.back().kind, Kind::End);
    EXPECT_EQ(edits[edits.size() - 2].kind, Kind::Perform);
    EXPECT_NEAR(edits[edits.size() - 2].value, 0.7, 1e-5);
    EXPECT_NEAR(controller->getParamNormalized(kvtest::kGain), 0.7, 1e-5);

    handler->edits.clear();
    window->moveTo(40, 70);
    settle();
    window->press();
    window->release();
    settle();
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
    EXPECT_EQ(window->pixel(60, 30), 0x1e1ec8u);
    auto* root = dynamic_cast<CViewContainer*>(editor->getFrame()->getView(0));
    EXPECT_FLOAT_EQ(dynamic_cast<CKnob*>(root->getView(3))->getValueNormalized(), 1.f);
    EXPECT_TRUE(handler->edits.empty());
    detach(editor);
}

TEST_F(X11Editor, OpenAndCloseFiftyTimesLeavesNothingBehind)
{
    controller->addRef();
    const uint32 references = controller->release();
    for (int i = 0; i < 50; ++i)
    {
        VST3Editor* editor = attachEditor();
        runLoop->pump(5);
        ASSERT_EQ(controller->panelsAlive, 1);
        detach(editor);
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

} // namespace
