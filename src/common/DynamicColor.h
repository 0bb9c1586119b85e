#pragma once

#include <QColor>
#include <QString>

// A colour with one value for the light and one for the dark appearance. Which one is drawn is decided
// each time it is resolved, so a change of appearance needs no rebuilt widget, only a repaint.
class DynamicColor {
public:
    DynamicColor() = default;
    DynamicColor(const QColor& light, const QColor& dark)
        : m_light(light)
        , m_dark(dark)
    {
    }

    // Both texts are read by HexColor::parse.
    static DynamicColor dynamic(const QString& lightHex, const QString& darkHex);
    // The same value in both appearances.
    static DynamicColor fixed(const QColor& color) { return DynamicColor(color, color); }
    static DynamicColor hex(const QString& text);

    QColor resolve(bool dark) const { return dark ? m_dark : m_light; }
    // The value for the current appearance (Appearance::shared()).
    QColor resolved() const;
    // The current value with its opacity multiplied by `opacity`.
    QColor resolved(qreal opacity) const;

    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }

    bool operator==(const DynamicColor&) const = default;

private:
    QColor m_light;
    QColor m_dark;
};
