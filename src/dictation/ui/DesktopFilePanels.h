#pragma once

#include "dictation/FilePanels.h"

// The desktop's file dialogs over the active window: several media files may be chosen for an import
// (folders cannot), and the export's save dialog asks itself before replacing a file.
class DesktopFilePanels : public FilePanels {
public:
    QList<QUrl> chooseMediaFiles(const QString& nameFilter) override;
    std::optional<QString> chooseSavePath(const QString& title, const QString& proposedName) override;
};
