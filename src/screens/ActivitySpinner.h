#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The small indeterminate progress indicator: a grey arc that turns while it is on screen.
class ActivitySpinner : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySpinner(int size = 14, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation m_turn;
};
