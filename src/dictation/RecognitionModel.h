#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One speech model of the fixed catalogue: the built-in Russian model or a downloadable Whisper model.
struct RecognitionModel {
    QString id;
    QString name; // key of the display name in the string tables
    QString systemName;
    QString languageCode;
    QString fileName; // built in: resource name (type "gguf"); downloaded: file name in the Models folder
    bool isBundled = false;
    int sizeMB = 0;
    std::optional<QUrl> downloadURL;

    bool operator==(const RecognitionModel&) const = default;

    static RecognitionModel russianGigaAM();
    static RecognitionModel englishTurbo();
    static RecognitionModel englishMedium();

    // The folder of the model repository the Whisper files are fetched from: the build setting, or
    // BRIMVEL_MODEL_REPOSITORY_URL when set. Read on every call, so a test can point it elsewhere.
    static QString repositoryBaseURL();
};
