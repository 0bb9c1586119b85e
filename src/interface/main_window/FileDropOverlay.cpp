/*
 * Paints the whole drop invitation in one paintEvent, with no child widgets or stored state. The
 * texts are measured first, the card is sized from them and centred, and then veil, shadow, card,
 * border, badge and texts are laid over one another in that order. The vertical steps used for the
 * card's height are repeated when the texts are placed, so the two must stay in agreement.
 */
#include "interface/main_window/FileDropOverlay.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBlue(0, 122, 255);

QColor blue(qreal opacity)
{
    QColor c = kBlue;
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

FileDropOverlay::FileDropOverlay(QWidget* parent)
    : QWidget(parent)
{
    Kit::ensureRepaintOnAppearanceChange();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAcceptDrops(false);
}

void FileDropOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The veil: the canvas, mostly opaque (no blur behind widgets here), then the blue gradient.
    p.fillRect(rect(), Palette::uiCanvas().resolved(0.85));
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, blue(0.10));
    gradient.setColorAt(1, blue(0.04));
    p.fillRect(rect(), gradient);

    const QString title = QCoreApplication::translate("Brimvel", "Перетащите файл — начнётся расшифровка");
    const QString subtitle = QCoreApplication::translate("Brimvel", "MP3, MP4, WebM, MKV, WAV и другие");
    const QFont titleFont = Kit::font(17, QFont::Bold);
    const QFont subFont = Kit::font(12);
    const QFontMetricsF tm(titleFont), sm(subFont);
    // The card adds 48 px of padding on both sides, and the further 40 keeps 20 px of veil beside
    // it. In an 800 px window the content may be 664 wide and the card 760.
    const qreal contentWidth
        = std::min<qreal>(std::max(tm.horizontalAdvance(title), sm.horizontalAdvance(subtitle)), width() - 2 * 48 - 40);
    // The height of 1000 is just room to measure in; the box that comes back has the height of the
    // title as wrapped to contentWidth.
    const QRectF titleBox
        = tm.boundingRect(QRectF(0, 0, contentWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, title);
    // Badge, gap, title, gap, subtitle; the 80 added to the card below is 40 above the badge and
    // 40 under the subtitle.
    const qreal contentHeight = 76 + 18 + titleBox.height() + 6 + sm.height();
    QRectF card(0, 0, contentWidth + 96, contentHeight + 80);
    card.moveCenter(QRectF(rect()).center());

    // Shadow: black at 14 %, blurred about 28, 10 down.
    for (int i = 14; i >= 1; --i) {
        QPainterPath s;
        // The largest shape, 14 px beyond the card, comes first and the smallest, 1 px beyond,
        // last. Their faint layers overlap more towards the card, which makes the edge fade
        // outwards.
        const qreal grow = i * 2.0;
        s.addRoundedRect(
            card.translated(0, 10).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 24 + grow / 2, 24 + grow / 2);
        p.fillPath(s, QColor(0, 0, 0, 3));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 24, 24);
    p.fillPath(shape, Palette::uiPaper().resolved());
    // The dashed border, 2 wide, inside the edge.
    QPen dash(blue(0.55), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dash.setDashPattern({ 4, 3 }); // 8 on, 6 off, in units of the pen's width
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving in by half the pen's width keeps it within the
    // card; the radius drops by the same 1 px to follow the corner.
    p.drawRoundedRect(card.adjusted(1, 1, -1, -1), 23, 23);

    const QRectF badge(card.center().x() - 38, card.top() + 40, 76, 76);
    p.setPen(Qt::NoPen);
    p.setBrush(blue(0.12));
    p.drawEllipse(badge);
    Kit::drawSymbol(p, badge, QStringLiteral("arrow.down.doc.fill"), 30, kBlue);

    qreal y = badge.bottom() + 18;
    p.setFont(titleFont);
    p.setPen(Palette::uiInk().resolved());
    p.drawText(
        QRectF(card.left() + 48, y, contentWidth, titleBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, title);
    y += titleBox.height() + 6;
    p.setFont(subFont);
    p.setPen(Palette::uiMidGray().resolved());
    p.drawText(QRectF(card.left() + 48, y, contentWidth, sm.height()), Qt::AlignHCenter, subtitle);
}
