#pragma once

#include <QString>

class QWidget;

// Saves what a person would see of `widget` (its grab()) as <BRIMVEL_TEST_OUTPUT>/<name>.png and
// returns the file's path (empty on failure). UI tests add Screenshot.cpp to their sources.
namespace Screenshot {

QString save(QWidget* widget, const QString& name);

// The looks a screen is reviewed in: Russian and English, light and dark. For a test's _data function:
// adds the columns "language" (QString) and "dark" (bool) and a row per look.
void addLooks();

// Puts the application in that look (its string table and colour scheme) and returns the file-name
// suffix ("ru_light", "en_dark" …). Views built afterwards show the language.
QString applyLook(const QString& language, bool dark);

} // namespace Screenshot
