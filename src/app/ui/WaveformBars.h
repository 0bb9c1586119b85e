#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

// The recording's level bars: one rounded bar per sample, vertically centred, drawn in one pass.
class WaveformBars : public QWidget {
    Q_OBJECT
public:
    explicit WaveformBars(QWidget* parent = nullptr);

    void setSamples(const QList<float>& samples);
    const QList<float>& samples() const { return m_samples; }
    void setTint(const QColor& tint);

    // The bars' rectangles for a drawing area of `width` × `height`.
    static QList<QRectF> barRects(const QList<float>& samples, qreal width, qreal height);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<float> m_samples;
    QColor m_tint = Qt::white;
};
