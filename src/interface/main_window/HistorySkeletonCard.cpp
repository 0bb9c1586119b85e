/*
 * Draws a placeholder with the outline of a history card in two layers: the card paints the dot
 * itself and a child widget paints the bars, so the shimmer applied to the child leaves the dot
 * still. The layout margins keep the bars clear of the dot.
 */
#include "interface/main_window/HistorySkeletonCard.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/ShimmerModifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// The column of bars; the shimmer runs over it alone.
class SkeletonBars : public QWidget {
public:
    explicit SkeletonBars(QWidget* parent)
        : QWidget(parent)
    {
        // 8 + 8 + 9 + 8 + 9 = 42: one row of 8 px and two of 9 px, with 8 px between them. The y
        // values 0, 16 and 33 in paintEvent() must keep to the same sum.
        setMinimumHeight(8 + 8 + 9 + 8 + 9);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ShimmerModifier::apply(this);
    }
    QSize sizeHint() const override { return QSize(200, 8 + 8 + 9 + 8 + 9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = Palette::uiMidGray().resolved(0.16);
        auto bar = [&](qreal x, qreal y, qreal w, qreal h) {
            QPainterPath path;
            path.addRoundedRect(QRectF(x, y, w, h), 3, 3);
            p.fillPath(path, fill);
        };
        const qreal w = width();
        bar(0, 0, 56, 8);
        bar(62, 0, 30, 8);
        bar(w - 40, 0, 40, 8);
        bar(0, 16, w, 9);
        bar(0, 33, std::min<qreal>(180, w), 9);
    }
};

} // namespace

HistorySkeletonCard::HistorySkeletonCard(QWidget* parent)
    : QWidget(parent)
{
    Kit::ensureRepaintOnAppearanceChange();
    auto* row = new QHBoxLayout(this);
    // The left margin of 24 is a 12 px inset, the 6 px dot and 6 px of space.
    row->setContentsMargins(12 + 6 + 6, 12, 12, 12);
    row->addWidget(new SkeletonBars(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HistorySkeletonCard::sizeHint() const
{
    return QSize(240, 12 + 42 + 12);
}

void HistorySkeletonCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 122, 255, 102));
    p.drawEllipse(QRectF(12, 12 + 5, 6, 6));
}
