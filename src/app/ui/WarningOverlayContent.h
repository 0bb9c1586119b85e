#pragma once

#include <QWidget>

class QLabel;

// The capsule's warning: an amber triangle and the message on one line.
class WarningOverlayContent : public QWidget {
    Q_OBJECT
public:
    explicit WarningOverlayContent(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const { return m_message; }
    // The text as drawn (cut to the width with an ellipsis when too long).
    QString shownText() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void relayout();

    QWidget* m_icon;
    QLabel* m_text;
    QString m_message;
};
