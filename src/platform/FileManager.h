#pragma once

#include <QString>

// Shows a file to the user in the desktop's file manager.
namespace FileManager {

// Asks the file manager (org.freedesktop.FileManager1.ShowItems on the session bus) to show the file
// selected in its folder; where no file manager answers, opens the folder instead. Returns at once.
void showFile(const QString& path);

} // namespace FileManager
