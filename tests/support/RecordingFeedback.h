#pragma once

#include "common/MainThread.h"
#include "dictation/EngineFeedback.h"
#include "dictation/RecordingMeter.h"
#include "support/RecordingReporter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

// Records what an engine told the shell: the capsule as it would stand, the calls that led there, the
// sounds asked for, and the log lines and events (in `reports`). Capsule calls from other threads are
// recorded on the main thread, in order, as the application's capsule handles them. Read on the main
// thread.
class RecordingFeedback : public EngineFeedback {
public:
    enum class Capsule { Idle, Recording, Processing, Warning, Success };

    RecordingReporter reports;

    Capsule capsule = Capsule::Idle;
    double progress = 0;
    // The last warning: its case name, then the subject if any ("missingTool whisper-cli").
    QString warning;
    int elapsedSeconds = 0;
    QList<float> samples = RecordingMeter::idleBars();
    // The highest bar of every updateRecording so far: a loud moment lasts one tick of the meter, which a
    // test polling the bars could miss.
    float loudestBarSeen = 0;
    // The delay of the hide asked for since the capsule was last shown, if any.
    std::optional<double> hideAfter;
    // "showRecording", "showProcessing 0.5", "showWarning <message>", "showSuccess", "scheduleHide 0.8",
    // "hide"; updateRecording is left out (it runs 20 times a second).
    QStringList capsuleCalls;
    QList<Sound> sounds;
    // What isPushToTalk() answers.
    bool pushToTalk = false;

    void log(LogLevel level, const QString& source, const QString& message,
        const std::optional<QString>& details = std::nullopt) override
    {
        reports.log(level, source, message, details);
    }
    void event(const QString& name, const QVariantMap& parameters = {}) override { reports.event(name, parameters); }

    void showRecording() override
    {
        onMain([this] {
            show(Capsule::Recording, QStringLiteral("showRecording"));
            elapsedSeconds = 0;
            samples = RecordingMeter::idleBars();
        });
    }
    void updateRecording(int elapsed, const QList<float>& bars) override
    {
        onMain([this, elapsed, bars] {
            elapsedSeconds = elapsed;
            samples = bars;
            for (float bar : bars)
                loudestBarSeen = std::max(loudestBarSeen, bar);
        });
    }
    void showProcessing(double p) override
    {
        onMain([this, p] {
            show(Capsule::Processing, QStringLiteral("showProcessing ") + QString::number(p));
            progress = p;
        });
    }
    void showWarning(EngineWarning kind, const QString& subject = {}) override
    {
        onMain([this, kind, subject] {
            const QString message = subject.isEmpty() ? describe(kind) : describe(kind) + QLatin1Char(' ') + subject;
            show(Capsule::Warning, QStringLiteral("showWarning ") + message);
            warning = message;
            hideAfter = 3.5;
        });
    }
    void showSuccess() override
    {
        onMain([this] { show(Capsule::Success, QStringLiteral("showSuccess")); });
    }
    void scheduleHide(double afterSeconds) override
    {
        onMain([this, afterSeconds] {
            capsuleCalls << QStringLiteral("scheduleHide ") + QString::number(afterSeconds);
            hideAfter = afterSeconds;
        });
    }
    void hideCapsule() override
    {
        onMain([this] {
            capsuleCalls << QStringLiteral("hide");
            capsule = Capsule::Idle;
            hideAfter.reset();
            elapsedSeconds = 0;
            samples = RecordingMeter::idleBars();
        });
    }

    void playSound(Sound sound) override { sounds << sound; }
    bool isPushToTalk() override { return pushToTalk; }

private:
    template <typename Fn> void onMain(Fn&& fn) { MainThread::run(&m_context, std::forward<Fn>(fn)); }
    void show(Capsule kind, const QString& call)
    {
        capsule = kind;
        hideAfter.reset();
        capsuleCalls << call;
    }

    QObject m_context;
};
