#pragma once

#include "ai/AIPromptTemplate.h"

#include <QDialog>
#include <QPointer>
#include <optional>

class PlainLabel;
class PromptEditorView;
class PromptStore;
class QAbstractButton;
class QMenu;
class QVBoxLayout;

// The prompt library sheet: one row per template of the store, in its order, each opening the editor,
// with a trash button (or a lock for a protected template) and a context menu; "Новый промпт" opens the
// editor for a new template. Every change goes through the store; the sheet remembers only which editor
// is open.
class PromptManagerView : public QDialog {
    Q_OBJECT
public:
    explicit PromptManagerView(PromptStore& store, QWidget* parent = nullptr);

    // One row of the list, for tests.
    struct Row {
        QString id;
        QWidget* row = nullptr;
        QAbstractButton* body = nullptr; // opens the editor
        QAbstractButton* trash = nullptr; // null for a protected template
        QWidget* lock = nullptr; // null unless protected
        PlainLabel* title = nullptr;
        PlainLabel* preview = nullptr;
    };
    const QList<Row>& rows() const { return m_rows; }
    // The row's context menu, as a right click shows it; null when it would have no item.
    QMenu* contextMenuFor(const QString& id, QWidget* parent);

    PlainLabel* countLabel() const { return m_count; }
    QAbstractButton* newPromptButton() const { return m_new; }
    QAbstractButton* closeButton() const { return m_close; }
    // The editor sheet presented over the manager, if any.
    PromptEditorView* editorSheet() const { return m_editor; }
    // The template whose editor is open; absent when none is, or for a new one.
    std::optional<QString> editingID() const { return m_editingID; }
    bool isCreating() const { return m_creating; }

    // The title a row shows: the user's own as written, a built-in's through the string tables.
    static QString displayTitle(const AIPromptTemplate& prompt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();
    void openEditor(const std::optional<AIPromptTemplate>& prompt);

    PromptStore& m_store;
    QVBoxLayout* m_list = nullptr;
    QList<Row> m_rows;
    PlainLabel* m_count = nullptr;
    QAbstractButton* m_new = nullptr;
    QAbstractButton* m_close = nullptr;
    QPointer<PromptEditorView> m_editor;
    std::optional<QString> m_editingID;
    bool m_creating = false;
};
