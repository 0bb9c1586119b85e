#pragma once

#include "common/DynamicColor.h"

#include <QWidget>

// One symbol of the icon registry in a kit colour, centred in its box.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, int pixelSize, const DynamicColor& color, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return m_name; }
    void setColor(const DynamicColor& color);

    QSize sizeHint() const override { return QSize(m_pixelSize, m_pixelSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_pixelSize;
    DynamicColor m_color;
};
