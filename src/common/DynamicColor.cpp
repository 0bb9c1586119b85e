/*
 * Builds light and dark pairs from hexadecimal text and picks between them by asking the shared
 * Appearance at each call, so no choice is stored.
 */
#include "common/DynamicColor.h"

#include "common/Appearance.h"
#include "common/HexColor.h"

DynamicColor DynamicColor::dynamic(const QString& lightHex, const QString& darkHex)
{
    return DynamicColor(HexColor::parse(lightHex), HexColor::parse(darkHex));
}

DynamicColor DynamicColor::hex(const QString& text)
{
    return fixed(HexColor::parse(text));
}

QColor DynamicColor::resolved() const
{
    return resolve(Appearance::shared().isDark());
}

QColor DynamicColor::resolved(qreal opacity) const
{
    QColor c = resolved();
    // Multiplied, not replaced: alpha 0.5 with opacity 0.5 gives 0.25.
    c.setAlphaF(c.alphaF() * float(opacity));
    return c;
}
