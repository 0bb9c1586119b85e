#pragma once

#include <QString>
#include <functional>

// One row of an open dropdown list.
struct DropdownRow {
    QString text;
    QString icon; // a symbol name, empty for none
    bool isSelected = false;
    std::function<void()> onTap;
    bool isDivider = false;
};
