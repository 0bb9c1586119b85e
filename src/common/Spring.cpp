#include "common/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Spring::valueAt(double t) const
{
    if (t <= 0.0)
        return 0.0;
    const double response = std::max(m_response, 1e-4);
    const double zeta = std::max(m_damping, 0.0);
    const double omega = 2.0 * std::numbers::pi / response;
    // Displacement from the target: d(0) = -1, d'(0) = 0.
    double d;
    if (zeta < 1.0) {
        const double omegaD = omega * std::sqrt(1.0 - zeta * zeta);
        d = -std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + (zeta * omega / omegaD) * std::sin(omegaD * t));
    } else if (zeta == 1.0) {
        d = -std::exp(-omega * t) * (1.0 + omega * t);
    } else {
        const double s = omega * std::sqrt(zeta * zeta - 1.0);
        const double r1 = -zeta * omega + s;
        const double r2 = -zeta * omega - s;
        // d = c1 e^{r1 t} + c2 e^{r2 t}, c1 + c2 = -1, r1 c1 + r2 c2 = 0
        const double c1 = r2 / (r1 - r2);
        const double c2 = -1.0 - c1;
        d = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1.0 + d;
}

double Spring::settlingSeconds() const
{
    // Walk back from a generous limit to the last moment the spring was still visibly away from rest.
    const double limit = std::max(10.0 * m_response, 1.0);
    const double step = 0.001;
    for (double t = limit; t > 0.0; t -= step) {
        if (std::abs(valueAt(t) - 1.0) > 0.001)
            return std::min(t + step, limit);
    }
    return step;
}
