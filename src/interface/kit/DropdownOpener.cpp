#include "interface/kit/DropdownOpener.h"

#include "interface/kit/DropdownList.h"
#include "interface/kit/DropdownPresenter.h"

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
        m_suppress = false;
        m_suppressTimer.stop();
        return;
    }
    if (!m_anchor->isVisible())
        return;
    m_open = true;
    const int width = std::max(m_anchor->width(), minWidth);
    QPointer<DropdownOpener> self(this);
    DropdownPresenter::shared().present(m_anchor, new DropdownList(width, rows()), width, [self] {
        if (!self)
            return;
        self->m_open = false;
        self->m_suppress = true;
        self->m_suppressTimer.start();
    });
}
