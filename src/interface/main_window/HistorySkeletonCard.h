#pragma once

#include <QWidget>

// The grey stand-in of a history card while a search runs: a faint dot for the unread mark, three
// short bars for date, time and duration, two long bars for the text, under the kit's shimmer.
class HistorySkeletonCard : public QWidget {
    Q_OBJECT
public:
    explicit HistorySkeletonCard(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
