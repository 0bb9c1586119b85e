#pragma once

#include <QWidget>

// Every control of the design kit on one page, in its states, for screenshots in both appearances.
class KitGallery : public QWidget {
    Q_OBJECT
public:
    explicit KitGallery(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
