#pragma once

#include <QString>

class QWidget;

// Saves what a person would see of `widget` (its grab()) as <BRIMVEL_TEST_OUTPUT>/<name>.png and
// returns the file's path (empty on failure). UI tests add Screenshot.cpp to their sources.
namespace Screenshot {

QString save(QWidget* widget, const QString& name);

} // namespace Screenshot
