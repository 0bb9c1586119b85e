#pragma once

#include "common/DynamicColor.h"

#include <QWidget>

// A small tinted label of the note header: symbol and text in one colour on that colour at 12 %.
class MetadataPill : public QWidget {
    Q_OBJECT
public:
    MetadataPill(const QString& icon, const QString& text, const DynamicColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_text;
    DynamicColor m_color;
};
