// The plug-in's editor built from resource/plug.uidesc, in-process and without a window: what
// the description must hold, the bindings, the knob mode and the About panel at work.

#include "gui/kvslidermode.h"
#include "plugaboutcontroller.h"
#include "plugcontroller.h"
#include "plugids.h"
#include "viewtree.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "vstgui/lib/coffscreenimage.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/conoffbutton.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/vstguiinit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace VSTGUI;
using About = PlugAboutController<PlugController>;

namespace
{

// Opens the plug-in's real editor in-process and examines the view tree that the UI description
// builds. The fixture makes a controller, asks it for the view, opens it and flattens the tree
// into a list, which the tests filter by class with all(). Some tests only inspect tags, modes and
// texts; others send presses to the frame and read the result from the controller or a label. The
// resource path is set before the editor is made, and the view is released before the controller
// terminates. The list holds plain pointers, good only while that opening of the editor lasts.
struct PlugEditor : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(installKVFreeClick());
        setResourcePathOverride(KV_PLUGIN_RESOURCES);
        controller = new PlugController;
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        view = controller->createView("editor");
        editor = dynamic_cast<VST3Editor*>(view);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open());
        views = kvtest::viewTree(editor->getFrame()->getView(0));
    }
    void TearDown() override
    {
        // Null when a test has released the view itself; a second release would touch a deleted
        // object.
        if (view)
            view->release();
        controller->terminate();
        controller->release();
        setResourcePathOverride("");
    }

    template <typename T> std::vector<T*> all() const { return kvtest::ofKind<T>(views); }

    HostApplication host;
    PlugController* controller = nullptr;
    IPlugView* view = nullptr;
    VST3Editor* editor = nullptr;
    std::vector<CView*> views;
};

TEST_F(PlugEditor, DescriptionReadsCleanly)
{
    EXPECT_TRUE(editor->getUIDescription().getDiagnostics().empty())
        << editor->getUIDescription().getDiagnostics().front();
}

