#pragma once

#include <QString>
#include <functional>
#include <optional>

// The modal "save as" question behind note export. The engine lives in a library without widgets, so the
// panel itself is installed from outside: the application installs a file dialog (FileSavePanel), tests
// install a function that answers with a path of their own. With nothing installed there is no panel and
// the answer is "cancelled".
class SavePanel {
public:
    // Given the panel's title and the proposed file name; the chosen path, or nullopt when cancelled.
    using Function = std::function<std::optional<QString>(const QString& title, const QString& proposedName)>;

    // Main thread. Replaces the installed panel; an empty function removes it.
    static void install(Function function);
    // Main thread. Runs the installed panel modally.
    static std::optional<QString> run(const QString& title, const QString& proposedName);
};
