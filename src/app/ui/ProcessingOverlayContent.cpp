/*
 * Puts a percentage label and a strip of waves in one row. setProgress() changes only the label,
 * while the waves run on their own timer; percentText() makes the shown text and also the sample
 * that sets the label's minimum width.
 */
#include "app/ui/ProcessingOverlayContent.h"

#include "app/ui/LiquidWaveform.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

// Each pair is a hue and a phase offset; the offsets lie about a third of a turn apart, so the
// waves do not overlap.
ProcessingOverlayContent::ProcessingOverlayContent(bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_percent(new QLabel(this))
    , m_waves(new LiquidWaveform(!reduceMotion, { { 0.58, 0.0 }, { 0.76, 2.1 }, { 0.47, 4.2 } }, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QFont font = m_percent->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    m_percent->setFont(font);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setFixedHeight(20);
    // Room for "100%" from the start, so the digits never push the waves about.
    m_percent->setMinimumWidth(QFontMetrics(font).horizontalAdvance(percentText(1.0)) + 2);
    QPalette pal = m_percent->palette();
    // The secondary text colour of a dark surface.
    pal.setColor(QPalette::WindowText, QColor(235, 235, 245, 153));
    m_percent->setPalette(pal);
    m_waves->setFixedSize(92, 18);
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    row->addSpacing(12);
    // Takes up the spare width, keeping the label at the left and the waves at the right.
    row->addStretch(1);
    row->addWidget(m_waves, 0, Qt::AlignVCenter);
    setProgress(0);
}

QString ProcessingOverlayContent::percentText(double progress)
{
    // NaN and infinity count as 0, since they have no integer value to convert to. Finite values
    // are not clamped: 1.5 gives "150%".
    const double p = std::isfinite(progress) ? progress : 0.0;
    return QCoreApplication::translate("Brimvel", "%1%").arg(qint64(std::trunc(p * 100.0)));
}

void ProcessingOverlayContent::setProgress(double progress)
{
    m_percent->setText(percentText(progress));
}

QString ProcessingOverlayContent::shownText() const
{
    return m_percent->text();
}
