/*
 * Builds a dropdown's column of rows and dividers, and paints the rounded paper behind them. The
 * constructor stacks the children in a layout, then fixes the widget's size from their heights.
 * The row views are kept for callers, while dividers are plain children.
 */
#include "interface/kit/DropdownList.h"

#include "common/Palette.h"
#include "interface/kit/DropdownRowView.h"
#include "interface/kit/Kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

class DividerLine : public QWidget {
public:
    explicit DividerLine(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(9);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // One pixel at y 4 in a height of 9 leaves 4 px above and below.
        p.fillRect(QRect(10, 4, width() - 20, 1), Palette::uiHairline().resolved());
    }
};

} // namespace

DropdownList::DropdownList(int width, const QList<DropdownRow>& rows, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
{
    Kit::ensureRepaintOnAppearanceChange();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);
    for (const DropdownRow& row : rows) {
        if (row.isDivider) {
            layout->addWidget(new DividerLine(this));
            continue;
        }
        auto* view = new DropdownRowView(row, this);
        view->setFixedHeight(30);
        layout->addWidget(view);
        m_rowViews << view;
    }
    // Comes after the loop, because the height is summed from the children that exist by then.
    setFixedSize(m_width, contentHeight());
}

int DropdownList::contentHeight() const
{
    // Starts from the two 6 px margins: two rows and a divider give 12 + 30 + 30 + 9 = 81.
    int h = 12;
    for (QObject* child : children()) {
        if (auto* w = qobject_cast<QWidget*>(child))
            h += w->maximumHeight() < QWIDGETSIZE_MAX ? w->maximumHeight() : w->sizeHint().height();
    }
    return h;
}

void DropdownList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, Palette::uiPaper().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(shape);
}
