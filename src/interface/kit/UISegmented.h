#pragma once

#include "common/MotionAnimation.h"
#include "interface/kit/UISegment.h"

#include <QWidget>

// A capsule of equal segments on the canvas colour; the selected one sits on a paper pill that springs
// (response 0.3 s, damping 0.8) from the old segment to the new one. A click writes the segment's value.
class UISegmented : public QWidget {
    Q_OBJECT
public:
    explicit UISegmented(QWidget* parent = nullptr);

    void setSegments(const QList<UISegment>& segments);
    const QList<UISegment>& segments() const { return m_segments; }
    // From the program: no signal; the pill glides there.
    void setSelection(const QVariant& value);
    QVariant selection() const { return m_selection; }
    // The first segment whose value equals the selection, or -1.
    int selectedIndex() const;

    QRectF segmentRect(int index) const;
    // The pill as drawn now (empty when no segment is selected).
    QRectF pillRect() const;
    MotionAnimation& pillMotion() { return m_motion; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Every click on a segment, also on the selected one.
    void picked(const QVariant& value);
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int segmentAt(const QPointF& pos) const;
    void moveSelection(const QVariant& value);

    QList<UISegment> m_segments;
    QVariant m_selection;
    int m_pressed = -1;
    QRectF m_pillFrom;
    int m_pillTo = -1;
    MotionAnimation m_motion;
};
