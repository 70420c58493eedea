#pragma once

// The slider mouse mode this plug-in adds to the toolkit, "KV free click": a press on the
// handle drags it from where it was grabbed; a press anywhere else makes the handle's centre
// jump under the pointer. It is also the toolkit-wide mode of every slider that names none.

#include "vstgui/lib/controls/slidermodes.h"

#include <array>
#include <cstdint>

namespace Steinberg
{
namespace Vst
{

// The slider modes with the added one, by value; each value is the mode's position in the
// toolkit's list once `installKVFreeClick` has run.
enum KVSliderMode : int32_t
{
    kTouchMode = 0,
    kRelativeTouchMode = 1,
    kFreeClickMode = 2,
    KVFreeClick = 3,
    kRampMode = 4,
    kUseGlobalMode = 5,
};

// The names of the modes in UI descriptions ("mode" attribute), in value order.
constexpr std::array<const char*, 6> kKVSliderModeNames = {
    "touch", "relative touch", "free click", "KV free click", "ramp", "use global"};

// Drag origin of a press in "KV free click": the grab point on the handle, or the handle's
// centre (less one unit) when the press is outside it.
VSTGUI::CCoord kvFreeClickDragOrigin(const VSTGUI::SliderPress& press);

// The press rules of "KV free click": it needs the handle rectangle, never refuses a click,
// honours the default-value gesture everywhere and never ramps.
VSTGUI::SliderModeRules kvFreeClickRules();

// Adds "KV free click" to the toolkit's modes at its place (3) and makes it the global mode.
// Runs once; later calls change nothing. Answers whether the toolkit's modes now match
// `kKVSliderModeNames`.
bool installKVFreeClick();

} // namespace Vst
} // namespace Steinberg
