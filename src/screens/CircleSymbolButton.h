#pragma once

#include "common/DynamicColor.h"

#include <QAbstractButton>

class ActivitySpinner;

// A round symbol button in the tactile style: a symbol centred on a filled circle, with an optional
// hairline ring (the sheets' close buttons, the trash button, the model list's refresh button). While
// busy it shows a small spinner in place of the symbol and still reacts to clicks.
class CircleSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    CircleSymbolButton(const QString& symbol, int symbolSize, const DynamicColor& symbolColor, const DynamicColor& fill,
        bool ring, int diameter, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    DynamicColor m_symbolColor;
    DynamicColor m_fill;
    bool m_ring;
    bool m_busy = false;
    ActivitySpinner* m_spinner;
};
