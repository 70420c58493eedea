/*
 * Holds one process-wide list of slider mouse modes, where a mode's number is its index, and the
 * two formulas for where a drag counts from. The list is built on first use with five modes;
 * lookups scan it by name or by flag. Inserting shifts later numbers, so the stored global mode is
 * shifted with them.
 */
#include "vstgui/lib/controls/slidermodes.h"

#include <cassert>

namespace VSTGUI
{

// With start 10, handlePosition 40 and the pointer at 45 the origin is 15; pointer minus origin is
// then 30, exactly the handle's travel from start.
CCoord grabbedHandleOrigin(const SliderPress& press)
{
    return press.start + (press.pointerOnAxis() - press.handlePosition);
}

CCoord centredHandleOrigin(const SliderPress& press)
{
    return press.start + press.handleLength * 0.5 - 1;
}

namespace
{

struct ModeTable
{
    std::vector<SliderModeRules> modes;
    int32_t globalMode = 2; // free click

    ModeTable()
    {
        SliderModeRules touch{SliderModeName::kTouch};
        touch.refusesOutsideHandle = true;
        SliderModeRules relativeTouch{SliderModeName::kRelativeTouch};
        relativeTouch.defaultGestureInsideHandleOnly = true;
        SliderModeRules freeClick{SliderModeName::kFreeClick};
        freeClick.computesHandle = false;
        freeClick.dragOrigin = centredHandleOrigin;
        SliderModeRules ramp{SliderModeName::kRamp};
        ramp.rampsOutsideHandle = true;
        SliderModeRules useGlobal{SliderModeName::kUseGlobal};
        useGlobal.followsGlobal = true;
        modes = {touch, relativeTouch, freeClick, ramp, useGlobal};
    }
};

ModeTable& table()
{
    static ModeTable instance;
    return instance;
}

} // namespace

int32_t SliderModes::count()
{
    return static_cast<int32_t>(table().modes.size());
}

const SliderModeRules& SliderModes::rules(int32_t mode)
{
    // The result refers into the list itself, so don't hold it across an insert, which may move
    // the elements.
    if (mode < 0 || mode >= count())
        mode = useGlobal();
    return table().modes[static_cast<size_t>(mode)];
}

int32_t SliderModes::find(const std::string& name)
{
    const auto& modes = table().modes;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        if (modes[i].name == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<std::string> SliderModes::names()
{
    std::vector<std::string> result;
    for (const auto& mode : table().modes)
        result.push_back(mode.name);
    return result;
}

int32_t SliderModes::useGlobal()
{
    const auto& modes = table().modes;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        if (modes[i].followsGlobal)
            return static_cast<int32_t>(i);
    }
    return 0;
}

int32_t SliderModes::insert(int32_t position, const SliderModeRules& rules)
{
    auto& t = table();
    position = std::max(0, std::min(position, count()));
    t.modes.insert(t.modes.begin() + position, rules);
    // With global mode 2, inserting at 2 or lower pushes its rules to 3; inserting at 3 leaves
    // them at 2.
    if (t.globalMode >= position)
        ++t.globalMode;
    return position;
}

void SliderModes::setGlobalMode(int32_t mode)
{
    assert(mode != useGlobal() && "do not set the global mode to use global");
    // Repeats the assert's condition because asserts vanish when NDEBUG is defined; a refused
    // number leaves the global mode as it was.
    if (mode < 0 || mode >= count() || mode == useGlobal())
        return;
    table().globalMode = mode;
}

int32_t SliderModes::getGlobalMode()
{
    return table().globalMode;
}

} // namespace VSTGUI
