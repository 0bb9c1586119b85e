#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The modal file panels the engine asks the user through: the import's open panel and the export's save
// panel. The engine lives in a library without widgets; the application passes the desktop's dialogs in
// (DesktopFilePanels), tests pass answers of their own. Main thread.
class FilePanels {
public:
    virtual ~FilePanels() = default;

    // Runs the open panel with the given file filter; the chosen files in the panel's order, or nothing
    // when the user cancelled.
    virtual QList<QUrl> chooseMediaFiles(const QString& nameFilter) = 0;
    // Runs the save panel with its title and the proposed file name; the chosen path, or nullopt when
    // the user cancelled.
    virtual std::optional<QString> chooseSavePath(const QString& title, const QString& proposedName) = 0;

    // No panel at all: every question is answered "cancelled".
    static FilePanels& none();
};
