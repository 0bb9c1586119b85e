#pragma once

#include <QWidget>

class HistoryCardDelegate;
class HistoryListModel;
class MainWindowState;
class PlainLabel;
class QKeyEvent;
class QLineEdit;
class QListView;
class QStackedWidget;
class SidebarTabButton;
class SymbolView;

// The main window's left column: logo, name and version; the three tabs; on the history tab the
// search field, the new-note button and the list of notes (skeleton cards while a search is pending or
// the stored notes are still being read, a line of text when there is nothing to list); at the bottom
// the recording status.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    explicit SidebarView(MainWindowState& state, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_searchField; }
    QListView* listView() const { return m_list; }
    HistoryListModel* listModel() const { return m_model; }
    SidebarTabButton* tabButton(int tab) const { return m_tabs[tab]; }
    QWidget* newNoteButton() const { return m_newNote; }
    // Which of the list's three faces shows: 0 skeletons, 1 the "empty" text, 2 the list.
    int listFace() const;
    QString emptyText() const;
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeSearchRow();
    QWidget* makeFooter();
    void refreshList();
    void refreshTabs();
    void refreshStatus();
    // The list's navigation keys: they choose the note above or below the chosen one, a page of cards
    // away, or the first or last; false for any other key.
    bool walkList(const QKeyEvent& key);

    MainWindowState& m_state;
    SidebarTabButton* m_tabs[3] {};
    QWidget* m_historyArea = nullptr;
    QWidget* m_spacer = nullptr;
    QLineEdit* m_searchField = nullptr;
    SymbolView* m_searchIcon = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_clearButton = nullptr;
    QWidget* m_newNote = nullptr;
    QStackedWidget* m_listStack = nullptr;
    PlainLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    HistoryListModel* m_model = nullptr;
    HistoryCardDelegate* m_delegate = nullptr;
    QWidget* m_statusDot = nullptr;
    PlainLabel* m_status = nullptr;
};
