#pragma once

#include "interface/kit/DropdownRow.h"

#include <QList>
#include <QWidget>

class DropdownRowView;

// The list shown in a dropdown's panel: rows without spacing, 6 px above and below, dividers inset 10 at
// the sides with 4 px around them, on a paper rounded rectangle (radius 12) with a hairline outline.
class DropdownList : public QWidget {
    Q_OBJECT
public:
    DropdownList(int width, const QList<DropdownRow>& rows, QWidget* parent = nullptr);

    QList<DropdownRowView*> rowViews() const { return m_rowViews; }
    int listWidth() const { return m_width; }
    // The height the rows need.
    int contentHeight() const;
    QSize sizeHint() const override { return QSize(m_width, contentHeight()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_width;
    QList<DropdownRowView*> m_rowViews;
};
