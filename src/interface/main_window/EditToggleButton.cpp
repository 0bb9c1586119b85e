/*
 * Maps the editing flag onto the shared pill look, whose done state doubles as the stored flag; a
 * click by itself changes nothing here.
 */
#include "interface/main_window/EditToggleButton.h"

#include <QCoreApplication>

EditToggleButton::EditToggleButton(bool isEditing, QWidget* parent)
    : FeedbackPillButton(parent)
{
    setEditing(isEditing);
}

void EditToggleButton::setEditing(bool editing)
{
    setLook(editing ? QStringLiteral("checkmark") : QStringLiteral("square.and.pencil"),
        editing ? QCoreApplication::translate("Brimvel", "Готово")
                : QCoreApplication::translate("Brimvel", "Редактировать"),
        editing);
}
