#include "vstgui/lib/arcbeziers.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

} // namespace

double arcSweep(double startAngle, double endAngle)
{
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle))
        return std::nan("");
    double sweep = endAngle - startAngle;
    if (sweep < 0)
        sweep = std::fmod(sweep, 2 * kPi) + 2 * kPi;
    return std::fmin(sweep, 2 * kPi);
}

BezierArc ellipticArcBeziers(const CRect& r, double startAngle, double sweep)
{
    BezierArc arc;
    const double cx = r.left + r.getWidth() / 2, cy = r.top + r.getHeight() / 2;
    const double rx = r.getWidth() / 2, ry = r.getHeight() / 2;
    const auto onEllipse = [&](double x, double y) { return CPoint(cx + rx * x, cy + ry * y); };
    arc.start = onEllipse(std::cos(startAngle), std::sin(startAngle));
    if (!(sweep > 0 && sweep <= 2 * kPi))
        return arc;
    // Quarter turns at most: the cubic's distance from the circle grows with the sixth power of
    // the angle (2.7e-4 of the radius at a quarter turn). The control points lie on the tangents
    // at both ends, 4/3 tan(angle / 4) of the radius away, so that the curve's middle is on the
    // circle.
    arc.count = std::max<size_t>(1, static_cast<size_t>(std::ceil(sweep / (kPi / 2) - 1e-9)));
    const double step = sweep / static_cast<double>(arc.count);
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (size_t i = 0; i < arc.count; ++i)
    {
        const double a0 = startAngle + step * static_cast<double>(i), a1 = a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        arc.curves[i] = {onEllipse(c0 - k * s0, s0 + k * c0), onEllipse(c1 + k * s1, s1 - k * c1),
                         onEllipse(c1, s1)};
    }
    return arc;
}

} // namespace VSTGUI
