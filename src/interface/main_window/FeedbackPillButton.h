#pragma once

#include <QAbstractButton>

// The look shared by the copy button and the edit toggle: a symbol and a title in a pill of paper
// colour (radius 18); in its "done" look both turn the success green and the outline green at 50 %.
// It keeps its ideal size.
class FeedbackPillButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FeedbackPillButton(QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    bool isDone() const { return m_done; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Sets the look: symbol, title (already translated) and whether the green "done" look shows.
    void setLook(const QString& symbol, const QString& title, bool done);
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_done = false;
};
