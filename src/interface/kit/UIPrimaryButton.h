#pragma once

#include "interface/kit/UITextButton.h"

// Near-black pill with white text (light), near-white pill with black text (dark).
class UIPrimaryButton : public UITextButton {
    Q_OBJECT
public:
    explicit UIPrimaryButton(const QString& title, QWidget* parent = nullptr)
        : UITextButton(Kind::Primary, title, parent)
    {
    }
};
