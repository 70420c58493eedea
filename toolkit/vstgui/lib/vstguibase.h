/*
 * Defines the plain value types that drawing and event code pass around: geometry in doubles,
 * colours with eight bits per channel, and button, key and alignment codes. Rects are the working
 * material of repainting: damage is gathered with unite, starting from a default, empty rect.
 * Button states pack the mouse buttons, the modifiers and the double click flag into one integer,
 * so they are combined with | and tested with masks.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace VSTGUI
{

using UTF8StringPtr = const char*;
using CCoord = double;

struct CPoint
{
    CCoord x = 0;
    CCoord y = 0;

    CPoint() = default;
    CPoint(CCoord x, CCoord y) : x(x), y(y) {}
    CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

// Edges are half open: a point on the right or bottom edge lies outside.
struct CRect
{
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    CRect() = default;
    CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
    // The second argument is a size, not the opposite corner: origin (10, 20) with size (30, 40)
    // gives right 40 and bottom 60.
    CRect(const CPoint& origin, const CPoint& size)
        : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y)
    {
    }

    CCoord getWidth() const { return right - left; }
    CCoord getHeight() const { return bottom - top; }
    CPoint getTopLeft() const { return {left, top}; }
    CPoint getSize() const { return {getWidth(), getHeight()}; }
    CPoint getCenter() const { return {left + getWidth() / 2, top + getHeight() / 2}; }
    // Crossed edges count as empty too, so a rect that inset has shrunk past its centre needs no
    // separate test.
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Moves all four edges, so the width changes by twice dx: insetting a width of 10 by 2 leaves
    // 6. Negative values grow the rect.
    CRect& inset(CCoord dx, CCoord dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    CRect intersection(const CRect& o) const
    {
        CRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom));
        // Rects that lie apart or merely touch would give crossed or coinciding edges here; they
        // are answered with the default rect at the origin instead.
        if (r.isEmpty())
            return {};
        return r;
    }
    CRect unite(const CRect& o) const
    {
        // An empty rect adds nothing, wherever it lies. Without these two tests, uniting the
        // default rect with one at (50, 50) would stretch the result back to the origin.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

struct CColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // Opaque unless told otherwise, so a default colour is solid black.
    uint8_t alpha = 255;

    bool operator==(const CColor& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }
};

// Mouse buttons and keyboard modifiers held during an event.
enum CButton : int32_t
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kDoubleClick = 1 << 8,
};
// Leaves out the mouse buttons and the double click flag: left button plus Shift is 2 + 16 = 18
// and masks down to 16.
constexpr int32_t kModifierMask = kShift | kControl | kAlt;

// Held while dragging, the zoom modifier makes a drag finer; pressed with the left button,
// the default-value modifier resets a control.
constexpr int32_t kZoomModifier = kShift;
constexpr int32_t kDefaultValueModifier = kControl;

class CButtonState
{
  public:
    // Not explicit, so a plain combination of CButton flags converts to a state by itself.
    CButtonState(int32_t state = 0) : state(state) {}
    int32_t getButtonState() const { return state; }
    int32_t getModifierState() const { return state & kModifierMask; }
    bool isLeftButton() const { return (state & kLButton) != 0; }
    bool isRightButton() const { return (state & kRButton) != 0; }
    bool isDoubleClick() const { return (state & kDoubleClick) != 0; }
    // True as soon as one bit of the mask is set, not only when all are.
    bool operator&(int32_t mask) const { return (state & mask) != 0; }
    // Compares the complete state: the left button with Shift held does not equal kLButton.
    bool operator==(int32_t other) const { return state == other; }

  private:
    int32_t state;
};

enum CMouseEventResult
{
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    kMouseMoveEventHandledButDontNeedMoreEvents,
};

enum CMouseWheelAxis
{
    kMouseWheelAxisX = 0,
    kMouseWheelAxisY,
};

enum VirtualKey : int32_t
{
    VKEY_NONE = 0,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_HOME,
    VKEY_END,
    VKEY_ESCAPE,
    VKEY_RETURN,
    VKEY_BACK,
    VKEY_DELETE,
    VKEY_TAB,
};

struct VstKeyCode
{
    int32_t character = 0;
    int32_t virt = VKEY_NONE;
    int32_t modifier = 0; // kShift, kControl, kAlt
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText,
};

// Converts between a rect or point and its text form "x, y".
std::string pointToString(const CPoint& p);
bool parsePoint(const std::string& text, CPoint& p);
// Accepts "#rrggbb", taken as opaque, and "#rrggbbaa" with digits in either case; colorToString
// writes the longer form in lower case.
bool parseColor(const std::string& text, CColor& c);
std::string colorToString(const CColor& c);

} // namespace VSTGUI
