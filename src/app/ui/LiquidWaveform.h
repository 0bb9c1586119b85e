#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QWidget>

class QPainter;
class QTimer;

// Three coloured waves that drift while a file is transcribed; a still picture when motion is reduced.
class LiquidWaveform : public QWidget {
    Q_OBJECT
public:
    struct Wave {
        double hue;
        double phaseOffset;
    };
    struct Segment {
        QLineF line;
        QColor color; // with its opacity
    };

    LiquidWaveform(bool isAnimated, QList<Wave> waves, QWidget* parent = nullptr);

    bool isAnimated() const { return m_isAnimated; }
    // The stroked segments of one frame at time `t` (seconds since 1970, or 0 for the still picture).
    static QList<Segment> segments(const QList<Wave>& waves, qreal width, qreal height, double t);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void drawWaves(QPainter& p, const QSizeF& size, double time);

    bool m_isAnimated;
    QList<Wave> m_waves;
    QTimer* m_timeline;
};
