#include "common/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace {

// One coordinate of the curve at parameter t, with end points 0 and 1.
double bezier(double t, double p1, double p2)
{
    const double u = 1.0 - t;
    return 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2)
{
    const double u = 1.0 - t;
    return 3.0 * u * u * p1 + 6.0 * u * t * (p2 - p1) + 3.0 * t * t * (1.0 - p2);
}

} // namespace

double CubicBezier::valueAt(double x) const
{
    x = std::clamp(x, 0.0, 1.0);
    if (x == 0.0 || x == 1.0)
        return x;
    // Newton's method first (fast where the slope is healthy), bisection as the safe fallback.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(t, m_x1, m_x2) - x;
        if (std::abs(err) < 1e-9)
            return bezier(t, m_y1, m_y2);
        const double slope = bezierSlope(t, m_x1, m_x2);
        if (std::abs(slope) < 1e-7)
            break;
        t -= err / slope;
        if (t < 0.0 || t > 1.0)
            break;
    }
    double lo = 0.0, hi = 1.0;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const double v = bezier(t, m_x1, m_x2);
        if (std::abs(v - x) < 1e-9)
            break;
        if (v < x)
            lo = t;
        else
            hi = t;
        t = 0.5 * (lo + hi);
    }
    return bezier(t, m_y1, m_y2);
}
