#pragma once

#include "ai/AIPromptTemplate.h"

#include <QDialog>
#include <optional>

class CircleSymbolButton;
class PlainLabel;
class PromptStore;
class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class SymbolCircle;
class UIOutlineButton;
class UIPrimaryButton;

// The sheet that writes a new prompt template or changes one: title, symbol (one of sixteen) and the
// instruction sent as the system message. The fields are the sheet's own until "Сохранить" hands them to
// the library; a built-in template can also be reset to its shipped content, which takes effect at once.
class PromptEditorView : public QDialog {
    Q_OBJECT
public:
    PromptEditorView(const std::optional<AIPromptTemplate>& prompt, PromptStore& store, QWidget* parent = nullptr);

    // The symbols offered, in grid order.
    static const QStringList& symbols();

    bool isEditingExisting() const { return m_prompt.has_value(); }
    bool canSave() const;
    // Fills the fields from the template being edited (nothing for a new one).
    void seed();
    // Stores the fields and closes; does nothing while a field is blank.
    void save();
    // Puts the built-in template back and shows its content.
    void resetToDefault();

    QString titleText() const;
    QString icon() const { return m_icon; }
    QString systemText() const;

    // For tests: the parts by their role.
    PlainLabel* heading() const { return m_heading; }
    SymbolCircle* headerSymbol() const { return m_headerSymbol; }
    QLineEdit* titleField() const { return m_title; }
    QPlainTextEdit* instructionField() const { return m_system; }
    const QList<QAbstractButton*>& symbolCells() const { return m_cells; }
    QAbstractButton* closeButton() const;
    UIOutlineButton* resetButton() const { return m_reset; }
    UIOutlineButton* cancelButton() const { return m_cancel; }
    UIPrimaryButton* saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setIcon(const QString& icon);
    void refreshSaveButton();

    std::optional<AIPromptTemplate> m_prompt;
    PromptStore& m_store;
    QString m_icon = QStringLiteral("sparkles");
    PlainLabel* m_heading = nullptr;
    SymbolCircle* m_headerSymbol = nullptr;
    CircleSymbolButton* m_close = nullptr;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_system = nullptr;
    QList<QAbstractButton*> m_cells;
    UIOutlineButton* m_reset = nullptr;
    UIOutlineButton* m_cancel = nullptr;
    UIPrimaryButton* m_save = nullptr;
};
