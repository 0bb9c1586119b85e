#pragma once

#include "interface/kit/DropdownRow.h"

#include <QAbstractButton>

// One row of a dropdown list: optional symbol (13 px, mid-grey, in a 16 px frame), the text (13 px
// medium, one line) and, when selected, a checkmark in the accent colour; 30 px high, 12 px insets, a
// canvas background under the pointer. Plain button: no pressed look.
class DropdownRowView : public QAbstractButton {
    Q_OBJECT
public:
    explicit DropdownRowView(const DropdownRow& row, QWidget* parent = nullptr);

    const DropdownRow& row() const { return m_row; }
    bool isHovered() const { return m_hover; }
    QSize sizeHint() const override;
    // The width a row needs to show its whole text.
    static int widthFor(const DropdownRow& row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    DropdownRow m_row;
    bool m_hover = false;
};
