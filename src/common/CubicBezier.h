#pragma once

// A timing curve from (0,0) to (1,1) with two control points, as CSS and the desktop toolkits define it.
class CubicBezier {
public:
    constexpr CubicBezier(double x1, double y1, double x2, double y2)
        : m_x1(x1)
        , m_y1(y1)
        , m_x2(x2)
        , m_y2(y2)
    {
    }

    static constexpr CubicBezier easeIn() { return { 0.42, 0.0, 1.0, 1.0 }; }
    static constexpr CubicBezier easeOut() { return { 0.0, 0.0, 0.58, 1.0 }; }
    static constexpr CubicBezier easeInOut() { return { 0.42, 0.0, 0.58, 1.0 }; }
    static constexpr CubicBezier linear() { return { 0.0, 0.0, 1.0, 1.0 }; }

    // The eased progress at time fraction `x` (clamped to 0 … 1).
    double valueAt(double x) const;

    bool operator==(const CubicBezier&) const = default;

private:
    double m_x1, m_y1, m_x2, m_y2;
};
