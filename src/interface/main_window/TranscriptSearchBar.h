#pragma once

#include <QWidget>

class MainWindowState;
class QLabel;
class QLineEdit;
class QToolButton;
class SymbolView;

// The find bar over a transcript: the query field, the "current/total" counter and the previous and
// next buttons (shown only while there is a query), and the close button. It reads and writes the find
// state of the main window, which computes the matches, steps through them and seeks.
class TranscriptSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit TranscriptSearchBar(MainWindowState& state, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* counter() const { return m_counter; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    MainWindowState& m_state;
    SymbolView* m_glass;
    QLineEdit* m_field;
    QLabel* m_counter;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_close;
};
