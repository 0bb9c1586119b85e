#pragma once

#include <QFileIconProvider>

// Names the kinds of entries in Qt's own file dialogs in the interface language. Qt's Russian table has no
// entry for them ("Folder" stays English under a Russian interface); files keep the type's description
// from the MIME database, which is translated already.
class FileDialogIconProvider : public QFileIconProvider {
public:
    // One for the whole process, never deleted (dialogs only borrow it).
    static FileDialogIconProvider* shared();

    QString type(const QFileInfo& info) const override;
};
