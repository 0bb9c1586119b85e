/*
 * Defines the palette as functions that each hold one static DynamicColor, built from a light and
 * a dark value on the first call and returned by reference from then on. The plain colours come
 * from a macro that takes two hex texts. The three transcript backgrounds are written out because
 * they need an opacity as well.
 */
#include "common/Palette.h"

namespace {

// Works on its own copy of the colour, so the shared constants keep their full opacity.
QColor withOpacity(QColor c, float opacity)
{
    c.setAlphaF(opacity);
    return c;
}

// The desktop's standard blue and yellow as the original design used them, per appearance.
const QColor kSystemBlueDark(10, 132, 255);
const QColor kSystemYellowLight(255, 204, 0);
const QColor kSystemYellowDark(255, 214, 10);

} // namespace

// Both colour arguments must be string literals, since QStringLiteral is applied to them.
#define BRIMVEL_PALETTE_COLOR(name, light, dark)                                                                       \
    const DynamicColor& Palette::name()                                                                                \
    {                                                                                                                  \
        static const DynamicColor color = DynamicColor::dynamic(QStringLiteral(light), QStringLiteral(dark));          \
        return color;                                                                                                  \
    }

BRIMVEL_PALETTE_COLOR(uiCanvas, "#f5f5f5", "#000000")
BRIMVEL_PALETTE_COLOR(uiPaper, "#ffffff", "#121212")
BRIMVEL_PALETTE_COLOR(uiSidebar, "#fafafa", "#09090b")
BRIMVEL_PALETTE_COLOR(uiInk, "#0a0a0a", "#fafafa")
BRIMVEL_PALETTE_COLOR(uiInkSoft, "#171717", "#d4d4d8")
BRIMVEL_PALETTE_COLOR(uiMidGray, "#737373", "#a1a1aa")
BRIMVEL_PALETTE_COLOR(uiHairline, "#e5e5e5", "#27272a")
BRIMVEL_PALETTE_COLOR(uiWarn, "#FF9F0A", "#F59E0B")
BRIMVEL_PALETTE_COLOR(uiEmber, "#e7000b", "#ef4444")
BRIMVEL_PALETTE_COLOR(uiAccent, "#0a0a0a", "#fafafa")
BRIMVEL_PALETTE_COLOR(uiOnInk, "#ffffff", "#000000")
BRIMVEL_PALETTE_COLOR(uiSuccess, "#10B981", "#10B981")

#undef BRIMVEL_PALETTE_COLOR

const DynamicColor& Palette::transcriptHighlight()
{
    static const DynamicColor color(withOpacity(QColor(0, 0, 255), 0.18f), withOpacity(kSystemBlueDark, 0.5f));
    return color;
}

const DynamicColor& Palette::searchMatch()
{
    static const DynamicColor color(withOpacity(kSystemYellowLight, 0.4f), withOpacity(kSystemYellowDark, 0.3f));
    return color;
}

const DynamicColor& Palette::searchCurrentMatch()
{
    // The same base colours as searchMatch but denser (0.7 against 0.4 in light, 0.55 against 0.3
    // in dark), so the current hit stands out.
    static const DynamicColor color(withOpacity(kSystemYellowLight, 0.7f), withOpacity(kSystemYellowDark, 0.55f));
    return color;
}
