#pragma once

#include <QString>
#include <functional>

// One entry of a UIDropdownMenu: an action (label, optional symbol, handler) or a divider.
struct UIDropdownItem {
    enum class Kind { Action, Divider };

    Kind kind = Kind::Action;
    QString text;
    QString icon;
    std::function<void()> handler;

    static UIDropdownItem action(const QString& text, const QString& icon, std::function<void()> handler)
    {
        return { Kind::Action, text, icon, std::move(handler) };
    }
    static UIDropdownItem divider() { return { Kind::Divider, {}, {}, {} }; }
};
