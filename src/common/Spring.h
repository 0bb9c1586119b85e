#pragma once

// A damped spring described the way designers tune it: `response` is the period in seconds the spring
// would swing with no damping, `dampingFraction` 1 is critical damping (no overshoot), below 1 it
// overshoots and settles. The spring moves a value from 0 towards 1, starting at rest.
class Spring {
public:
    constexpr Spring(double response, double dampingFraction)
        : m_response(response)
        , m_damping(dampingFraction)
    {
    }

    double response() const { return m_response; }
    double dampingFraction() const { return m_damping; }

    // The position at `seconds` after the start (0 at 0, tends to 1).
    double valueAt(double seconds) const;
    // The time after which the position stays within 0.001 of the target.
    double settlingSeconds() const;

    bool operator==(const Spring&) const = default;

private:
    double m_response;
    double m_damping;
};
