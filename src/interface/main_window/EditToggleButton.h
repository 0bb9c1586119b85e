#pragma once

#include "interface/main_window/FeedbackPillButton.h"

// "Редактировать" / "Готово": the note pane's edit switch. It only shows `isEditing`; the click is the
// caller's (clicked()).
class EditToggleButton : public FeedbackPillButton {
    Q_OBJECT
public:
    explicit EditToggleButton(bool isEditing = false, QWidget* parent = nullptr);

    void setEditing(bool editing);
    bool isEditing() const { return isDone(); }
};
