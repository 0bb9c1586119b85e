#pragma once

#include "interface/kit/UITextButton.h"

// Ember text on a faint ember pill with a faint ember outline.
class UIDestructiveButton : public UITextButton {
    Q_OBJECT
public:
    explicit UIDestructiveButton(const QString& title, QWidget* parent = nullptr)
        : UITextButton(Kind::Destructive, title, parent)
    {
    }
};
