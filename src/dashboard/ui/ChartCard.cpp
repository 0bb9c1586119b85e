/*
 * Builds the frame that the charts share: a header line over a canvas, which asks the card whether
 * it has data and then either draws the placeholder or hands its painter to the card's paintChart.
 * The first show event starts the one rise of the marks, and the animation repaints the canvas
 * until it ends. Later data changes only schedule a repaint, which reads the card's current data
 * and progress. The small text helpers set the painter's font and pen and leave them set.
 */
#include "dashboard/ui/ChartCard.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TextFit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// With zero tracking the spacing is left as the kit font has it; other values are added after each
// character, in pixels.
QFont chartFont(int pixelSize, QFont::Weight weight, double tracking)
{
    QFont f = Kit::font(pixelSize, weight);
    if (tracking != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

void drawText(QPainter& p, const QPointF& baseline, const QString& text, const QFont& font, const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(baseline, text);
}

void drawCentred(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, text);
}

TextItem::TextItem(const QString& text, int pixelSize, QFont::Weight weight, double tracking, const DynamicColor& color,
    QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(chartFont(pixelSize, weight, tracking))
    , m_color(color)
{
    Kit::ensureRepaintOnAppearanceChange();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextItem::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size policy is Fixed, so a longer text gets its room only after the layout has asked for
    // the new size hint.
    updateGeometry();
    update();
}

void TextItem::setColor(const DynamicColor& color)
{
    m_color = color;
    update();
}

void TextItem::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

QSize TextItem::sizeHint() const
{
    const QFontMetrics fm(m_font);
    return QSize(TextFit::widthFor(QFontMetricsF(m_font), m_text) + 1, fm.height());
}

void TextItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_color.resolved(m_opacity));
    p.drawText(QPointF(0, baseline()), m_text);
    TextFit::mark(this, m_text, TextFit::widthFor(QFontMetricsF(m_font), m_text) > width());
}

// Centres the font's line in the widget's height: 20 high with a line of 14 and an ascent of 11
// gives 3 + 11 = 14.
double TextItem::baseline() const
{
    const QFontMetricsF fm(m_font);
    return (height() - fm.height()) / 2 + fm.ascent();
}

Reveal::Reveal(int durationMs, QWidget* target)
    : QObject(target)
{
    m_animation.setDuration(durationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, target, qOverload<>(&QWidget::update));
    connect(&m_animation, &QVariantAnimation::finished, target, qOverload<>(&QWidget::update));
}

// Without a running animation a revealed chart counts as fully risen, which covers both the
// finished rise and the one skipped by reveal(false).
double Reveal::progress() const
{
    if (!m_revealed)
        return 0;
    if (m_animation.state() == QAbstractAnimation::Running)
        return m_animation.currentValue().toDouble();
    return 1;
}

// The first call decides for good: after reveal(false) a later reveal(true) does nothing.
void Reveal::reveal(bool animate)
{
    if (m_revealed)
        return;
    m_revealed = true;
    if (animate)
        m_animation.start();
}

// The chart's area: a fixed height, painted by its card.
class ChartCanvas : public QWidget {
public:
    ChartCanvas(ChartCard* card, int height)
        : QWidget(card)
        , m_card(card)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_card->hasData()) {
            drawCentred(p, rect(), QCoreApplication::translate("Brimvel", "НЕТ ДАННЫХ"),
                chartFont(11, QFont::Bold, 1.2), Palette::uiMidGray().resolved());
            return;
        }
        // The rectangle is the whole canvas in its own coordinates, so a card's painting starts at
        // 0, 0 below the header.
        m_card->paintChart(p, QRectF(rect()), m_card->m_reveal->progress());
    }

private:
    ChartCard* m_card;
};

// The canvas is declared before the reveal in the class, so it exists when the reveal takes it as
// parent and repaint target. Reordering those members would pass an uninitialised pointer.
ChartCard::ChartCard(const QString& title, int chartHeight, int revealMs, QWidget* parent)
    : UICard(nullptr, parent)
    , m_title(new TextItem(title, 11, QFont::Bold, 1.2, Palette::uiMidGray()))
    , m_header(new QHBoxLayout)
    , m_canvas(new ChartCanvas(this, chartHeight))
    , m_reveal(new Reveal(revealMs, m_canvas))
{
    contentLayout()->setSpacing(14);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(m_title);
    m_header->addStretch(1);
    contentLayout()->addLayout(m_header);
    contentLayout()->addWidget(m_canvas);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChartCard::setTrailing(QWidget* widget)
{
    m_trailing = widget;
    // Added after the stretch, which pushes the widget to the right edge.
    m_header->addWidget(widget);
}

void ChartCard::addFooter(QWidget* widget)
{
    contentLayout()->addWidget(widget);
}

void ChartCard::dataChanged()
{
    m_canvas->update();
}

void ChartCard::setChartHeight(int height)
{
    m_canvas->setFixedHeight(height);
}

void ChartCard::showEvent(QShowEvent* event)
{
    UICard::showEvent(event);
    // Only a chart that has marks at that moment rises; one that shows the placeholder first draws its
    // later data in place.
    m_reveal->reveal(hasData());
}
