#pragma once

#include <QWidget>

class QVariantAnimation;

// The done mark: a green ring with a check that springs into place each time it is shown.
class SuccessCheckView : public QWidget {
    Q_OBJECT
public:
    explicit SuccessCheckView(QWidget* parent = nullptr);

    // Restarts the spring from the small, raised, transparent start.
    void replay();
    // 0 before the spring starts, settling at 1 (overshooting a little on the way).
    qreal appearance() const { return m_appearance; }
    void finishNow();
    // The spring's position after `t` seconds (response 0.38 s, damping fraction 0.54).
    static qreal spring(qreal t);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVariantAnimation* m_animation;
    qreal m_appearance = 0;
};
