#pragma once

#include "dictation/FilePanels.h"

// The desktop's file dialogs over the active window: the import's MediaFileDialog, and the export's save
// dialog, which asks itself before replacing a file.
class DesktopFilePanels : public FilePanels {
public:
    QList<QUrl> chooseMediaFiles(const QString& nameFilter) override;
    std::optional<QString> chooseSavePath(const QString& title, const QString& proposedName) override;
};
