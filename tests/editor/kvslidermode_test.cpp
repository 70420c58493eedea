// "KV free click": its place among the slider modes, its press rules, and the "mode" attribute
// of the UI description.

#include "gui/kvslidermode.h"
#include "sliderpress.h"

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

// Checks the slider mode that installKVFreeClick() adds to VSTGUI's modes, from the table of names
// down to what a press does to a slider. The table is shared by the whole process, so the fixtures
// install in SetUp and have to bear one that is already filled. One parameterized suite runs the
// shared press cases on a slider in a frame; another parses a small UI description, builds the
// slider from it and reads its mode back as a name.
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
    // The position in kKVSliderModeNames is the mode's number: "KV free click" stands fourth, so
    // find() must give 3. The numbers in the attribute cases below rest on this order.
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
    // The stored mode stays "use global"; the effective one is that placeholder resolved to the
    // global mode.
    EXPECT_EQ(slider.getSliderMode(), kUseGlobalMode);
    EXPECT_EQ(slider.getEffectiveSliderMode(), KVFreeClick);
}

class KVFreeClickPress : public ::testing::TestWithParam<kvtest::SliderPressCase>
{
  protected:
    void SetUp() override { ASSERT_TRUE(installKVFreeClick()); }
};

// Through "use global", the mode a new slider has.
TEST_P(KVFreeClickPress, OriginAndMouseDown)
{
    const kvtest::SliderPressCase& c = GetParam();
    CFrame frame(CRect(0, 0, 300, 300));
    CSliderBase* slider = kvtest::sliderFor(c);
    slider->setSliderMode(SliderModes::useGlobal());
    frame.addView(slider);
    ASSERT_EQ(slider->getEffectiveSliderMode(), KVFreeClick);
    kvtest::pressAndDrag(*slider, c);
}

INSTANTIATE_TEST_SUITE_P(Cases, KVFreeClickPress,
                         ::testing::ValuesIn(kvtest::sliderPressCases("KV free click")),
                         kvtest::sliderPressName);

TEST_F(KVFreeClickTest, RightButtonIsNotHandled)
{
    CHorizontalSlider slider(CRect(10, 20, 210, 40));
    // The point lies inside the slider (x 10 to 210, y 20 to 40), so the refusal is due to the
    // button and not to the place.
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
    // 40 units up from the press; at 200 units for the full range that adds 0.2, and 0.5 becomes
    // 0.7.
    CPoint up(90, 50);
    knob->onMouseMoved(up, CButtonState(kLButton));
    EXPECT_NEAR(knob->getValueNormalized(), 0.7f, kTolerance);
    knob->onMouseUp(up, CButtonState(kLButton));
}

struct ModeAttributeCase
{
    // Also the name of the generated test, so letters, digits and underscores only, and no name
    // twice.
    const char* name;
    const char* attributes;
    int32_t mode;
    // Differs from what was written where the name is unknown or the mode came from "free-click".
    const char* readBack;
};

// gtest prints a failing case with this instead of dumping its bytes.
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

// Names match by exact case: "kv free click" is unknown and leaves the default, 5. "free-click"
// alone picks mode 2, but a "mode" beside it wins in either order, so the result must not depend
// on which attribute is read last.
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
    // The attribute is looked up by class name, so the base class and both directions are asked in
    // turn.
    for (const char* cls : {"CSlider", "CHorizontalSlider", "CVerticalSlider"})
    {
        std::vector<std::string> values;
        ASSERT_TRUE(UIViewFactory::getPossibleListValues(cls, "mode", values)) << cls;
        EXPECT_EQ(values,
                  std::vector<std::string>(kKVSliderModeNames.begin(), kKVSliderModeNames.end()));
    }
}

} // namespace
