/*
 * Paints a fixed-height chip by hand and measures its name with the same font and margins that
 * painting uses, so the hints and the drawing have to change together. A click only emits the
 * button's signal; the selected look changes solely through setSelected, which the owner has to
 * call.
 */
#include "screens/PresetChip.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/TextFit.h"

#include <QCoreApplication>
#include <QPainter>

PresetChip::PresetChip(const AIProviderPreset& preset, QWidget* parent)
    : QAbstractButton(parent)
    , m_preset(preset)
{
    Kit::ensureRepaintOnAppearanceChange();
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(displayName());
    TactileButtonStyle::apply(this);
}

void PresetChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QString PresetChip::displayName() const
{
    // The preset's name doubles as the translation key, so a name with no translation is shown as
    // it stands.
    return QCoreApplication::translate("Brimvel", m_preset.name.toUtf8().constData());
}

QSize PresetChip::sizeHint() const
{
    const QFontMetrics fm(Kit::font(12, QFont::Medium));
    // Left margin, dot, gap, text, right margin: a name 50 wide gives 12 + 6 + 6 + 50 + 12 = 86.
    return { 12 + 6 + 6 + fm.horizontalAdvance(displayName()) + 12, fm.height() + 20 };
}

QSize PresetChip::minimumSizeHint() const
{
    const QFontMetrics fm(Kit::font(12, QFont::Medium));
    // Leaves 24 for the name, 60 in all; paintEvent elides what does not fit.
    return { 12 + 6 + 6 + 24 + 12, fm.height() + 20 };
}

void PresetChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = (m_selected ? Palette::uiInk() : Palette::uiPaper()).resolved();
    const QColor border = (m_selected ? Palette::uiInk() : Palette::uiHairline()).resolved();
    const QColor dot = (m_selected ? Palette::uiPaper() : Palette::uiMidGray()).resolved();
    const QColor text = (m_selected ? Palette::uiPaper() : Palette::uiInk()).resolved();
    Kit::drawFramedRect(p, QRectF(rect()), 12, fill, border);

    const qreal cy = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QRectF(12, cy - 3, 6, 6));
    const QFont f = Kit::font(12, QFont::Medium);
    p.setFont(f);
    p.setPen(text);
    // Starts after the dot and keeps the right margin: a chip 100 wide leaves 64 for text, from 24
    // to 88.
    const QRect textRect(12 + 6 + 6, 0, width() - 24 - 12, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
        TextFit::elided(this, QFontMetricsF(f), displayName(), textRect.width()));
}
