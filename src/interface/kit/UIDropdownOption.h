#pragma once

#include <QString>
#include <QVariant>

// One choice of a UIDropdownPicker: its label (translated by the caller, or verbatim), an optional
// symbol name and the value stored in the selection when it is picked.
struct UIDropdownOption {
    QString text;
    QString icon;
    QVariant value;
};
