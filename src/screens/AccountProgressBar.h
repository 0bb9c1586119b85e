#pragma once

#include "common/DynamicColor.h"

#include <QVariantAnimation>
#include <QWidget>

// The indeterminate bar of the account check: a tinted track and a gradient capsule that grows from
// 6 px to the full width and shrinks back, 1.1 s each way with an ease-in-out curve, without end. It
// moves only while it is running and on screen; the caller sets its height.
class AccountProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit AccountProgressBar(const DynamicColor& accent, QWidget* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return m_running; }
    // The bar's share of the width, 0 to 1.
    double fill() const { return m_fill; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    DynamicColor m_accent;
    QVariantAnimation m_motion;
    bool m_running = false;
    double m_fill = 0;
};
