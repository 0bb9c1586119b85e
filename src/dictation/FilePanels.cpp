/*
 * Answers both panel questions with an empty result, through one shared object.
 */
#include "dictation/FilePanels.h"

namespace {

class NoFilePanels : public FilePanels {
public:
    QList<QUrl> chooseMediaFiles(const QString&) override { return {}; }
    std::optional<QString> chooseSavePath(const QString&, const QString&) override { return std::nullopt; }
};

} // namespace

FilePanels& FilePanels::none()
{
    // Never deleted, so the reference stays valid until the process ends.
    static NoFilePanels* panels = new NoFilePanels;
    return *panels;
}
