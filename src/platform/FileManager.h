#pragma once

#include <QString>

// Shows files to the user in the desktop's file manager. Behind an interface so that tests never start
// one: their implementation only records what it was asked to show.
class FileManager {
public:
    virtual ~FileManager() = default;

    // Shows the file selected in its folder; returns at once.
    virtual void showFile(const QString& path) = 0;
};
