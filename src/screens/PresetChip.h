#pragma once

#include "ai/AIProviderPreset.h"

#include <QAbstractButton>

// One provider of the preset grid: a dot and the preset's name on a rounded chip, ink when selected,
// paper otherwise. A click runs the action the card gives it.
class PresetChip : public QAbstractButton {
    Q_OBJECT
public:
    explicit PresetChip(const AIProviderPreset& preset, QWidget* parent = nullptr);

    const AIProviderPreset& preset() const { return m_preset; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The name as shown, in the interface language.
    QString displayName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AIProviderPreset m_preset;
    bool m_selected = false;
};
