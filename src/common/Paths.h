#pragma once

#include <QString>
#include <QStringList>

// Where Brimvel keeps its files. Every folder that holds user data is created private (0700) on first use.
namespace Paths {

// "Brimvel" under the generic data location (~/.local/share/Brimvel); empty when the platform gives none.
QString dataDir();
// The same place as dataDir(), neither created nor looked at.
QString dataLocation();
// A file or folder name inside dataDir(); empty when there is no data folder.
QString dataFile(const QString& name);
// "Brimvel/Audio": the notes' audio and timing files. Nothing is created or looked at here.
QString audioDir();
// "Brimvel/Logs", created.
QString logsDir();
// "Brimvel/Models", created; inside the temporary folder when there is no data folder or it cannot be made.
QString modelsDir();
// The preferences' folder: $XDG_CONFIG_HOME/Brimvel, created.
QString configDir();
// The private temporary folder: $XDG_RUNTIME_DIR/brimvel, else <cache>/brimvel/tmp; created 0700.
QString tempDir();
// A file name inside tempDir().
QString tempFile(const QString& name);
// The resources folder (speech tools, bundled model, ffmpeg): the first folder of resourcesSearchPath()
// that exists, else its last entry.
QString resourcesDir();
// Where the resources folder is looked for, in order. BRIMVEL_RESOURCES_DIR, then the preference
// "resourcesDir", stand alone when set; otherwise "lib/brimvel" beside the program, the repository's
// "resources/lib" when the program runs from the build tree it was built in, and the install prefix.
QStringList resourcesSearchPath();
// A document shipped with the program ("LICENSE", "PRIVACY.md"): the first of "share/doc/brimvel" beside
// the program, the repository's root when the program runs from the build tree it was built in, and the
// install prefix's "share/doc/brimvel" that holds it; empty when none does.
QString documentFile(const QString& name);

// Creates a folder with its parents and makes the last one 0700. Returns false when it cannot exist.
bool ensurePrivateDir(const QString& path);

} // namespace Paths
