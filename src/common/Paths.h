#pragma once

#include <QString>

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
// "Brimvel/Models", created.
QString modelsDir();
// The preferences' folder: $XDG_CONFIG_HOME/Brimvel, created.
QString configDir();
// The private temporary folder: $XDG_RUNTIME_DIR/brimvel, else <cache>/brimvel/tmp; created 0700.
QString tempDir();
// A file name inside tempDir().
QString tempFile(const QString& name);
// The resources folder beside the installed program (speech tools, bundled model, ffmpeg).
// BRIMVEL_RESOURCES_DIR overrides it, then the preference "resourcesDir".
QString resourcesDir();

// Creates a folder with its parents and makes the last one 0700. Returns false when it cannot exist.
bool ensurePrivateDir(const QString& path);

} // namespace Paths
