/*
 * Paints the switch from its checked state alone, while the button base class handles clicks, keys
 * and signals.
 */
#include "screens/ToggleSwitch.h"

#include "common/HexColor.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    Kit::ensureRepaintOnAppearanceChange();
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal r = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(
        isChecked() ? DynamicColor::hex(QStringLiteral("#10B981")).resolved() : Palette::uiHairline().resolved());
    p.drawRoundedRect(track, r, r);
    // At 38 by 22 the track is 36 by 20 and the knob 16 wide. Its left edge is at 3 when off and
    // at 37 - 2 - 16 = 19 when on.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}
