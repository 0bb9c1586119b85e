#pragma once

#include "interface/kit/UIDropdownOption.h"

#include <QAbstractButton>
#include <optional>

class DropdownOpener;

// A value picker: a paper pill showing the selected option's text and a chevron; a click opens the
// list of options under it (the selected ones checked), and a click on an option stores its value.
// Disabled without options. Texts are shown as plain text.
class UIDropdownPicker : public QAbstractButton {
    Q_OBJECT
public:
    explicit UIDropdownPicker(QWidget* parent = nullptr);

    void setOptions(const QList<UIDropdownOption>& options);
    const QList<UIDropdownOption>& options() const { return m_options; }
    void setSelection(const QVariant& value);
    QVariant selection() const { return m_selection; }
    // A fixed trigger width (widened when the selected text needs more), or none for the width the
    // text and chevron need.
    void setTriggerWidth(std::optional<int> width);
    // Stretch to the width the container offers.
    void setFullWidth(bool on);
    // The smallest width of the open list.
    void setMinWidth(int width) { m_minWidth = width; }

    // The first option whose value equals the selection, if any.
    std::optional<UIDropdownOption> selected() const;
    QString selectedText() const;
    bool isOpen() const;
    bool isSuppressingOpen() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Every pick, also of the value already selected.
    void picked(const QVariant& value);
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onClicked();
    int idealWidth() const;
    void applyWidth();

    QList<UIDropdownOption> m_options;
    QVariant m_selection;
    std::optional<int> m_width;
    bool m_fullWidth = false;
    int m_minWidth = 0;
    DropdownOpener* m_opener;
};
