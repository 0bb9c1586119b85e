#pragma once

#include <QWidget>

// The invitation shown over the whole window while files are dragged over it: a blue-tinted veil and a
// card with a dashed blue border. It takes no mouse or drag events, so the window under it receives
// the drop.
class FileDropOverlay : public QWidget {
    Q_OBJECT
public:
    explicit FileDropOverlay(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
