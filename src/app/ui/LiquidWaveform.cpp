/*
 * Draws sine waves as short strokes whose colour and opacity change along the width. The timer
 * only asks for repaints between show and hide; paintEvent() picks the time, segments() works out
 * the geometry from its arguments alone, and drawWaves() strokes the result. The same time and
 * size therefore give the same picture.
 */
#include "app/ui/LiquidWaveform.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

LiquidWaveform::LiquidWaveform(bool isAnimated, QList<Wave> waves, QWidget* parent)
    : QWidget(parent)
    , m_isAnimated(isAnimated)
    , m_waves(std::move(waves))
    , m_timeline(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // 30 frames a second, only while on screen.
    m_timeline->setInterval(1000 / 30);
    connect(m_timeline, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void LiquidWaveform::showEvent(QShowEvent*)
{
    // Without animation the timer never runs, and paintEvent() uses time 0 for each repaint.
    if (m_isAnimated)
        m_timeline->start();
}

void LiquidWaveform::hideEvent(QHideEvent*)
{
    m_timeline->stop();
}

QList<LiquidWaveform::Segment> LiquidWaveform::segments(const QList<Wave>& waves, qreal W, qreal H, double t)
{
    QList<Segment> out;
    // An empty area gives no segments, which also keeps the divisions by W below valid.
    if (W <= 0 || H <= 0)
        return out;
    // About one segment for every 3 pixels, and at least 12: a width of 92 gives 30.
    const int n = std::max(int(W / 3), 12);
    const double step = W / n;
    const double m = H / 2;
    for (qsizetype i = 0; i < waves.size(); ++i) {
        const double p = t * (0.55 * double(i) + 2.1) + waves[i].phaseOffset;
        // The height swings between 0.28 and 0.92 of half the widget, so the curve stays within
        // it; the index makes the waves swell at different moments.
        const double a = m * (0.32 * std::sin(1.1 * t + 1.7 * double(i)) + 0.6);
        const double f = 0.5 * double(i) + 2.3;
        QPointF prev(0, m);
        for (int j = 1; j <= n; ++j) {
            const double x = step * j;
            const double u = x / W;
            // Zero at both ends and 1 in the middle, which pins each wave to the centre line at
            // the edges.
            const double e = std::sin(M_PI * u);
            const double y = m + a * e * std::sin(2 * M_PI * f * u - p);
            double hue = std::fmod(waves[i].hue + 0.05 * e, 1.0);
            // std::fmod keeps the sign of its first argument, so a negative hue is brought back
            // into range here.
            if (hue < 0)
                hue += 1.0;
            QColor c = QColor::fromHsvF(float(hue), 0.72f, 0.98f);
            c.setAlphaF(float(std::clamp(0.6 * e + 0.3, 0.0, 1.0)));
            const QPointF next(x, y);
            out.append(Segment { QLineF(prev, next), c });
            prev = next;
        }
    }
    return out;
}

void LiquidWaveform::drawWaves(QPainter& p, const QSizeF& size, double time)
{
    for (const Segment& s : segments(m_waves, size.width(), size.height(), time)) {
        QPen pen(s.color, 2.1);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(s.line);
    }
}

void LiquidWaveform::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_isAnimated ? double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 : 0.0;
    drawWaves(p, size(), t);
}
