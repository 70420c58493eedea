#pragma once

#include "vstgui/lib/vstguibase.h"

#include <string>
#include <vector>

namespace VSTGUI
{

// What a slider knows at a press, for deciding where the drag counts from.
struct SliderPress
{
    CPoint where; // the pointer, in the slider's parent coordinates
    bool horizontal = true;
    CCoord start = 0;            // view edge plus handle offset, along the axis
    CCoord handleLength = 0;     // the handle's extent along the axis
    CCoord handlePosition = 0;   // start plus the handle's whole-unit travel
    bool handleComputed = false; // false for modes that need no handle rect
    bool insideHandle = false;

    CCoord pointerOnAxis() const { return horizontal ? where.x : where.y; }
};

// The drag keeps the point where the handle was grabbed under the pointer.
CCoord grabbedHandleOrigin(const SliderPress& press);
// The drag puts the handle's centre (less one unit) under the pointer.
CCoord centredHandleOrigin(const SliderPress& press);

// One slider mouse mode: its name in UI descriptions and how a press behaves.
struct SliderModeRules
{
    std::string name;
    bool computesHandle = true;
    bool refusesOutsideHandle = false;
    bool defaultGestureInsideHandleOnly = false;
    bool rampsOutsideHandle = false;
    bool followsGlobal = false;
    CCoord (*dragOrigin)(const SliderPress&) = grabbedHandleOrigin;
};

namespace SliderModeName
{
constexpr const char* kTouch = "touch";
constexpr const char* kRelativeTouch = "relative touch";
constexpr const char* kFreeClick = "free click";
constexpr const char* kRamp = "ramp";
constexpr const char* kUseGlobal = "use global";
} // namespace SliderModeName

// The toolkit-wide list of slider modes. A mode's number is its position in the list, so an
// application that adds a mode (before it builds any slider) decides where it goes and the
// modes after it move up by one. Out of the box: touch, relative touch, free click, ramp,
// use global.
class SliderModes
{
  public:
    static int32_t count();
    // Rules of the mode with that number; an unknown number reads as "use global".
    static const SliderModeRules& rules(int32_t mode);
    // The mode's number, or -1.
    static int32_t find(const std::string& name);
    static std::vector<std::string> names();
    static int32_t useGlobal();
    // Adds a mode at `position` (clamped to the list) and answers its number. The global mode
    // keeps pointing at the same rules.
    static int32_t insert(int32_t position, const SliderModeRules& rules);

    // The mode that sliders on "use global" follow; it may never be "use global" itself.
    static void setGlobalMode(int32_t mode);
    static int32_t getGlobalMode();
};

} // namespace VSTGUI
