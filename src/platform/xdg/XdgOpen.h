#pragma once

#include <QString>
#include <functional>

namespace XdgOpen {

// Opens a file with the desktop's program for its type: through xdg-open where the system has it,
// else through Qt's own launcher. `done` runs once on the calling (main) thread with whether the file
// was opened: false when no launcher exists, or when xdg-open ends with a failure status (no program for
// the type, a missing file). xdg-open may wait for the program it started, so the answer can come late.
void openFile(const QString& path, std::function<void(bool opened)> done);

} // namespace XdgOpen
