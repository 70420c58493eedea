// Mouse rules of the knob modes, with the mode coming from the frame as the host sets it.

#include "testhelpers.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/cknob.h"

#include <gtest/gtest.h>

using namespace VSTGUI;

namespace
{

// Plays presses, moves and wheel steps on a knob and compares its value after each. The table test
// puts a knob in a frame whose mode source returns the case's mode, then calls the knob's mouse
// methods directly in the order down, move, up. The single tests cover the mode used without a
// source, the reset gesture, the wheel and a mode that changes between presses. A listener log
// shows that each logged gesture is bracketed by one begin and one end.
constexpr float kTolerance = 1e-4f;

struct KnobCase
{
    const char* name;
    int32_t mode;
    float start;
    CPoint press;
    int32_t modifiers;
    // Checked before the move, which tells the modes that jump to the pointer from those that wait
    // for a drag.
    float afterPress;
    // In linear mode 200 units cover the whole range and right and up both add: from (50, 50) to
    // (70, 40) is 20 + 10 = 30 units, or 0.15. Shift makes that 0.015, and 300 units to the right
    // stop at 1.
    CPoint moveTo;
    float afterMove;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& os, const KnobCase& c)
{
    return os << c.name;
}

class KnobDrag : public ::testing::TestWithParam<KnobCase>
{
};

// A 100 x 100 knob at the frame's origin: centre (50, 50); travel from bottom left (135
// degrees clockwise from three o'clock) through the top to bottom right (270 degrees).
TEST_P(KnobDrag, PressThenMove)
{
    const KnobCase& c = GetParam();
    CFrame frame(CRect(0, 0, 200, 200));
    frame.setKnobModeSource([mode = c.mode] { return mode; });
    auto* knob = new CKnob(CRect(0, 0, 100, 100));
    frame.addView(knob);
    kvtest::ControlLog log;
    knob->setListener(&log);
    knob->setValueNormalized(c.start);

    CPoint where = c.press;
    ASSERT_EQ(knob->onMouseDown(where, CButtonState(kLButton | c.modifiers)), kMouseEventHandled);
    EXPECT_NEAR(knob->getValueNormalized(), c.afterPress, kTolerance);
    CPoint to = c.moveTo;
    knob->onMouseMoved(to, CButtonState(kLButton | c.modifiers));
    EXPECT_NEAR(knob->getValueNormalized(), c.afterMove, kTolerance);
    knob->onMouseUp(to, CButtonState(kLButton));
    EXPECT_EQ(log.count("begin"), 1);
    EXPECT_EQ(log.count("end"), 1);
}

// Circular values are the angle travelled over 270 degrees: left is 45 / 270 = 0.25 / 1.5, the top
// 0.5, right 225 / 270 = 1.25 / 1.5. In the gap below, the nearer end wins. With Shift a tenth of
// the way is taken: from 0.2 toward 0.5 gives 0.23. The relative mode adds the angle moved, so a
// quarter turn adds 90 / 270.
INSTANTIATE_TEST_SUITE_P(
    Modes, KnobDrag,
    ::testing::Values(
        KnobCase{"circular_jumps_to_top",
                 kCircularMode,
                 0.1f,
                 {50, 0},
                 0,
                 0.5f,
                 {100, 50},
                 1.25f / 1.5f},
        KnobCase{"circular_left", kCircularMode, 0.9f, {0, 50}, 0, 0.25f / 1.5f, {50, 0}, 0.5f},
        KnobCase{"circular_gap_right_of_bottom_is_max",
                 kCircularMode,
                 0.5f,
                 {55, 100},
                 0,
                 1.f,
                 {45, 100},
                 0.f},
        KnobCase{"circular_zoom", kCircularMode, 0.2f, {50, 0}, kShift, 0.2f, {50, 0}, 0.23f},
        KnobCase{"relative_circular_no_jump",
                 kRelativCircularMode,
                 0.2f,
                 {50, 0},
                 0,
                 0.2f,
                 {100, 50},
                 0.2f + 0.5f / 1.5f},
        KnobCase{"relative_circular_zoom",
                 kRelativCircularMode,
                 0.2f,
                 {50, 0},
                 kShift,
                 0.2f,
                 {100, 50},
                 0.2f + 0.05f / 1.5f},
        KnobCase{"linear_right_and_up", kLinearMode, 0.5f, {50, 50}, 0, 0.5f, {70, 40}, 0.65f},
        KnobCase{"linear_down_lowers", kLinearMode, 0.5f, {50, 50}, 0, 0.5f, {50, 90}, 0.3f},
        KnobCase{
            "linear_press_anywhere_no_jump", kLinearMode, 0.5f, {10, 90}, 0, 0.5f, {10, 90}, 0.5f},
        KnobCase{"linear_zoom", kLinearMode, 0.5f, {50, 50}, kShift, 0.5f, {70, 40}, 0.515f},
        KnobCase{"linear_clamps", kLinearMode, 0.5f, {50, 50}, 0, 0.5f, {350, 50}, 1.f}),
    [](const ::testing::TestParamInfo<KnobCase>& info) { return std::string(info.param.name); });

TEST(Knob, OutsideAFrameItIsCircular)
{
    kvtest::Mounted<CKnob> m(new CKnob(CRect(0, 0, 100, 100)));
    EXPECT_EQ(m.control->getEffectiveKnobMode(), kCircularMode);
}

TEST(Knob, DefaultGestureResetsWithoutDrag)
{
    kvtest::Mounted<CKnob> m(new CKnob(CRect(0, 0, 100, 100)));
    m.control->setDefaultValue(0.75f);
    m.control->setValueNormalized(0.1f);
    // A circular press at the top would give 0.5, so 0.75 can come just from the default value.
    CPoint where(50, 0);
    EXPECT_EQ(m.control->onMouseDown(where, CButtonState(kLButton | kControl)),
              kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_FLOAT_EQ(m.control->getValueNormalized(), 0.75f);
    // The press closes its own edit, because its result tells the caller to send no move or
    // release.
    const std::vector<std::string> expected = {"begin", "changed", "end"};
    EXPECT_EQ(m.log.lines, expected);
}

TEST(Knob, WheelStepsAndZoom)
{
    kvtest::Mounted<CKnob> m(new CKnob(CRect(0, 0, 100, 100)));
    m.control->setValueNormalized(0.5f);
    m.control->onWheel(CPoint(50, 50), kMouseWheelAxisY, 1.f, CButtonState());
    EXPECT_NEAR(m.control->getValueNormalized(), 0.6f, kTolerance);
    // A wheel step is 0.1 and Shift makes it 0.01, so 0.6 falls to 0.59.
    m.control->onWheel(CPoint(50, 50), kMouseWheelAxisY, -1.f, CButtonState(kShift));
    EXPECT_NEAR(m.control->getValueNormalized(), 0.59f, kTolerance);
}

TEST(Knob, ModeIsReadAtEachPress)
{
    // Captured by reference below, so a later assignment changes what the frame's source returns.
    // Declared before the frame, it also outlives the lambda.
    int32_t hostMode = kCircularMode;
    CFrame frame(CRect(0, 0, 200, 200));
    frame.setKnobModeSource([&hostMode] { return hostMode; });
    auto* knob = new CKnob(CRect(0, 0, 100, 100));
    frame.addView(knob);
    knob->setValueNormalized(0.2f);
    CPoint top(50, 0);
    knob->onMouseDown(top, CButtonState(kLButton));
    knob->onMouseUp(top, CButtonState(kLButton));
    EXPECT_NEAR(knob->getValueNormalized(), 0.5f, kTolerance);

    hostMode = kLinearMode;
    // Back to 0.2, so that a press still read as circular would show itself by jumping to 0.5
    // again.
    knob->setValueNormalized(0.2f);
    knob->onMouseDown(top, CButtonState(kLButton));
    EXPECT_NEAR(knob->getValueNormalized(), 0.2f, kTolerance);
    knob->onMouseUp(top, CButtonState(kLButton));
}

} // namespace
