#pragma once

#include "common/LogsFilter.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTimer>
#include <functional>

class AppLogger;
class PlainLabel;
class QStackedWidget;
class QTextEdit;

// The log viewer sheet: the log's newest entries (newest first) of the levels shown, following the log
// live; copy what is shown, clear the log, open its file (saying so when nothing could), close. Entry
// texts are shown as plain text.
class LogsView : public QDialog {
    Q_OBJECT
public:
    // Opens a file and tells, perhaps later, whether a program took it.
    using OpenFile = std::function<void(const QString& path, std::function<void(bool opened)> done)>;

    LogsView(AppLogger& logger, OpenFile openFile, QWidget* parent = nullptr);

    const LogsFilter& filter() const { return m_filter; }
    QList<LogEntry> filtered() const { return m_filter.filtered(m_logger.entries()); }
    void copyLogs();
    // For tests.
    QAbstractButton* levelButton(LogLevel level) const;
    QAbstractButton* copyButton() const { return m_copy; }
    QAbstractButton* clearButton() const { return m_clear; }
    QAbstractButton* openFileButton() const { return m_openFileButton; }
    QAbstractButton* closeButton() const { return m_close; }
    // The line that says the file could not be opened; hidden until then.
    PlainLabel* openFailure() const { return m_openFailure; }
    bool showsEmptyState() const;
    QTextEdit* list() const { return m_list; }
    // Brings the list up to date now instead of on the next turn of the event loop.
    void refreshNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void toggle(LogLevel level);

    AppLogger& m_logger;
    OpenFile m_openFile;
    LogsFilter m_filter;
    QList<QAbstractButton*> m_levelButtons;
    QStackedWidget* m_body;
    QTextEdit* m_list;
    QAbstractButton* m_copy;
    QAbstractButton* m_clear;
    QAbstractButton* m_openFileButton;
    PlainLabel* m_openFailure;
    QAbstractButton* m_close;
    QTimer m_refresh;
};
