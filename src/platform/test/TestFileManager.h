#pragma once

#include "platform/FileManager.h"

#include <QStringList>

// A file manager that opens nothing: it records the files it was asked to show.
class TestFileManager : public FileManager {
public:
    QStringList shownFiles;

    void showFile(const QString& path) override { shownFiles << path; }
};
