// The plug-in's editor through the built bundle, in a real X11 window (run under Xvfb): the
// test host embeds it, drags a slider and a knob, clicks "HP" and "About" with XTest, and
// watches the edits arrive and the About text appear.

#include "componenthandler.h"
#include "editorhost.h"
#include "pluginmodule.h"
#include "plugids.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Steinberg;
using namespace Steinberg::Vst;
using Kind = kvhost::ComponentHandler::Kind;

namespace
{

constexpr int kSettleMs = 60;

// Where plug.uidesc puts things (editor coordinates).
struct Layout
{
    // Level: slider x 90..290 at y 172..192, a 16-unit handle (travel 184).
    static constexpr int kLevelY = 182;
    // Mix: slider x 90..290 at y 204..224.
    static constexpr int kMixY = 214;
    // Depth knob: 64 x 64 at (112, 66).
    static constexpr int kDepthX = 144, kDepthY = 98;
    // HP button at (468, 70), 76 x 24.
    static constexpr int kHPX = 506, kHPY = 82;
    // About region at (368, 168): label 180 x 22 at its top, button at (104, 30), 76 x 24.
    static constexpr int kAboutLeft = 368, kAboutTop = 168, kAboutWidth = 180;
    static constexpr int kAboutButtonX = 368 + 104 + 38, kAboutButtonY = 168 + 30 + 12;
};

class BundleEditor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::string error;
        module = kvhost::PluginModule::load(KV_BUNDLE_PATH, error);
        ASSERT_TRUE(module) << error;
        editorHost = std::make_unique<kvhost::EditorHost>(560, 250);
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
        EXPECT_EQ(size.getWidth(), 560);
        EXPECT_EQ(size.getHeight(), 250);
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

    void settle() { editorHost->settle(kSettleMs); }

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

    void click(int x, int y)
    {
        window->moveTo(x, y);
        settle();
        window->press();
        window->release();
        settle();
    }

    // Edits for one parameter: a begin, performs, an end; answers the last value performed.
    double expectOneGesture(ParamID id)
    {
        const auto& edits = handler->edits;
        EXPECT_GE(edits.size(), 3u);
        if (edits.size() < 3)
            return -1;
        EXPECT_EQ(edits.front().kind, Kind::Begin);
        EXPECT_EQ(edits.back().kind, Kind::End);
        for (const auto& e : edits)
            EXPECT_EQ(e.id, id);
        return edits[edits.size() - 2].value;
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
    drag(236, Layout::kLevelY, 190, Layout::kLevelY);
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

TEST_F(BundleEditor, HostAutomationMovesTheControls)
{
    const unsigned long before = window->pixel(120, Layout::kLevelY);
    controller->setParamNormalized(kLevelId, 0.0);
    settle();
    EXPECT_NE(window->pixel(120, Layout::kLevelY), before);
    EXPECT_TRUE(handler->edits.empty());
}

} // namespace
