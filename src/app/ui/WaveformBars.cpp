/*
 * Draws a list of levels as evenly spread bars. The setters only store their value and schedule a
 * repaint; paintEvent works out the geometry from the current size, so a resize needs no extra
 * bookkeeping.
 */
#include "app/ui/WaveformBars.h"

#include <QPainter>
#include <algorithm>

WaveformBars::WaveformBars(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void WaveformBars::setSamples(const QList<float>& samples)
{
    // An unchanged list costs no repaint.
    if (m_samples == samples)
        return;
    m_samples = samples;
    update();
}

void WaveformBars::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QList<QRectF> WaveformBars::barRects(const QList<float>& samples, qreal width, qreal height)
{
    QList<QRectF> out;
    const qsizetype n = samples.size();
    if (n == 0 || width <= 0 || height <= 0)
        return out;
    const qreal slot = width / qreal(n);
    // For 30 samples across 120 pixels the slot is 4, the bar 1.92 and the inset 1.04 on either
    // side.
    const qreal barWidth = std::clamp(slot * 0.48, 1.5, 3.0);
    const qreal inset = (slot - barWidth) / 2;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Silence still shows: at height 20 a zero sample gives 1.6, which the next line raises to
        // 3.
        const qreal level = std::clamp(qreal(samples[i]), 0.08, 1.0);
        const qreal barHeight = std::max(height * level, 3.0);
        out.append(QRectF(inset + slot * qreal(i), (height - barHeight) / 2, barWidth, barHeight));
    }
    return out;
}

void WaveformBars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_tint);
    for (const QRectF& r : barRects(m_samples, width(), height()))
        p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
}
