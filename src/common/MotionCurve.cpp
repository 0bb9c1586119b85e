/*
 * Turns elapsed seconds into progress for either kind of curve; a spring's settling time is
 * computed once, when the curve is made, and serves as its length and as the moment progress
 * becomes exactly 1.
 */
#include "common/MotionCurve.h"

#include <algorithm>

MotionCurve MotionCurve::spring(double response, double dampingFraction)
{
    const Spring s(response, dampingFraction);
    return MotionCurve(SpringCurve { s, s.settlingSeconds() });
}

double MotionCurve::progressAt(double seconds) const
{
    if (const auto* timed = std::get_if<Timed>(&m_curve)) {
        // Also keeps the division below from dividing by zero.
        if (timed->seconds <= 0.0)
            return 1.0;
        return timed->curve.valueAt(seconds / timed->seconds);
    }
    const auto& s = std::get<SpringCurve>(m_curve);
    return seconds >= s.settling ? 1.0 : s.spring.valueAt(seconds);
}

double MotionCurve::durationSeconds() const
{
    if (const auto* timed = std::get_if<Timed>(&m_curve))
        return std::max(timed->seconds, 0.0);
    return std::get<SpringCurve>(m_curve).settling;
}
