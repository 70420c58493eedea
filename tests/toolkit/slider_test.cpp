// Mouse, wheel and key rules of the slider modes, driven without a display.

#include "sliderpress.h"
#include "testhelpers.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/cslider.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;

namespace
{

// Drives sliders with the mouse, wheel, arrow keys and timer ticks, and checks the value, the
// handle and the begin, changed and end reports. Most single tests start from makeSlider's
// horizontal slider at 0.5, while the press-and-drag table and its steps come from sliderpress.h.
// The ramp tests use a CFrame directly, because its onTimer call moves the handle. A free click or
// a finished ramp at x gives (x - 19) / 180: the left edge at 10 plus a further 9, over the
// travel.
constexpr float kTolerance = 1e-5f;

// A 200 x 20 slider at (10, 20) with a 20-unit handle: travel 180, so at value 0.5 the handle
// covers x 100..120 (inverted: the same). A vertical one at (10, 20), 20 x 200.
CSliderBase* makeSlider(bool horizontal, bool inverted)
{
    // The casts give both branches the same type, which the conditional operator needs. The caller
    // takes over the new slider.
    CSliderBase* slider =
        horizontal ? static_cast<CSliderBase*>(new CHorizontalSlider(CRect(10, 20, 210, 40)))
                   : static_cast<CSliderBase*>(new CVerticalSlider(CRect(10, 20, 30, 220)));
    // A style is set for two of the four combinations; the others keep what the constructor gives.
    if (horizontal && inverted)
        slider->setStyle(kHorizontal | kRight);
    if (!horizontal && !inverted)
        slider->setStyle(kVertical | kTop);
    slider->setHandleSize(horizontal ? CPoint(20, 20) : CPoint(20, 20));
    slider->setDefaultValue(0.3f);
    return slider;
}

class SliderPress : public ::testing::TestWithParam<kvtest::SliderPressCase>
{
};

TEST_P(SliderPress, PressThenDrag)
{
    kvtest::Mounted<CSliderBase> m(kvtest::sliderFor(GetParam()));
    kvtest::pressAndDrag(*m.control, GetParam());
}

// "KV free click" belongs to the plug-in; its cases run in the editor tests.
INSTANTIATE_TEST_SUITE_P(Modes, SliderPress,
                         ::testing::ValuesIn(kvtest::sliderPressCasesBut("KV free click")),
                         kvtest::sliderPressName);

TEST(Slider, RightButtonIsNotHandled)
{
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    CPoint where(105, 30);
    EXPECT_EQ(m.control->onMouseDown(where, CButtonState(kRButton)), kMouseEventNotHandled);
    // No begin may be reported for a press that is refused, since no release would follow to end
    // it.
    EXPECT_TRUE(m.log.lines.empty());
}

TEST(Slider, EachMoveReportsTheValueOnce)
{
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    m.control->setSliderMode(SliderModes::find("touch"));
    m.control->setValueNormalized(0.5f);
    // Touch mode needs the press to fall on the handle, which covers x 100..120 at 0.5.
    CPoint where(105, 30);
    m.control->onMouseDown(where, CButtonState(kLButton));
    // The first two moves are 18 units each, a value change of 0.1. The third repeats the position
    // and must report nothing, which leaves two changed entries.
    for (CCoord x : {123.0, 141.0, 141.0})
    {
        CPoint to(x, 30);
        m.control->onMouseMoved(to, CButtonState(kLButton));
    }
    m.control->onMouseUp(where, CButtonState(kLButton));
    const std::vector<std::string> expected = {"begin", "changed", "changed", "end"};
    EXPECT_EQ(m.log.lines, expected);
}

TEST(Slider, CancelRestoresTheValueAtThePress)
{
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    m.control->setSliderMode(SliderModes::find("free click"));
    m.control->setValueNormalized(0.5f);
    CPoint where(50, 30);
    m.control->onMouseDown(where, CButtonState(kLButton));
    // Checks that the press did move the value, to 31 / 180, as otherwise the restore below would
    // prove nothing.
    ASSERT_NE(m.control->getValueNormalized(), 0.5f);
    m.control->onMouseCancel();
    EXPECT_FLOAT_EQ(m.control->getValueNormalized(), 0.5f);
    // A cancel closes the edit as a release would, so the listener is not left with an open begin.
    EXPECT_EQ(m.log.count("end"), 1);
}

TEST(Slider, RampMovesStepByStepThenFollows)
{
    CFrame frame(CRect(0, 0, 400, 400));
    CSliderBase* slider = makeSlider(true, false);
    frame.addView(slider);
    kvtest::ControlLog log;
    slider->setListener(&log);
    slider->setSliderMode(SliderModes::find("ramp"));
    slider->setValueNormalized(0.5f);

    CPoint where(50, 30);
    ASSERT_EQ(slider->onMouseDown(where, CButtonState(kLButton)), kMouseEventHandled);
    EXPECT_TRUE(slider->isRamping());
    // The press just starts the ramp; the value waits for the first timer tick.
    EXPECT_FLOAT_EQ(slider->getValueNormalized(), 0.5f);
    frame.onTimer();
    // The pointer is left of the handle, so the step is downward.
    EXPECT_NEAR(slider->getValueNormalized(), 0.5f - CSliderBase::kRampStep, kTolerance);

    const float target = (50 - 19) / 180.f;
    // The bound makes a ramp that never arrives fail the check below instead of hanging the test.
    for (int i = 0; i < 100 && slider->isRamping(); ++i)
        frame.onTimer();
    EXPECT_FALSE(slider->isRamping());
    EXPECT_NEAR(slider->getValueNormalized(), target, kTolerance);

    // Once the ramp has arrived, the handle follows the pointer at once, with no tick: (86 - 19) /
    // 180.
    CPoint to(86, 30);
    slider->onMouseMoved(to, CButtonState(kLButton));
    EXPECT_NEAR(slider->getValueNormalized(), (86 - 19) / 180.f, kTolerance);
    slider->onMouseUp(to, CButtonState(kLButton));
    // Press, ramp and drag together are one edit.
    EXPECT_EQ(log.count("begin"), 1);
    EXPECT_EQ(log.count("end"), 1);
}

TEST(Slider, RampStopsWhenTheSliderGoes)
{
    CFrame frame(CRect(0, 0, 400, 400));
    CSliderBase* slider = makeSlider(true, false);
    frame.addView(slider);
    slider->setSliderMode(SliderModes::find("ramp"));
    slider->setValueNormalized(0.5f);
    CPoint where(50, 30);
    slider->onMouseDown(where, CButtonState(kLButton));
    ASSERT_TRUE(slider->isRamping());
    frame.onTimer();
    // Remembered so that a tick after the removal can be shown to change nothing.
    const float ramped = slider->getValueNormalized();
    ASSERT_LT(ramped, 0.5f) << "the frame's timer moves the handle toward the pointer";

    // Taken out of the frame (and kept), it leaves the frame's timer.
    frame.removeView(slider, false);
    // Removal with false left the slider to the test. The unique_ptr holds it until release gives
    // it back to the frame.
    std::unique_ptr<CSliderBase> kept(slider);
    EXPECT_FALSE(slider->isRamping());
    frame.onTimer();
    EXPECT_EQ(slider->getValueNormalized(), ramped);

    // Ramping again, then removed and deleted: the timer must not reach the freed slider
    // (AddressSanitizer would report the read).
    frame.addView(kept.release());
    // One tick has not reached the target, so the same press starts a ramp again.
    slider->onMouseDown(where, CButtonState(kLButton));
    ASSERT_TRUE(slider->isRamping());
    // Without the second argument the slider is deleted too, in the middle of its ramp.
    frame.removeView(slider);
    frame.onTimer();
}

TEST(Slider, UseGlobalFollowsTheToolkitMode)
{
    // The global mode is shared by all sliders in the process, so it is put back at the end for
    // the tests that follow.
    const int32_t saved = SliderModes::getGlobalMode();
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    EXPECT_EQ(m.control->getSliderMode(), SliderModes::useGlobal());

    SliderModes::setGlobalMode(SliderModes::find("touch"));
    EXPECT_EQ(m.control->getEffectiveSliderMode(), SliderModes::find("touch"));
    m.control->setValueNormalized(0.5f);
    // x 50 is off the handle at 100..120: touch mode declines the drag there, while free click
    // below takes the same press. The slider's own mode stays at use global throughout.
    CPoint outside(50, 30);
    EXPECT_EQ(m.control->onMouseDown(outside, CButtonState(kLButton)),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);

    SliderModes::setGlobalMode(SliderModes::find("free click"));
    EXPECT_EQ(m.control->onMouseDown(outside, CButtonState(kLButton)), kMouseEventHandled);
    EXPECT_NEAR(m.control->getValueNormalized(), (50 - 19) / 180.f, kTolerance);
    m.control->onMouseUp(outside, CButtonState(kLButton));
    SliderModes::setGlobalMode(saved);
}

TEST(SliderModesTable, BuiltInNamesInOrder)
{
    // A mode's number is its place in this list, so the order matters: use global is fifth and
    // therefore 4. An unknown name gives -1.
    const std::vector<std::string> expected = {"touch", "relative touch", "free click", "ramp",
                                               "use global"};
    EXPECT_EQ(SliderModes::names(), expected);
    EXPECT_EQ(SliderModes::useGlobal(), 4);
    EXPECT_EQ(SliderModes::find("sideways"), -1);
}

TEST(Slider, HandleOffsetShiftsOriginAndTravel)
{
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    m.control->setOffsetHandle(CPoint(5, 0));
    // The offset is taken off at both ends: 180 - 2 * 5 = 170. The handle at 0.5 then starts at 10
    // + 5 + 85 = 100, the same place as without an offset.
    EXPECT_EQ(m.control->getTravelRange(), 170);
    m.control->setValueNormalized(0.5f);
    EXPECT_EQ(m.control->getHandleRect(), CRect(100, 20, 120, 40));
    m.control->setSliderMode(SliderModes::find("free click"));
    // The left edge, the handle offset and the 9 that free click adds.
    EXPECT_EQ(m.control->calculateDelta(CPoint(50, 30)), 10 + 5 + 9);
}

struct StepCase
{
    const char* name;
    // Chooses the branch of the test: wheel cases leave virt unused, and key cases never read
    // distanceOrDirection, as the key itself gives the direction.
    bool wheel;
    float distanceOrDirection; // wheel distance, or +1 / -1 for the arrow keys
    int32_t virt;
    int32_t modifiers;
    float expected;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c)
{
    return os << c.name;
}

class SliderSteps : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(SliderSteps, WheelAndArrowKeys)
{
    const StepCase& c = GetParam();
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    m.control->setValueNormalized(0.5f);
    if (c.wheel)
    {
        EXPECT_TRUE(m.control->onWheel(CPoint(50, 30), kMouseWheelAxisY, c.distanceOrDirection,
                                       CButtonState(c.modifiers)));
    }
    else
    {
        VstKeyCode key;
        key.virt = c.virt;
        key.modifier = c.modifiers;
        EXPECT_EQ(m.control->onKeyDown(key), 1);
    }
    EXPECT_NEAR(m.control->getValueNormalized(), c.expected, kTolerance);
    // A single wheel or key step is a complete edit of its own, even when it stops at the limit.
    EXPECT_EQ(m.log.count("begin"), 1);
    EXPECT_EQ(m.log.count("end"), 1);
}

// A step is 0.1, or 0.01 with Shift. From 0.5 a wheel distance of -2 gives 0.3, and 9 would give
// 1.4 and is held at 1.
INSTANTIATE_TEST_SUITE_P(Steps, SliderSteps,
                         ::testing::Values(StepCase{"wheel_up", true, 1.f, 0, 0, 0.6f},
                                           StepCase{"wheel_down_two", true, -2.f, 0, 0, 0.3f},
                                           StepCase{"wheel_zoom", true, 1.f, 0, kShift, 0.51f},
                                           StepCase{"wheel_clamps", true, 9.f, 0, 0, 1.f},
                                           StepCase{"key_up", false, 1, VKEY_UP, 0, 0.6f},
                                           StepCase{"key_right", false, 1, VKEY_RIGHT, 0, 0.6f},
                                           StepCase{"key_down", false, -1, VKEY_DOWN, 0, 0.4f},
                                           StepCase{"key_left_zoom", false, -1, VKEY_LEFT, kShift,
                                                    0.49f}),
                         [](const ::testing::TestParamInfo<StepCase>& info)
                         { return std::string(info.param.name); });

TEST(Slider, OtherKeysAreNotConsumed)
{
    kvtest::Mounted<CSliderBase> m(makeSlider(true, false));
    VstKeyCode key;
    // A character with no virtual key set is left for others with -1, and no edit is opened.
    key.character = 'a';
    EXPECT_EQ(m.control->onKeyDown(key), -1);
    EXPECT_TRUE(m.log.lines.empty());
}

} // namespace
