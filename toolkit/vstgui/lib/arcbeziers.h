#pragma once

// An arc of an ellipse as cubic Bézier curves, for drawing backends whose curves draw everywhere
// but whose own arcs do not (Direct2D's arc segments draw nothing under Wine).

#include "vstgui/lib/vstguibase.h"

#include <array>
#include <cstddef>

namespace VSTGUI
{

struct CubicBezier
{
    CPoint control1;
    CPoint control2;
    CPoint end;
};

// A path from `start` through `count` curves of at most a quarter turn each.
struct BezierArc
{
    CPoint start;
    std::array<CubicBezier, 4> curves;
    size_t count = 0;
};

// How far cairo_arc turns from `startAngle` to `endAngle` (radians, clockwise on screen): the end
// comes after the start, a negative difference wrapping round by whole turns. Never more than a
// turn; NaN when either angle is not finite.
double arcSweep(double startAngle, double endAngle);

// The arc of the ellipse inside `r` from `startAngle` on through `sweep` (0 to 2 pi), as cairo
// draws it: the unit circle's arc stretched to the rect. Each curve stays within 0.03 % of the
// radius of the true arc. No curves for a sweep of 0 (or outside its range).
BezierArc ellipticArcBeziers(const CRect& r, double startAngle, double sweep);

} // namespace VSTGUI
