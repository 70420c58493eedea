// "KV free click": its place among the slider modes, its press rules, and the "mode" attribute
// of the UI description.

#include "gui/kvslidermode.h"

#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/uidescription/uidescription.h"
#include "vstgui/uidescription/uiviewfactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;
using namespace Steinberg::Vst;

namespace
{

constexpr float kTolerance = 1e-5f;

class KVFreeClickTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(installKVFreeClick()); }
};

TEST_F(KVFreeClickTest, ModesInTheirPlaceAndGlobal)
{
    const std::vector<std::string> expected = {"touch",         "relative touch", "free click",
                                               "KV free click", "ramp",           "use global"};
    EXPECT_EQ(SliderModes::names(), expected);
    for (size_t i = 0; i < kKVSliderModeNames.size(); ++i)
        EXPECT_EQ(SliderModes::find(kKVSliderModeNames[i]), static_cast<int32_t>(i));
    EXPECT_EQ(SliderModes::useGlobal(), kUseGlobalMode);
    EXPECT_EQ(SliderModes::getGlobalMode(), KVFreeClick);
    // A second install changes nothing.
    EXPECT_TRUE(installKVFreeClick());
    EXPECT_EQ(SliderModes::count(), 6);
}

TEST_F(KVFreeClickTest, NewSliderUsesGlobalAndSoKVFreeClick)
{
    CHorizontalSlider slider(CRect(0, 0, 100, 20));
    EXPECT_EQ(slider.getSliderMode(), kUseGlobalMode);
    EXPECT_EQ(slider.getEffectiveSliderMode(), KVFreeClick);
}

// A 200 x 20 slider at (10, 20), or a 20 x 200 one, with a 20-unit handle: travel 180.
struct PressCase
{
    const char* name;
    bool horizontal;
    bool inverted;
    CPoint handleOffset;
    float start;
    CCoord press; // along the axis
    int32_t modifiers;
    CMouseEventResult result;
    float afterPress;
    CCoord dragBy;
    float afterDrag;
};

std::ostream& operator<<(std::ostream& os, const PressCase& c)
{
    return os << c.name;
}

class KVFreeClickPress : public ::testing::TestWithParam<PressCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(installKVFreeClick()); }
};

TEST_P(KVFreeClickPress, OriginAndMouseDown)
{
    const PressCase& c = GetParam();
    CFrame frame(CRect(0, 0, 300, 300));
    CSliderBase* slider =
        c.horizontal ? static_cast<CSliderBase*>(new CHorizontalSlider(CRect(10, 20, 210, 40)))
                     : static_cast<CSliderBase*>(new CVerticalSlider(CRect(10, 20, 30, 220)));
    frame.addView(slider);
    if (c.horizontal)
        slider->setStyle(kHorizontal | (c.inverted ? kRight : kLeft));
    else
        slider->setStyle(kVertical | (c.inverted ? kBottom : kTop));
    slider->setOffsetHandle(c.handleOffset);
    slider->setHandleSize(c.horizontal ? CPoint(20, 20 - 2 * c.handleOffset.y)
                                       : CPoint(20 - 2 * c.handleOffset.x, 20));
    slider->setDefaultValue(0.25f);
    slider->setValueNormalized(c.start);
    ASSERT_EQ(slider->getEffectiveSliderMode(), KVFreeClick);

    auto at = [&](CCoord axis) { return c.horizontal ? CPoint(axis, 30) : CPoint(20, axis); };
    CPoint where = at(c.press);
    const CButtonState buttons(kLButton | c.modifiers);
    EXPECT_EQ(slider->onMouseDown(where, buttons), c.result);
    EXPECT_NEAR(slider->getValueNormalized(), c.afterPress, kTolerance);
    EXPECT_FALSE(slider->isRamping());
    if (c.result == kMouseEventHandled)
    {
        CPoint to = at(c.press + c.dragBy);
        slider->onMouseMoved(to, buttons);
        EXPECT_NEAR(slider->getValueNormalized(), c.afterDrag, kTolerance);
        slider->onMouseUp(to, buttons);
    }
}

