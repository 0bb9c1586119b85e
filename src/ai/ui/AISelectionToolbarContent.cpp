/*
 * Builds and paints the inside of the selection toolbar: a fixed header over a scrolling list with
 * one row per template. A row's click hands its template to the pick callback, and closing the
 * toolbar is left to that callback. The constructor makes the parts, so the presenter can ask for
 * the fitting height before anything is shown, then choose the scroll bar policy and fix the size.
 */
#include "ai/ui/AISelectionToolbarContent.h"

#include "ai/ui/AISelectionToolbarRow.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/SymbolView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The presenter gives its floating panel the same radius of 14; change both together, or the
// painted outline and the panel's corners differ.
constexpr qreal kRadius = 14;

// A 1 px hairline across its width, less `inset` on both sides.
class Hairline : public QWidget {
public:
    Hairline(int inset, QWidget* parent)
        : QWidget(parent)
        , m_inset(inset)
    {
        // The list's layout relies on this height: a hairline adds exactly 1 px to the fitting
        // height.
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(m_inset, 0, width() - 2 * m_inset, 1), Palette::uiHairline().resolved());
    }

private:
    int m_inset;
};

// The "only the selected passage" badge: a stack symbol on a canvas pill with a hairline.
class StackBadge : public QWidget {
public:
    explicit StackBadge(QWidget* parent)
        : QWidget(parent)
    {
        // The symbol's 9 px plus 5 px at the sides and 2 px above and below: 19 by 13 px.
        setFixedSize(5 + 9 + 5, 2 + 9 + 2);
        setToolTip(QCoreApplication::translate("Brimvel", "Только выделенный фрагмент"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A 1 px pen straddles its path, so the half pixel inset keeps the whole stroke inside the
        // widget and on a single line of pixels along the straight sides.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.fillPath(shape, Palette::uiCanvas().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
        p.drawPath(shape);
        Kit::drawSymbol(p, QRectF(rect()), QStringLiteral("rectangle.stack.fill"), 9, Palette::uiMidGray().resolved());
    }
};

} // namespace

AISelectionToolbarContent::AISelectionToolbarContent(
    const QList<AIPromptTemplate>& templates, std::function<void(const AIPromptTemplate&)> onPick, QWidget* parent)
    : QWidget(parent)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(10, 9, 10, 7);
    header->setSpacing(6);
    header->addWidget(new SymbolView(QStringLiteral("sparkles"), 11, Palette::uiAccent(), m_header));
    auto* title = new QLabel(QCoreApplication::translate("Brimvel", "AI-действия с выделением"), m_header);
    title->setTextFormat(Qt::PlainText);
    title->setFont(Kit::font(11, QFont::DemiBold));
    Kit::applyPalette(title);
    header->addWidget(title);
    header->addStretch(1);
    header->addSpacing(4);
    m_badge = new StackBadge(m_header);
    header->addWidget(m_badge);
    column->addWidget(m_header);
    column->addWidget(new Hairline(0, this));

    // Made without a parent: setWidget below hands the list to the scroll area, which then owns
    // it.
    m_list = new QWidget;
    auto* rows = new QVBoxLayout(m_list);
    // 1 px aside: a hovered row leaves the outline visible.
    rows->setContentsMargins(1, 6, 1, 6);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < templates.size(); ++i) {
        auto* row = new AISelectionToolbarRow(templates.at(i), m_list);
        const AIPromptTemplate picked = templates.at(i);
        // Callback and template are captured by value, since the caller's list may be gone by the
        // time of a click.
        connect(row, &QAbstractButton::clicked, this, [onPick, picked] {
            if (onPick)
                onPick(picked);
        });
        rows->addWidget(row);
        m_rows << row;
        if (i + 1 < templates.size())
            rows->addWidget(new Hairline(10, m_list));
    }
    // Takes up the spare height when the panel's minimum is more than the rows need; without it
    // the layout would spread the fixed-height rows apart.
    rows->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_list);
    // The panel's paper shows through (setWidget turns the fill on).
    m_list->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // A scroll area accepts the focus by default; this keeps a click in the list from moving the
    // keyboard focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    Kit::applyPalette(m_scroll->verticalScrollBar());
    column->addWidget(m_scroll, 1);
}

int AISelectionToolbarContent::fittingHeight() const
{
    // The 1 is the hairline under the header. Three rows make the list 6 + 30 + 1 + 30 + 1 + 30 +
    // 6 = 104 px high; no templates leave its 12 px of margins.
    return m_header->sizeHint().height() + 1 + m_list->sizeHint().height();
}

void AISelectionToolbarContent::setScrolls(bool scrolls)
{
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void AISelectionToolbarContent::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(shape, Palette::uiPaper().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(shape);
}
