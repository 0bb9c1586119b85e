#pragma once

#include "interface/kit/UIDropdownItem.h"

#include <QAbstractButton>

class DropdownOpener;

// An action menu: the caller's trigger widget as a tactile button; a click opens the list of items
// under it, and a click on an item runs its handler, then closes the list.
class UIDropdownMenu : public QAbstractButton {
    Q_OBJECT
public:
    explicit UIDropdownMenu(QWidget* trigger, QWidget* parent = nullptr);

    void setItems(const QList<UIDropdownItem>& items) { m_items = items; }
    const QList<UIDropdownItem>& items() const { return m_items; }
    void setMinWidth(int width) { m_minWidth = width; }
    QWidget* trigger() const { return m_trigger; }
    bool isOpen() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onClicked();

    QWidget* m_trigger;
    QList<UIDropdownItem> m_items;
    int m_minWidth = 0;
    DropdownOpener* m_opener;
};