// Outside the handle the value becomes (pointer - left - offset - 20 * 0.5 + 1) / travel.
constexpr float jumpTo(CCoord pointer, CCoord start, CCoord travel)
{
    return static_cast<float>((pointer - start - 10 + 1) / travel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KVFreeClickPress,
    ::testing::Values(
        // Value 0.5: handle at x 100..120.
        PressCase{
            "inside_keeps_value", true, false, {}, 0.5f, 105, 0, kMouseEventHandled, 0.5f, 0, 0.5f},
        PressCase{"inside_drags_by_pointer_travel",
                  true,
                  false,
                  {},
                  0.5f,
                  105,
                  0,
                  kMouseEventHandled,
                  0.5f,
                  27,
                  0.65f},
        // Value 0.33: 59.4 units of travel, the handle sits at the whole unit 59 (x 69..89).
        PressCase{"inside_whole_unit_position",
                  true,
                  false,
                  {},
                  0.33f,
                  75,
                  0,
                  kMouseEventHandled,
                  59 / 180.f,
                  18,
                  77 / 180.f},
        PressCase{"left_edge_is_inside",
                  true,
                  false,
                  {},
                  0.5f,
                  100,
                  0,
                  kMouseEventHandled,
                  0.5f,
                  -18,
                  0.4f},
        PressCase{"outside_jumps",
                  true,
                  false,
                  {},
                  0.5f,
                  50,
                  0,
                  kMouseEventHandled,
                  jumpTo(50, 10, 180),
                  18,
                  jumpTo(68, 10, 180)},
        PressCase{"right_edge_is_outside",
                  true,
                  false,
                  {},
                  0.5f,
                  120,
                  0,
                  kMouseEventHandled,
                  jumpTo(120, 10, 180),
                  0,
                  jumpTo(120, 10, 180)},
        PressCase{"outside_inverted",
                  true,
                  true,
                  {},
                  0.5f,
                  50,
                  0,
                  kMouseEventHandled,
                  1 - jumpTo(50, 10, 180),
                  18,
                  1 - jumpTo(68, 10, 180)},
        PressCase{
            "inside_inverted", true, true, {}, 0.25f, 150, 0, kMouseEventHandled, 0.25f, 18, 0.15f},
        PressCase{"outside_with_handle_offset",
                  true,
                  false,
                  {4, 2},
                  0.5f,
                  50,
                  0,
                  kMouseEventHandled,
                  jumpTo(50, 14, 172),
                  0,
                  jumpTo(50, 14, 172)},
        PressCase{"outside_clamped_to_range",
                  true,
                  false,
                  {},
                  0.5f,
                  12,
                  0,
                  kMouseEventHandled,
                  0.f,
                  300,
                  1.f},
        PressCase{"zoom_outside_waits_for_move",
                  true,
                  false,
                  {},
                  0.5f,
                  50,
                  kShift,
                  kMouseEventHandled,
                  0.5f,
                  0,
                  0.5f + (jumpTo(50, 10, 180) - 0.5f) / 10},
        PressCase{"zoom_inside_finer",
                  true,
                  false,
                  {},
                  0.5f,
                  105,
                  kShift,
                  kMouseEventHandled,
                  0.5f,
                  36,
                  0.52f},
        PressCase{"default_gesture_inside",
                  true,
                  false,
                  {},
                  0.5f,
                  105,
                  kControl,
                  kMouseDownEventHandledButDontNeedMovedOrUpEvents,
                  0.25f,
                  0,
                  0.25f},
        PressCase{"default_gesture_outside",
                  true,
                  false,
                  {},
                  0.5f,
                  50,
                  kControl,
                  kMouseDownEventHandledButDontNeedMovedOrUpEvents,
                  0.25f,
                  0,
                  0.25f},
        // Vertical, minimum at the top: value 0.5 puts the handle at y 110..130.
        PressCase{
            "vertical_inside", false, false, {}, 0.5f, 115, 0, kMouseEventHandled, 0.5f, 18, 0.6f},
        PressCase{"vertical_bottom_edge_is_outside",
                  false,
                  false,
                  {},
                  0.5f,
                  130,
                  0,
                  kMouseEventHandled,
                  jumpTo(130, 20, 180),
                  0,
                  jumpTo(130, 20, 180)},
        PressCase{"vertical_minimum_at_bottom_outside",
                  false,
                  true,
                  {},
                  0.5f,
                  60,
                  0,
                  kMouseEventHandled,
                  1 - jumpTo(60, 20, 180),
                  0,
                  1 - jumpTo(60, 20, 180)}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(KVFreeClickTest, RightButtonIsNotHandled)
{
    CHorizontalSlider slider(CRect(10, 20, 210, 40));
    CPoint where(50, 30);
    EXPECT_EQ(slider.onMouseDown(where, CButtonState(kRButton)), kMouseEventNotHandled);
}

TEST_F(KVFreeClickTest, KnobsIgnoreTheSliderMode)
{
    CFrame frame(CRect(0, 0, 200, 200));
    frame.setKnobModeSource([] { return kLinearMode; });
    auto* knob = new CKnob(CRect(0, 0, 100, 100));
    frame.addView(knob);
    knob->setValueNormalized(0.5f);
    CPoint press(90, 90);
    knob->onMouseDown(press, CButtonState(kLButton));
    EXPECT_FLOAT_EQ(knob->getValueNormalized(), 0.5f) << "no jump, whatever the slider mode";
    CPoint up(90, 50);
    knob->onMouseMoved(up, CButtonState(kLButton));
    EXPECT_NEAR(knob->getValueNormalized(), 0.7f, kTolerance);
    knob->onMouseUp(up, CButtonState(kLButton));
}

struct ModeAttributeCase
{
    const char* name;
    const char* attributes;
    int32_t mode;
    const char* readBack;
};

std::ostream& operator<<(std::ostream& os, const ModeAttributeCase& c)
{
    return os << c.name;
}

class KVModeAttribute : public ::testing::TestWithParam<ModeAttributeCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(installKVFreeClick()); }
};

TEST_P(KVModeAttribute, SetsTheValueAndReadsTheName)
{
    const ModeAttributeCase& c = GetParam();
    UIDescription d;
    ASSERT_TRUE(d.parseString(
        std::string("<vstgui-ui-description><template name=\"t\" class=\"CVerticalSlider\" "
                    "size=\"20, 100\" ") +
        c.attributes + "/></vstgui-ui-description>"));
    std::unique_ptr<CView> view(d.createView("t", nullptr));
    auto* slider = dynamic_cast<CSliderBase*>(view.get());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getSliderMode(), c.mode);
    std::string name;
    ASSERT_TRUE(UIViewFactory::getAttributeValue(slider, "CVerticalSlider", "mode", name, &d));
    EXPECT_EQ(name, c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Names, KVModeAttribute,
    ::testing::Values(
        ModeAttributeCase{"touch", R"(mode="touch")", 0, "touch"},
        ModeAttributeCase{"relative_touch", R"(mode="relative touch")", 1, "relative touch"},
        ModeAttributeCase{"free_click", R"(mode="free click")", 2, "free click"},
        ModeAttributeCase{"kv_free_click", R"(mode="KV free click")", 3, "KV free click"},
        ModeAttributeCase{"ramp", R"(mode="ramp")", 4, "ramp"},
        ModeAttributeCase{"use_global", R"(mode="use global")", 5, "use global"},
        ModeAttributeCase{"none", "", 5, "use global"},
        ModeAttributeCase{"unknown_name", R"(mode="kv free click")", 5, "use global"},
        ModeAttributeCase{"free_click_attribute", R"(free-click="true")", 2, "free click"},
        ModeAttributeCase{"mode_after_free_click", R"(free-click="true" mode="KV free click")", 3,
                          "KV free click"},
        ModeAttributeCase{"mode_before_free_click", R"(mode="KV free click" free-click="false")", 3,
                          "KV free click"}),
    [](const ::testing::TestParamInfo<ModeAttributeCase>& info)
    { return std::string(info.param.name); });

TEST_F(KVFreeClickTest, ModeAttributeListsTheSixNamesInOrder)
{
    for (const char* cls : {"CSlider", "CHorizontalSlider", "CVerticalSlider"})
    {
        std::vector<std::string> values;
        ASSERT_TRUE(UIViewFactory::getPossibleListValues(cls, "mode", values)) << cls;
        EXPECT_EQ(values,
                  std::vector<std::string>(kKVSliderModeNames.begin(), kKVSliderModeNames.end()));
    }
}

} // namespace
