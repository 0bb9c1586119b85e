/*
 * Shows a warning as a painted sign beside a one-line label. The full message stays in m_message,
 * while the label holds only what fits. setMessage and resizeEvent both end in relayout, which
 * cuts the text afresh from the full message, so words lost at a narrow width return when the
 * widget grows.
 */
#include "app/ui/WarningOverlayContent.h"

#include "common/HexColor.h"
#include "interface/kit/TextFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The filled warning triangle with its exclamation mark, in amber.
class WarningSign : public QWidget {
public:
    explicit WarningSign(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(15, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor amber = HexColor::parse(QStringLiteral("#F59E0B"));
        const qreal w = width(), h = height();
        QPainterPath tri;
        tri.moveTo(w / 2, 0.5);
        tri.lineTo(w - 0.5, h - 0.5);
        tri.lineTo(0.5, h - 0.5);
        tri.closeSubpath();
        QPen edge(amber, 1.5);
        edge.setJoinStyle(Qt::RoundJoin);
        p.setPen(edge);
        p.setBrush(amber);
        p.drawPath(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // In the 15 by 14 sign the stroke spans x 6.6 to 8.4 and y 4.62 to 9.66, which leaves a
        // gap above the dot centred at y 11.48.
        p.drawRoundedRect(QRectF(w / 2 - 0.9, h * 0.33, 1.8, h * 0.36), 0.9, 0.9);
        p.drawEllipse(QPointF(w / 2, h * 0.82), 1.0, 1.0);
    }
};

} // namespace

WarningOverlayContent::WarningOverlayContent(QWidget* parent)
    : QWidget(parent)
    , m_icon(new WarningSign(this))
    , m_text(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The same 7 is subtracted in relayout; change both together.
    row->setSpacing(7);
    QFont font = m_text->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(0);
    // Ignored keeps the label's text from driving the row's width, so a long message is cut
    // instead of asking for more room.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_text->setPalette(pal);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
}

void WarningOverlayContent::setMessage(const QString& message)
{
    m_message = message;
    relayout();
}

void WarningOverlayContent::resizeEvent(QResizeEvent*)
{
    relayout();
}

// At a width of 200 the text gets 200 - 15 - 7 = 178 pixels; below 22 the room stays at 0.
void WarningOverlayContent::relayout()
{
    // One line: the message is never looked up in the translations and never wraps.
    const int room = std::max(0, width() - m_icon->width() - 7);
    // Works on a copy, so message() still returns the line breaks it was given.
    QString oneLine = m_message;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_text->setText(TextFit::elided(this, QFontMetricsF(m_text->font()), oneLine, room));
}

QString WarningOverlayContent::shownText() const
{
    return m_text->text();
}
