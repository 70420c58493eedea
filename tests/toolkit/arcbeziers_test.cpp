// Arcs as Bézier curves (what Direct2D draws arcs with): every point of the curves lies on the
// ellipse's arc between its two ends, turning the way cairo_arc turns, for the sweeps a knob
// draws and for the wrapped and degenerate ones.

#include "vstgui/lib/arcbeziers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VSTGUI;

namespace
{

constexpr double kPi = 3.14159265358979323846;

struct ArcCase
{
    const char* name;
    CRect rect;
    double startAngle;
    double endAngle;
    double sweep; // how far cairo_arc turns from start to end
    size_t curves;
};

std::ostream& operator<<(std::ostream& os, const ArcCase& c)
{
    return os << c.name;
}

const ArcCase kArcCases[] = {
    // The editor's knob: a 270 degree travel from bottom left, here at 82 % of it.
    {"knob", CRect(6.5, 6.5, 57.5, 57.5), 0.75 * kPi, 0.75 * kPi + 0.82 * 1.5 * kPi,
     0.82 * 1.5 * kPi, 3},
    {"quarter", CRect(0, 0, 40, 40), 0, kPi / 2, kPi / 2, 1},
    {"just over a quarter", CRect(0, 0, 40, 40), 0, kPi / 2 + 0.01, kPi / 2 + 0.01, 2},
    {"tiny", CRect(10, 10, 30, 30), 1.0, 1.001, 0.001, 1},
    {"wide ellipse, three quarters", CRect(20, 30, 220, 110), -kPi / 2, kPi, 1.5 * kPi, 3},
    {"tall ellipse across zero", CRect(-5, 0, 15, 90), 1.5 * kPi, 2.25 * kPi, 0.75 * kPi, 2},
    {"end before start wraps round", CRect(0, 0, 64, 64), 2.0, 1.0, 2 * kPi - 1.0, 4},
    {"end turns before start", CRect(0, 0, 64, 64), 0, -7.0, 4 * kPi - 7.0, 4},
    {"whole turn", CRect(0, 0, 64, 48), 0.3, 0.3 + 2 * kPi, 2 * kPi, 4},
};

CPoint onEllipse(const CRect& r, double angle)
{
    return {r.left + r.getWidth() / 2 * (1 + std::cos(angle)),
            r.top + r.getHeight() / 2 * (1 + std::sin(angle))};
}

CPoint bezierAt(const CPoint& p0, const CubicBezier& c, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
    return {a * p0.x + b * c.control1.x + d * c.control2.x + e * c.end.x,
            a * p0.y + b * c.control1.y + d * c.control2.y + e * c.end.y};
}

class ArcBeziers : public ::testing::TestWithParam<ArcCase>
{
};

TEST_P(ArcBeziers, FollowTheEllipseFromStartToEnd)
{
    const ArcCase& c = GetParam();
    const double sweep = arcSweep(c.startAngle, c.endAngle);
    ASSERT_NEAR(sweep, c.sweep, 1e-12);
    const BezierArc arc = ellipticArcBeziers(c.rect, c.startAngle, sweep);
    ASSERT_EQ(arc.count, c.curves);

    const double rx = c.rect.getWidth() / 2, ry = c.rect.getHeight() / 2;
    const double cx = c.rect.left + rx, cy = c.rect.top + ry;
    const CPoint start = onEllipse(c.rect, c.startAngle);
    const CPoint end = onEllipse(c.rect, c.startAngle + c.sweep);
    EXPECT_NEAR(arc.start.x, start.x, 1e-9);
    EXPECT_NEAR(arc.start.y, start.y, 1e-9);
    EXPECT_NEAR(arc.curves[arc.count - 1].end.x, end.x, 1e-9);
    EXPECT_NEAR(arc.curves[arc.count - 1].end.y, end.y, 1e-9);

    // Along every curve: on the ellipse (measured on the unit circle it is stretched from), and
    // never turning back or beyond the arc's ends.
    double worst = 0, reached = c.startAngle;
    CPoint from = arc.start;
    for (size_t i = 0; i < arc.count; ++i)
    {
        const CubicBezier& curve = arc.curves[i];
        for (int step = 0; step <= 32; ++step)
        {
            const CPoint p = bezierAt(from, curve, step / 32.0);
            const double ux = (p.x - cx) / rx, uy = (p.y - cy) / ry;
            worst = std::max(worst, std::abs(std::hypot(ux, uy) - 1));
            double angle = std::atan2(uy, ux);
            angle += 2 * kPi * std::round((reached - angle) / (2 * kPi));
            EXPECT_GE(angle, reached - 1e-9) << "curve " << i << " turns back";
            reached = std::max(reached, angle);
        }
        // Smooth joins: the next curve leaves in the direction this one arrives in.
        if (i + 1 < arc.count)
        {
            const CPoint in = curve.end - curve.control2;
            const CPoint out = arc.curves[i + 1].control1 - curve.end;
            EXPECT_NEAR(in.x * out.y - in.y * out.x, 0,
                        1e-9 * std::hypot(in.x, in.y) * std::hypot(out.x, out.y));
            EXPECT_GT(in.x * out.x + in.y * out.y, 0);
        }
        from = curve.end;
    }
    EXPECT_NEAR(reached, c.startAngle + c.sweep, 1e-9);
    // A quarter turn's cubic strays 2.7e-4 of the radius: within a hundredth of a pixel for a
    // knob, where the eye sees the arc it stands for.
    EXPECT_LT(worst, 3e-4);
}

INSTANTIATE_TEST_SUITE_P(Arcs, ArcBeziers, ::testing::ValuesIn(kArcCases));

TEST(ArcBeziersEdges, NothingToDrawForNoSweepOrAnAngleThatIsNoNumber)
{
    EXPECT_EQ(arcSweep(1.0, 1.0), 0);
    EXPECT_EQ(ellipticArcBeziers(CRect(0, 0, 10, 10), 1.0, 0).count, 0u);
    EXPECT_EQ(ellipticArcBeziers(CRect(0, 0, 10, 10), 1.0, 7.0).count, 0u);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const auto& [start, end] : {std::pair{nan, 1.0}, {0.0, nan}, {inf, 1.0}, {0.0, -inf}})
    {
        const double sweep = arcSweep(start, end);
        EXPECT_TRUE(std::isnan(sweep));
        EXPECT_EQ(ellipticArcBeziers(CRect(0, 0, 10, 10), 0, sweep).count, 0u);
    }
}

} // namespace
