/*
 * Keeps a trigger's open state in step with the shared presenter. Opening hands over a fresh list
 * and a callback; when the list closes, the callback clears the open flag and starts the short
 * period in which one open request is swallowed.
 */
#include "interface/kit/DropdownOpener.h"

#include "interface/kit/DropdownList.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/DropdownRowView.h"

#include <QPointer>
#include <QWidget>

DropdownOpener::DropdownOpener(QWidget* anchor)
    : QObject(anchor)
    , m_anchor(anchor)
{
    m_suppressTimer.setSingleShot(true);
    m_suppressTimer.setInterval(180);
    connect(&m_suppressTimer, &QTimer::timeout, this, [this] { m_suppress = false; });
}

void DropdownOpener::toggle(int minWidth, const std::function<QList<DropdownRow>()>& rows)
{
    if (m_open)
        DropdownPresenter::shared().close();
    else
        openAction(minWidth, rows);
}

void DropdownOpener::openAction(int minWidth, const std::function<QList<DropdownRow>()>& rows)
{
    if (m_suppress) {
        // The first swallowed request ends the suppression, so a second click opens the list even
        // within the 180 ms.
        m_suppress = false;
        m_suppressTimer.stop();
        return;
    }
    if (!m_anchor->isVisible())
        return;
    m_open = true;
    // As wide as the trigger and the caller's least width, and wider where a row's text needs it.
    const QList<DropdownRow> list = rows();
    int width = std::max(m_anchor->width(), minWidth);
    for (const DropdownRow& row : list)
        width = std::max(width, DropdownRowView::widthFor(row));
    // The opener belongs to the anchor and may be destroyed while its list is still open, so the
    // callback checks before touching it.
    QPointer<DropdownOpener> self(this);
    DropdownPresenter::shared().present(m_anchor, new DropdownList(width, list), width, [self] {
        if (!self)
            return;
        self->m_open = false;
        self->m_suppress = true;
        self->m_suppressTimer.start();
    });
}