TEST_F(PlugEditor, EveryParameterHasAnEditingControlAndAValueText)
{
    std::set<int32_t> edited, shown;
    for (CControl* c : all<CControl>())
    {
        // A negative tag means no parameter; the About button is such a control.
        if (c->getTag() < 0)
            continue;
        // Edits go out through the listener, so a control without the editor there would move on
        // screen and never reach its parameter.
        EXPECT_EQ(c->getListener(), static_cast<IControlListener*>(editor)) << c->getTag();
        if (dynamic_cast<CParamDisplay*>(c))
            shown.insert(c->getTag());
        else
            edited.insert(c->getTag());
    }
    EXPECT_EQ(edited, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Ids 7 and 8, high-pass and bypass, are switches without a value text.
    EXPECT_EQ(shown, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    for (COnOffButton* b : all<COnOffButton>())
    {
        if (b->getTag() == kHighPassId)
        {
            EXPECT_EQ(b->getTitle(), "HP");
        }
        if (b->getTag() == kBypassId)
        {
            EXPECT_EQ(b->getTitle(), "Bypass");
        }
    }
}

TEST_F(PlugEditor, ValueTextsAtTheDefaults)
{
    std::map<int32_t, std::string> texts;
    for (CParamDisplay* d : all<CParamDisplay>())
    {
        // CTextLabel derives from CParamDisplay, so labels have to be left out here.
        if (!dynamic_cast<CTextLabel*>(d))
            texts[d->getTag()] = d->getDisplayText();
    }
    const std::map<int32_t, std::string> expected = {{0, "0.00"}, {1, "2000"}, {2, "50"}, {3, "90"},
                                                     {4, "4.00"}, {5, "70"},   {6, "100"}};
    EXPECT_EQ(texts, expected);
}

TEST_F(PlugEditor, SlidersFollowKVFreeClickAndKnobsDragLinearly)
{
    int withoutMode = 0;
    for (CSliderBase* s : all<CSliderBase>())
    {
        withoutMode += s->getSliderMode() == kUseGlobalMode;
        // Holds for sliders that name a mode too, so a different one in the description fails
        // here.
        EXPECT_EQ(s->getEffectiveSliderMode(), KVFreeClick);
    }
    EXPECT_GE(withoutMode, 2);
    // Without a knob the loop below would check nothing and pass.
    ASSERT_FALSE(all<CKnob>().empty());
    // The qualifier is needed: Steinberg::Vst has a kLinearMode too, and both namespaces are in
    // use here.
    for (CKnob* k : all<CKnob>())
        EXPECT_EQ(k->getEffectiveKnobMode(), VSTGUI::kLinearMode);
}

TEST_F(PlugEditor, AboutRegionHoldsLabelThenButtonAndNoParameterControl)
{
    std::vector<CViewContainer*> regions;
    for (CViewContainer* c : all<CViewContainer>())
    {
        // The region is known by the type of its controller, not by a name or a position.
        if (dynamic_cast<About*>(c->getController()))
            regions.push_back(c);
    }
    ASSERT_EQ(regions.size(), 1u);
    CViewContainer* region = regions[0];
    ASSERT_EQ(region->getNbViews(), 2u);
    EXPECT_NE(dynamic_cast<CTextLabel*>(region->getView(0)), nullptr);
    auto* button = dynamic_cast<COnOffButton*>(region->getView(1));
    ASSERT_NE(button, nullptr);
    EXPECT_LT(button->getTag(), 0);
    ASSERT_EQ(controller->getAboutControllers().size(), 1u);
    EXPECT_EQ(controller->getAboutControllers()[0], region->getController());
}

TEST_F(PlugEditor, AboutButtonShowsTheInfoText)
{
    About* about = controller->getAboutControllers().at(0);
    CTextLabel* label = about->getInfoLabel();
    COnOffButton* button = about->getInfoButton();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(label->getText(), "");
    // platformMouseDown takes frame coordinates, so the button's centre is converted from those of
    // its container.
    const CPoint centre = button->localToFrame(button->getViewSize().getCenter());
    editor->getFrame()->platformMouseDown(centre, CButtonState(kLButton));
    EXPECT_EQ(label->getText(), about->getInfoText());
    // rfind from position 0 tests for a prefix; what follows it is left open.
    EXPECT_EQ(label->getText().rfind("3.1.0, VST3 ", 0), 0u);
    editor->getFrame()->platformMouseDown(centre, CButtonState(kLButton));
    EXPECT_EQ(label->getText(), "");
}

TEST_F(PlugEditor, DefaultGestureGivesEveryControlItsParametersDefault)
{
    CFrame* frame = editor->getFrame();
    int reset = 0;
    for (CControl* c : all<CControl>())
    {
        if (c->getTag() < 0 || dynamic_cast<CParamDisplay*>(c))
            continue;
        const auto id = static_cast<ParamID>(c->getTag());
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(static_cast<int32>(id), info), kResultOk);
        // Moves the value at least 0.4 away from its default, so that the reset shows: a default
        // of 0.5 starts from 0.9, one of 0.7 from 0.1.
        controller->setParamNormalized(id, info.defaultNormalizedValue > 0.5 ? 0.1 : 0.9);
        frame->onTimer();
        const CPoint centre = c->getFrameRect().getCenter();
        frame->platformMouseDown(centre, CButtonState(kLButton | kControl));
        frame->platformMouseUp(centre, CButtonState(kLButton | kControl));
        EXPECT_NEAR(controller->getParamNormalized(id), info.defaultNormalizedValue, 1e-6) << id;
        ++reset;
    }
    EXPECT_EQ(reset, 9);
}

TEST_F(PlugEditor, PictureAtTwiceTheScaleIsDrawnAnewNotStretched)
{
    const COffscreenImage one(*editor->getFrame());
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(view);
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(2.f), kResultTrue);
    const COffscreenImage two(*editor->getFrame());
    ASSERT_EQ(two.getWidth(), 2 * one.getWidth());
    ASSERT_EQ(two.getHeight(), 2 * one.getHeight());
    int sameOnFlatAreas = 0, flatAreas = 0, finerBlocks = 0;
    for (int y = 0; y < one.getHeight(); ++y)
    {
        for (int x = 0; x < one.getWidth(); ++x)
        {
            // Pixel (x, y) at 1.0 covers the block from (2x, 2y) to (2x + 1, 2y + 1) at 2.0: (10,
            // 20) becomes (20, 40) to (21, 41).
            const CColor c = two.getPixel(2 * x, 2 * y);
            const bool blockIsOneColour = two.getPixel(2 * x + 1, 2 * y) == c &&
                                          two.getPixel(2 * x, 2 * y + 1) == c &&
                                          two.getPixel(2 * x + 1, 2 * y + 1) == c;
            finerBlocks += !blockIsOneColour;
            // Where the picture at 1.0 is flat around a pixel, the same colour is there at 2.0.
            bool flat = x > 1 && y > 1 && x + 2 < one.getWidth() && y + 2 < one.getHeight();
            // Looks at the 5 x 5 pixels around; the margin test above keeps the reads inside the
            // picture, and the first difference ends both loops.
            for (int dy = -2; flat && dy <= 2; ++dy)
                for (int dx = -2; flat && dx <= 2; ++dx)
                    flat = one.getPixel(x + dx, y + dy) == one.getPixel(x, y);
            if (flat)
            {
                ++flatAreas;
                sameOnFlatAreas += blockIsOneColour && c == one.getPixel(x, y);
            }
        }
    }
    // More than half the pixels must be flat, or the equality below would rest on too few.
    EXPECT_GT(flatAreas, one.getWidth() * one.getHeight() / 2);
    EXPECT_EQ(sameOnFlatAreas, flatAreas);
    // Text, arcs and lines drawn at the scale have detail finer than one unit: a stretched copy
    // of the picture at 1.0 would make every 2 x 2 block one colour.
    EXPECT_GT(finerBlocks, 1000);
}

TEST_F(PlugEditor, RepeatedOpenAndCloseLeavesNoAboutController)
{
    for (int i = 0; i < 5; ++i)
    {
        // Closing drops the views, so the list made in SetUp is stale from here on; this test must
        // not use all().
        editor->close();
        EXPECT_TRUE(controller->getAboutControllers().empty());
        ASSERT_TRUE(editor->open());
        EXPECT_EQ(controller->getAboutControllers().size(), 1u);
    }
    // Released while still open: this path has to clear the About controller too.
    view->release();
    view = nullptr;
    EXPECT_TRUE(controller->getAboutControllers().empty());
}

} // namespace
