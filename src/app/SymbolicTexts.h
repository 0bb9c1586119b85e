#pragma once

#include <QtGlobal>

// Texts whose wording comes only from the string tables: the symbolic keys that settings, the model
// catalogue and the hot key show through QCoreApplication::translate("Brimvel", key). Listed here so
// both tables carry them even where the key is only chosen at run time.
namespace SymbolicTexts {

inline constexpr const char* kKeys[] = {
    QT_TRANSLATE_NOOP("Brimvel", "HotKey.ModeToggle"),
    QT_TRANSLATE_NOOP("Brimvel", "HotKey.ModePushToTalk"),
    QT_TRANSLATE_NOOP("Brimvel", "HotKey.Capture"),
    QT_TRANSLATE_NOOP("Brimvel", "HotKey.Taken"),
    QT_TRANSLATE_NOOP("Brimvel", "Mic.ModeSystem"),
    QT_TRANSLATE_NOOP("Brimvel", "Mic.ModeNoBluetooth"),
    QT_TRANSLATE_NOOP("Brimvel", "Mic.ModeSpecific"),
    QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.Russian"),
    QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.EnglishTurbo"),
    QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.EnglishMedium"),
    QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.Installed"),
    QT_TRANSLATE_NOOP("Brimvel", "DownloadStatus.Connecting"),
    QT_TRANSLATE_NOOP("Brimvel", "DownloadStatus.Ready"),
    QT_TRANSLATE_NOOP("Brimvel", "DownloadStatus.Failed"),
};

} // namespace SymbolicTexts
