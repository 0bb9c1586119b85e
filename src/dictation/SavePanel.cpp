/*
 * Keeps one process-wide panel function and turns its answer into a path or a cancellation.
 */
#include "dictation/SavePanel.h"

namespace {
SavePanel::Function& installed()
{
    static SavePanel::Function function;
    return function;
}
} // namespace

void SavePanel::install(Function function)
{
    installed() = std::move(function);
}

std::optional<QString> SavePanel::run(const QString& title, const QString& proposedName)
{
    const Function& function = installed();
    if (!function)
        return std::nullopt;
    std::optional<QString> path = function(title, proposedName);
    // An empty path counts as cancelled, so a returned path is never empty.
    if (path && path->isEmpty())
        return std::nullopt;
    return path;
}
