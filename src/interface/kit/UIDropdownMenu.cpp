#include "interface/kit/UIDropdownMenu.h"

#include "interface/kit/DropdownOpener.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/TactileButtonStyle.h"

#include <QHBoxLayout>
#include <QPointer>

UIDropdownMenu::UIDropdownMenu(QWidget* trigger, QWidget* parent)
    : QAbstractButton(parent)
    , m_trigger(trigger)
    , m_opener(new DropdownOpener(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (trigger) {
        // The button takes the clicks; the trigger only shows.
        trigger->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(trigger);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click leaves the keyboard focus where it was; Tab still reaches the button.
    setFocusPolicy(Qt::TabFocus);
    TactileButtonStyle::apply(this);
    connect(this, &QAbstractButton::clicked, this, &UIDropdownMenu::onClicked);
}

bool UIDropdownMenu::isOpen() const
{
    return m_opener->isOpen();
}

QSize UIDropdownMenu::sizeHint() const
{
    return m_trigger ? m_trigger->sizeHint() : QSize(16, 16);
}

void UIDropdownMenu::paintEvent(QPaintEvent*)
{
    // The trigger draws itself.
}

void UIDropdownMenu::onClicked()
{
    QPointer<UIDropdownMenu> self(this);
    m_opener->toggle(m_minWidth, [self]() {
        QList<DropdownRow> rows;
        if (!self)
            return rows;
        for (const auto& item : self->m_items) {
            DropdownRow row;
            if (item.kind == UIDropdownItem::Kind::Divider) {
                row.isDivider = true;
                row.onTap = [] {};
            } else {
                row.text = item.text;
                row.icon = item.icon;
                const auto handler = item.handler;
                row.onTap = [handler] {
                    // Closed first and at once: a handler may open a modal dialog (the export's save
                    // dialog) and return only when it closes, and the list must not stay drawn over it.
                    DropdownPresenter::shared().closeAtOnce();
                    if (handler)
                        handler();
                };
            }
            rows << row;
        }
        return rows;
    });
}
