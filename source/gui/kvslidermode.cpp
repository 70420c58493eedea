/*
 * Adds one more mouse mode to the toolkit's slider modes, makes it the global one and then checks
 * the toolkit's whole list against the header's names. The drag origin function travels inside the
 * rules as a pointer.
 */
#include "kvslidermode.h"

namespace Steinberg
{
namespace Vst
{

VSTGUI::CCoord kvFreeClickDragOrigin(const VSTGUI::SliderPress& press)
{
    if (!press.insideHandle)
        return VSTGUI::centredHandleOrigin(press);
    return VSTGUI::grabbedHandleOrigin(press);
}

VSTGUI::SliderModeRules kvFreeClickRules()
{
    VSTGUI::SliderModeRules rules;
    rules.name = kKVSliderModeNames[KVFreeClick];
    rules.computesHandle = true;
    rules.refusesOutsideHandle = false;
    rules.defaultGestureInsideHandleOnly = false;
    rules.rampsOutsideHandle = false;
    rules.followsGlobal = false;
    rules.dragOrigin = kvFreeClickDragOrigin;
    return rules;
}

bool installKVFreeClick()
{
    using VSTGUI::SliderModes;
    // The lookup by name makes a repeated call skip both steps, so a global mode chosen in the
    // meantime stays in force.
    if (SliderModes::find(kKVSliderModeNames[KVFreeClick]) < 0)
    {
        SliderModes::insert(KVFreeClick, kvFreeClickRules());
        SliderModes::setGlobalMode(KVFreeClick);
    }
    const auto names = SliderModes::names();
    if (names.size() != kKVSliderModeNames.size())
        return false;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] != kKVSliderModeNames[i])
            return false;
    }
    return SliderModes::useGlobal() == kUseGlobalMode;
}

} // namespace Vst
} // namespace Steinberg
