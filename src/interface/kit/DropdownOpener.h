#pragma once

#include "interface/kit/DropdownRow.h"

#include <QObject>
#include <QTimer>

class QWidget;

// The open/closed state a dropdown trigger keeps, shared by the picker and the menu. A click on the
// trigger toggles the list. When the list closes, the next open request within 0.18 s is swallowed:
// the press that closed the list (outside it, on the trigger) must not reopen it on release, and a
// click right after a pick must not reopen it either.
class DropdownOpener : public QObject {
    Q_OBJECT
public:
    explicit DropdownOpener(QWidget* anchor);

    bool isOpen() const { return m_open; }
    bool isSuppressingOpen() const { return m_suppress; }

    // The trigger's action: closes the open list, or opens one.
    void toggle(int minWidth, const std::function<QList<DropdownRow>()>& rows);
    // Opens (unless swallowed) a list at least `minWidth` wide, as wide as the anchor otherwise.
    void openAction(int minWidth, const std::function<QList<DropdownRow>()>& rows);

private:
    QWidget* m_anchor;
    bool m_open = false;
    bool m_suppress = false;
    QTimer m_suppressTimer;
};
