#pragma once

// Presses on a slider and the drag after them, one table for every slider mode: the toolkit's
// own ("touch", "relative touch", "free click", "ramp") and the plug-in's "KV free click". Each
// test program reads the cases of the modes it has.
//
// The slider is 200 x 20 at (10, 20), or 20 x 200, with a 20-unit handle (travel 180) and a
// default value of 0.25. It is pressed at `press` along its axis (the other coordinate is its
// middle), then moved to `dragTo` when the press asks for moves.

#include "vstgui/lib/controls/cslider.h"
#include "vstgui/lib/icontrollistener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kvtest
{

struct SliderPressCase
{
    const char* name;
    const char* mode;
    bool horizontal;
    bool inverted; // minimum at the right, or at the bottom
    VSTGUI::CPoint handleOffset;
    float start;
    VSTGUI::CCoord press;
    int32_t modifiers;
    VSTGUI::CMouseEventResult result;
    float afterPress;
    VSTGUI::CCoord dragTo;
    float afterDrag; // the same as afterPress when no drag follows
    int edits = 1;   // begin/end pairs the gesture reports
};

inline std::ostream& operator<<(std::ostream& os, const SliderPressCase& c)
{
    return os << c.name;
}

inline std::string sliderPressName(const testing::TestParamInfo<SliderPressCase>& info)
{
    return info.param.name;
}

// "KV free click" outside the handle: (pointer - start - handle / 2 + 1) / travel, where start
// is the slider's left (or top) plus its handle offset.
constexpr float kvJumpTo(VSTGUI::CCoord pointer, VSTGUI::CCoord start, VSTGUI::CCoord travel)
{
    return static_cast<float>((pointer - start - 10 + 1) / travel);
}

inline std::vector<SliderPressCase> sliderPressCases(const std::string& mode)
{
    using namespace VSTGUI;
    constexpr CMouseEventResult kDrags = kMouseEventHandled;
    constexpr CMouseEventResult kNoMoves = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    const CPoint none;
    // Free-click origin: start + 20 * 0.5 - 1 = start + 9.
    const std::vector<SliderPressCase> all = {
        {"touch_inside_keeps_grab", "touch", true, false, none, 0.5f, 105, 0, kDrags, 0.5f, 141,
         0.7f},
        {"touch_outside_refused", "touch", true, false, none, 0.5f, 50, 0, kNoMoves, 0.5f, 0, 0.5f,
         0},
        {"touch_right_edge_is_outside", "touch", true, false, none, 0.5f, 120, 0, kNoMoves, 0.5f, 0,
         0.5f, 0},
        {"touch_last_pixel_is_inside", "touch", true, false, none, 0.5f, 119, 0, kDrags, 0.5f, 137,
         0.6f},
        {"touch_outside_ignores_default_gesture", "touch", true, false, none, 0.5f, 50, kControl,
         kNoMoves, 0.5f, 0, 0.5f, 0},
        {"relative_touch_outside_no_jump", "relative touch", true, false, none, 0.5f, 50, 0, kDrags,
         0.5f, 86, 0.7f},
        {"relative_touch_default_inside", "relative touch", true, false, none, 0.5f, 105, kControl,
         kNoMoves, 0.25f, 0, 0.25f},
        {"relative_touch_default_outside_drags", "relative touch", true, false, none, 0.5f, 50,
         kControl, kDrags, 0.5f, 86, 0.7f},
        {"free_click_outside_jumps", "free click", true, false, none, 0.5f, 50, 0, kDrags,
         (50 - 19) / 180.f, 86, (86 - 19) / 180.f},
        {"free_click_inside_centres", "free click", true, false, none, 0.5f, 105, 0, kDrags,
         (105 - 19) / 180.f, 105, (105 - 19) / 180.f},
        {"free_click_clamps", "free click", true, false, none, 0.5f, 205, 0, kDrags, 1.f, 12, 0.f},
        {"free_click_inverted", "free click", true, true, none, 0.5f, 50, 0, kDrags,
         1 - (50 - 19) / 180.f, 86, 1 - (86 - 19) / 180.f},
        {"free_click_zoom_waits_for_move", "free click", true, false, none, 0.5f, 50, kShift,
         kDrags, 0.5f, 50, 0.5f + ((50 - 19) / 180.f - 0.5f) / 10},
        {"free_click_default_anywhere", "free click", true, false, none, 0.5f, 50, kControl,
         kNoMoves, 0.25f, 0, 0.25f},
        {"touch_inverted_inside", "touch", true, true, none, 0.25f, 150, 0, kDrags, 0.25f, 168,
         0.15f},
        {"touch_zoom_finer", "touch", true, false, none, 0.5f, 105, kShift, kDrags, 0.5f, 141,
         0.52f},
        {"ramp_inside_like_touch", "ramp", true, false, none, 0.5f, 105, 0, kDrags, 0.5f, 141,
         0.7f},
        {"vertical_free_click_min_at_bottom", "free click", false, true, none, 0.5f, 70, 0, kDrags,
         1 - (70 - 29) / 180.f, 110, 1 - (110 - 29) / 180.f},
        {"vertical_touch_inside", "touch", false, true, none, 0.5f, 115, 0, kDrags, 0.5f, 97, 0.6f},
        {"vertical_touch_bottom_edge_is_outside", "touch", false, true, none, 0.5f, 130, 0,
         kNoMoves, 0.5f, 0, 0.5f, 0},

        // "KV free click". Value 0.5: handle at x 100..120.
        {"inside_keeps_value", "KV free click", true, false, none, 0.5f, 105, 0, kDrags, 0.5f, 105,
         0.5f},
        {"inside_drags_by_pointer_travel", "KV free click", true, false, none, 0.5f, 105, 0, kDrags,
         0.5f, 132, 0.65f},
        // Value 0.33: 59.4 units of travel, the handle sits at the whole unit 59 (x 69..89).
        {"inside_whole_unit_position", "KV free click", true, false, none, 0.33f, 75, 0, kDrags,
         59 / 180.f, 93, 77 / 180.f},
        {"left_edge_is_inside", "KV free click", true, false, none, 0.5f, 100, 0, kDrags, 0.5f, 82,
         0.4f},
        {"outside_jumps", "KV free click", true, false, none, 0.5f, 50, 0, kDrags,
         kvJumpTo(50, 10, 180), 68, kvJumpTo(68, 10, 180)},
        {"right_edge_is_outside", "KV free click", true, false, none, 0.5f, 120, 0, kDrags,
         kvJumpTo(120, 10, 180), 120, kvJumpTo(120, 10, 180)},
        {"outside_inverted", "KV free click", true, true, none, 0.5f, 50, 0, kDrags,
         1 - kvJumpTo(50, 10, 180), 68, 1 - kvJumpTo(68, 10, 180)},
        {"inside_inverted", "KV free click", true, true, none, 0.25f, 150, 0, kDrags, 0.25f, 168,
         0.15f},
        {"outside_with_handle_offset", "KV free click", true, false, CPoint(4, 2), 0.5f, 50, 0,
         kDrags, kvJumpTo(50, 14, 172), 50, kvJumpTo(50, 14, 172)},
        {"outside_clamped_to_range", "KV free click", true, false, none, 0.5f, 12, 0, kDrags, 0.f,
         312, 1.f},
        {"zoom_outside_waits_for_move", "KV free click", true, false, none, 0.5f, 50, kShift,
         kDrags, 0.5f, 50, 0.5f + (kvJumpTo(50, 10, 180) - 0.5f) / 10},
        {"zoom_inside_finer", "KV free click", true, false, none, 0.5f, 105, kShift, kDrags, 0.5f,
         141, 0.52f},
        {"default_gesture_inside", "KV free click", true, false, none, 0.5f, 105, kControl,
         kNoMoves, 0.25f, 0, 0.25f},
        {"default_gesture_outside", "KV free click", true, false, none, 0.5f, 50, kControl,
         kNoMoves, 0.25f, 0, 0.25f},
        // Vertical, minimum at the top: value 0.5 puts the handle at y 110..130.
        {"vertical_inside", "KV free click", false, false, none, 0.5f, 115, 0, kDrags, 0.5f, 133,
         0.6f},
        {"vertical_bottom_edge_is_outside", "KV free click", false, false, none, 0.5f, 130, 0,
         kDrags, kvJumpTo(130, 20, 180), 130, kvJumpTo(130, 20, 180)},
        {"vertical_minimum_at_bottom_outside", "KV free click", false, true, none, 0.5f, 60, 0,
         kDrags, 1 - kvJumpTo(60, 20, 180), 60, 1 - kvJumpTo(60, 20, 180)},
    };
    std::vector<SliderPressCase> cases;
    for (const SliderPressCase& c : all)
        if (mode == c.mode)
            cases.push_back(c);
    return cases;
}

// The cases of every mode but `excluded`.
inline std::vector<SliderPressCase> sliderPressCasesBut(const std::string& excluded)
{
    std::vector<SliderPressCase> cases;
    for (const char* mode : {"touch", "relative touch", "free click", "ramp", "KV free click"})
        if (excluded != mode)
            for (const SliderPressCase& c : sliderPressCases(mode))
                cases.push_back(c);
    return cases;
}

// The slider of the case, in its mode, not yet in a view tree.
inline VSTGUI::CSliderBase* sliderFor(const SliderPressCase& c)
{
    using namespace VSTGUI;
    CSliderBase* slider =
        c.horizontal ? static_cast<CSliderBase*>(new CHorizontalSlider(CRect(10, 20, 210, 40)))
                     : static_cast<CSliderBase*>(new CVerticalSlider(CRect(10, 20, 30, 220)));
    if (c.horizontal)
        slider->setStyle(kHorizontal | (c.inverted ? kRight : kLeft));
    else
        slider->setStyle(kVertical | (c.inverted ? kBottom : kTop));
    slider->setOffsetHandle(c.handleOffset);
    slider->setHandleSize(c.horizontal ? CPoint(20, 20 - 2 * c.handleOffset.y)
                                       : CPoint(20 - 2 * c.handleOffset.x, 20));
    slider->setDefaultValue(0.25f);
    slider->setSliderMode(SliderModes::find(c.mode));
    slider->setValueNormalized(c.start);
    return slider;
}

// Counts the edit gestures a control reports.
struct EditCount : VSTGUI::IControlListener
{
    void valueChanged(VSTGUI::CControl*) override {}
    void controlBeginEdit(VSTGUI::CControl*) override { ++begins; }
    void controlEndEdit(VSTGUI::CControl*) override { ++ends; }
    int begins = 0;
    int ends = 0;
};

// Presses, then drags where the press asks for moves, and releases.
inline void pressAndDrag(VSTGUI::CSliderBase& slider, const SliderPressCase& c)
{
    using namespace VSTGUI;
    constexpr float kTolerance = 1e-5f;
    EditCount edits;
    slider.registerControlListener(&edits);
    auto at = [&](CCoord axis) { return c.horizontal ? CPoint(axis, 30) : CPoint(20, axis); };
    CPoint where = at(c.press);
    const CButtonState buttons(kLButton | c.modifiers);
    EXPECT_EQ(slider.onMouseDown(where, buttons), c.result);
    EXPECT_NEAR(slider.getValueNormalized(), c.afterPress, kTolerance);
    EXPECT_FALSE(slider.isRamping());
    if (c.result == kMouseEventHandled)
    {
        CPoint to = at(c.dragTo);
        slider.onMouseMoved(to, buttons);
        EXPECT_NEAR(slider.getValueNormalized(), c.afterDrag, kTolerance);
        slider.onMouseUp(to, buttons);
    }
    slider.unregisterControlListener(&edits);
    EXPECT_EQ(edits.begins, c.edits);
    EXPECT_EQ(edits.ends, c.edits);
}

} // namespace kvtest
