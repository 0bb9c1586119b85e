#pragma once

#include "ai/AIProviderPreset.h"

#include <QAbstractButton>

class PlainLabel;
class SymbolView;

// The product's cloud service in the provider card: a card of its own with a cloud icon, the name with
// an "Облако" badge, the hint and a trailing symbol that shows whether it can be chosen (a lock until the
// account is connected). It stays clickable in every state; the card decides what a click does.
class ProxyCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProxyCard(const AIProviderPreset& preset, QWidget* parent = nullptr);

    const AIProviderPreset& preset() const { return m_preset; }
    void setState(bool selected, bool connected);
    bool isSelected() const { return m_selected; }
    // "lock.fill", "checkmark.circle.fill" or "chevron.right".
    QString trailingSymbol() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    AIProviderPreset m_preset;
    bool m_selected = false;
    bool m_connected = false;
    QWidget* m_icon;
    PlainLabel* m_name;
    QWidget* m_badge;
    PlainLabel* m_hint;
    SymbolView* m_trailing; // the lock or the chevron
    SymbolView* m_check;
};
