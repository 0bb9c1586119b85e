#pragma once

#include "dictation/FilePanels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// File panels for tests: each answers with what the test put there and records the question it was asked.
class AnsweringFilePanels : public FilePanels {
public:
    struct SaveQuestion {
        QString title;
        QString proposedName;
    };

    QList<QUrl> mediaAnswer;
    std::optional<QString> saveAnswer;
    // The file filter of every open panel shown, oldest first.
    QStringList mediaFilters;
    QList<SaveQuestion> saveQuestions;
    // Runs while a save panel is asked for, as the panel would be shown.
    std::function<void()> whileAsking;

    QList<QUrl> chooseMediaFiles(const QString& nameFilter) override
    {
        mediaFilters << nameFilter;
        return mediaAnswer;
    }
    std::optional<QString> chooseSavePath(const QString& title, const QString& proposedName) override
    {
        saveQuestions.append({ title, proposedName });
        if (whileAsking)
            whileAsking();
        return saveAnswer;
    }
};
