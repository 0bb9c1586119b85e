#pragma once

#include <QString>

// Why the engine asks the capsule for its warning phase. The shell turns it into the text a person
// reads; the engine never builds that text itself.
enum class EngineWarning {
    NoSpeech, // the tools ran and heard nothing
    NoAudio, // no converter could read the imported file
    FileUnreadable, // the working file could not be opened
    UnsupportedFile, // none of the files chosen for import is audio or video
    NoMicrophone, // no capture device at all
    MicrophoneFailed, // the device would not start
    MicrophoneLost, // the device in use went away during the recording
    MissingTool, // a speech tool is not in the resources folder (the subject names it)
    MissingModel, // the model's file is missing (the subject names it), or no model is chosen
    ModelNotDownloaded, // the chosen model still has to be downloaded
    ToolFailed, // a speech tool crashed or printed nothing readable
};

// A warning with what it names: the missing tool's or model file's name, else empty.
struct EngineNotice {
    EngineWarning warning;
    QString subject;
    bool operator==(const EngineNotice&) const = default;
};

// A fixed name per case, for logs and test records (never shown).
QString describe(EngineWarning warning);
