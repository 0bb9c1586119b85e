#pragma once

#include "common/DynamicColor.h"

#include <QWidget>

// A symbol centred on a filled circle (a prompt template's icon in the library and the editor).
class SymbolCircle : public QWidget {
    Q_OBJECT
public:
    SymbolCircle(const QString& symbol, int diameter, int symbolSize, const DynamicColor& fill,
        const DynamicColor& symbolColor, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    DynamicColor m_fill;
    DynamicColor m_symbolColor;
};
