#pragma once

#include "interface/kit/UITextButton.h"

// Paper pill with ink text and a hairline outline.
class UIOutlineButton : public UITextButton {
    Q_OBJECT
public:
    explicit UIOutlineButton(const QString& title, QWidget* parent = nullptr)
        : UITextButton(Kind::Outline, title, parent)
    {
    }
};
