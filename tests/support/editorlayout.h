#pragma once

// Where the plug-in's editor (plug.uidesc) puts its controls, in editor units, for the tests that
// drive it with a pointer and a keyboard.

#include "plugids.h"

#include <optional>

namespace kvtest
{

// The controls in the order Tab visits them (the description's), and a key that changes each
// by one step from its default: the arrows for knobs and sliders (Mix sits at its top), Return
// for switches. The About button edits no parameter.
enum class StepKey
{
    up,
    down,
    enter,
};
struct FocusStop
{
    std::optional<Steinberg::Vst::ParamID> id;
    StepKey key;
};
inline constexpr FocusStop kFocusOrder[] = {
    {Steinberg::Vst::kFrequencyId, StepKey::up}, {Steinberg::Vst::kDepthId, StepKey::up},
    {Steinberg::Vst::kDegreeId, StepKey::up},    {Steinberg::Vst::kRateId, StepKey::up},
    {Steinberg::Vst::kQFactorId, StepKey::up},   {Steinberg::Vst::kHighPassId, StepKey::enter},
    {Steinberg::Vst::kBypassId, StepKey::enter}, {Steinberg::Vst::kLevelId, StepKey::up},
    {Steinberg::Vst::kMixId, StepKey::down},     {std::nullopt, StepKey::enter},
};

struct EditorLayout
{
    static constexpr int kWidth = 560, kHeight = 250;
    // Level: slider x 90..290 at y 172..192, a 16-unit handle (travel 184); at its default 0.75
    // the handle is at x 228..244. Its value beside it at (296, 172), 60 x 20.
    static constexpr int kLevelY = 182, kLevelHandleX = 236, kLevelTextX = 326;
    // Mix: slider x 90..290 at y 204..224.
    static constexpr int kMixY = 214;
    // Depth knob: 64 x 64 at (112, 66), its value below at (104, 134), 80 x 18; Frequency knob
    // at (24, 66), its value below at (16, 134), 80 x 18.
    static constexpr int kDepthX = 144, kDepthY = 98, kDepthTextY = 143;
    static constexpr int kFrequencyX = 56, kFrequencyY = 98, kFrequencyTextY = 143;
    // HP button at (468, 70), 76 x 24.
    static constexpr int kHPX = 506, kHPY = 82;
    // About region at (368, 168): label 180 x 22 at its top, button at (104, 30), 76 x 24.
    static constexpr int kAboutLeft = 368, kAboutTop = 168, kAboutWidth = 180;
    static constexpr int kAboutButtonX = 368 + 104 + 38, kAboutButtonY = 168 + 30 + 12;
};

} // namespace kvtest
