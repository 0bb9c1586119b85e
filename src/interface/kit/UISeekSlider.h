#pragma once

#include "common/MotionAnimation.h"

#include <QWidget>

// A thin seek slider, 24 px high: a hairline track, the played part in the accent colour and a round
// paper knob that grows to 115 % under the pointer. A press or a drag anywhere writes the value at once
// (`sliderMoved` on every change); setValue() from the program only redraws.
class UISeekSlider : public QWidget {
    Q_OBJECT
public:
    explicit UISeekSlider(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    void setRange(double lower, double upper);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }

    // The fraction drawn (0 … 1) and the knob's left edge for the current width.
    double drawnFraction() const;
    double knobLeft() const;
    double knobScale() const { return m_hover.value(); }
    bool isHovered() const { return m_hovered; }
    // The value a press at `x` writes.
    double valueAt(double x) const;

    QSize sizeHint() const override { return QSize(200, 24); }
    QSize minimumSizeHint() const override { return QSize(24, 24); }

Q_SIGNALS:
    void sliderMoved(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void seekTo(double x);
    double span() const { return std::max(m_upper - m_lower, 0.000001); }

    double m_value = 0.0;
    double m_lower = 0.0;
    double m_upper = 1.0;
    bool m_dragging = false;
    bool m_hovered = false;
    MotionAnimation m_hover;
};
