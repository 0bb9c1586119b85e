#pragma once

#include "platform/FileManager.h"

// The desktop's file manager over org.freedesktop.FileManager1 on the session bus; where no file
// manager answers there, the folder is opened instead. Used on the main thread.
class XdgFileManager : public FileManager {
public:
    void showFile(const QString& path) override;
};
