#pragma once

#include "platform/TextInputBackend.h"

#include <QList>
#include <QStringList>

// Direct input that types nothing: it records what it was asked to type and answers as it is told. One
// instance serves one insertion on one thread, as the real back end does.
class TestTextInput : public TextInputBackend {
public:
    // Answers.
    bool accessibilityWorks = false;
    // How many more focus checks find the target in front; -1: all of them.
    int frontmostChecks = -1;
    // The chunk (counted from 0) whose key events cannot be made; -1: none.
    int failChunkAt = -1;

    // What it was asked.
    QStringList prepared;
    QStringList accessibilityTexts;
    QStringList chunks; // typed as key events, in order
    QList<bool> keyUpFlags;
    QList<int> pauses; // in ms

    void prepare(const QString& text) override;
    bool isFrontmost(const ActiveWindow& target) override;
    bool insertThroughAccessibility(const ActiveWindow& target, const QString& text) override;
    bool postChunk(const QString& chunk, bool keyUpCarriesText) override;
    void pause(int ms) override;
};
