#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One recognised word with its times in seconds.
struct TimedWord {
    QString text;
    double start = 0;
    double end = 0;

    bool operator==(const TimedWord&) const = default;
};

size_t qHash(const TimedWord& word, size_t seed = 0) noexcept;

// A note's timing file: {"words":[{"text":…,"start":…,"end":…},…],"duration":…}.
struct TimingFilePayload {
    QList<TimedWord> words;
    double duration = 0;

    bool operator==(const TimingFilePayload&) const = default;
};

QByteArray toJson(const TimingFilePayload& payload);
std::optional<TimingFilePayload> timingFilePayloadFromJson(const QByteArray& bytes, QString* error = nullptr);
