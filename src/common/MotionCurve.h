#pragma once

#include "common/CubicBezier.h"
#include "common/Spring.h"

#include <variant>

// How an animated value travels from its start to its target over time: a timed curve (linear or a
// cubic Bézier) or a spring, whose length follows from its settling time.
class MotionCurve {
public:
    MotionCurve() = default;

    static MotionCurve linear(double seconds) { return MotionCurve(Timed { CubicBezier::linear(), seconds }); }
    static MotionCurve easeIn(double seconds) { return MotionCurve(Timed { CubicBezier::easeIn(), seconds }); }
    static MotionCurve easeOut(double seconds) { return MotionCurve(Timed { CubicBezier::easeOut(), seconds }); }
    static MotionCurve easeInOut(double seconds) { return MotionCurve(Timed { CubicBezier::easeInOut(), seconds }); }
    static MotionCurve bezier(const CubicBezier& curve, double seconds)
    {
        return MotionCurve(Timed { curve, seconds });
    }
    static MotionCurve spring(double response, double dampingFraction);
    // The toolkit's default animation: a smooth spring without bounce.
    static MotionCurve standard() { return spring(0.5, 1.0); }

    // Progress from 0 (start) to 1 (target) at `seconds` after the start; a spring may pass 1 on the way.
    double progressAt(double seconds) const;
    double durationSeconds() const;
    bool isSpring() const { return std::holds_alternative<SpringCurve>(m_curve); }

private:
    struct Timed {
        CubicBezier curve;
        double seconds;
    };
    struct SpringCurve {
        Spring spring;
        double settling;
    };
    explicit MotionCurve(Timed t)
        : m_curve(t)
    {
    }
    explicit MotionCurve(SpringCurve s)
        : m_curve(s)
    {
    }

    std::variant<Timed, SpringCurve> m_curve = Timed { CubicBezier::linear(), 0.25 };
};
