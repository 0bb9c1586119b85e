#pragma once

#include <QWidget>

// A small read-only label: the text in upper case (Unicode default mapping, no locale, never
// translated), 10 px semibold mid-grey with 0.5 px letter spacing, on a canvas pill with a hairline.
class UIBadge : public QWidget {
    Q_OBJECT
public:
    explicit UIBadge(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    QString displayedText() const { return m_text.toUpper(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
