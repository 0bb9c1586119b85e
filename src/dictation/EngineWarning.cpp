/*
 * Maps each warning to a fixed identifier through one switch.
 */
#include "dictation/EngineWarning.h"

QString describe(EngineWarning warning)
{
    // Without a default case, compilers that check enum switches can point out a newly added
    // warning that has no name here.
    switch (warning) {
    case EngineWarning::NoSpeech:
        return QStringLiteral("noSpeech");
    case EngineWarning::NoAudio:
        return QStringLiteral("noAudio");
    case EngineWarning::FileUnreadable:
        return QStringLiteral("fileUnreadable");
    case EngineWarning::UnsupportedFile:
        return QStringLiteral("unsupportedFile");
    case EngineWarning::NoMicrophone:
        return QStringLiteral("noMicrophone");
    case EngineWarning::MicrophoneFailed:
        return QStringLiteral("microphoneFailed");
    case EngineWarning::MicrophoneLost:
        return QStringLiteral("microphoneLost");
    case EngineWarning::MissingTool:
        return QStringLiteral("missingTool");
    case EngineWarning::MissingModel:
        return QStringLiteral("missingModel");
    case EngineWarning::ModelNotDownloaded:
        return QStringLiteral("modelNotDownloaded");
    case EngineWarning::ToolFailed:
        return QStringLiteral("toolFailed");
    }
    // Reached only by a value outside the listed cases, which gives a null string.
    return {};
}
