#pragma once

#include "dictation/RecognitionModel.h"
#include "dictation/TimedWord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/types.h>

class ModelStore;

// How one run of a speech tool ended. The user is told only where it is shown; until then it is carried.
enum class ToolRun {
    Recognised, // text came back
    NoSpeech, // the tool ran and heard nothing
    MissingTool, // the tool is not in the resources folder
    MissingModel, // no model is chosen, or the built-in model's file is missing
    ModelNotDownloaded, // the chosen downloadable model is not in the Models folder
    ToolFailed, // the tool could not start, failed without printing any text, or the tools were stopped
};

// Runs the speech tools of the resources folder on one short WAV file and reads what they print:
// `transcribe-cli` with the built-in model, `whisper-cli` with a downloaded one. Word times count from
// the start of the WAV handed in. One run at a time per instance; stop() may be called from any thread.
class SpeechTools {
public:
    struct ChunkResult {
        QString text;
        QList<TimedWord> words;
        ToolRun status = ToolRun::ToolFailed;
        // MissingTool: the tool's file name; MissingModel: the model's file name (empty when none is chosen).
        QString missing {};
    };

    // What the built-in tool prints in place of text when it heard nothing (its own output, never translated).
    static QString toolNoSpeechText() { return QStringLiteral("Речь не распознана"); }

    // What keeps the active model from running: its tool or its model file missing from the resources or
    // Models folder, or no model chosen.
    struct Missing {
        ToolRun status; // MissingTool, MissingModel or ModelNotDownloaded
        QString name; // as ChunkResult::missing
    };

    explicit SpeechTools(ModelStore* store = nullptr);
    SpeechTools(const SpeechTools&) = delete;
    SpeechTools& operator=(const SpeechTools&) = delete;

    // How one run of a tool's process went.
    struct ProcessRun {
        bool started = false; // the program was executed
        bool stopped = false; // stop() ended it
        int exitCode = -1; // when it exited by itself
        int signal = 0; // the signal that ended it, else 0
        QString output; // standard output, bytes that are not UTF-8 replaced
        QString errorTail; // the last lines of its standard error
        bool exitedCleanly() const { return started && !stopped && signal == 0 && exitCode == 0; }
    };

    // Whether the active model's tool and model file are there: a few file lookups, no log. Any thread.
    std::optional<Missing> check() const;
    // Picks the tool the active model needs, runs it and parses its output. Empty text unless Recognised.
    ChunkResult runCLIOnWav(const QString& wavPath);
    // Runs an executable with an argument list (no shell), reading its standard output and error while it
    // runs. A run that fails (cannot start, exits with a status other than 0, dies of a signal) is logged
    // with the command line, the status and the last lines of its standard error.
    ProcessRun runTool(const QString& executable, const QStringList& arguments);
    // runTool's standard output; empty when the tools were stopped.
    QString runCLIProcess(const QString& executable, const QStringList& arguments);
    // Reads and deletes the JSON file `whisper-cli` writes beside the WAV.
    static QList<TimedWord> readWhisperWords(const QString& wavPath);

    // Kills a running tool (with its children) and refuses to start another. Any thread.
    void stop();
    // Time spent waiting for tools so far, in nanoseconds (for the pipeline's own figures).
    qint64 toolTimeNs() const { return m_toolNs.load(); }

    // ---- Output parsing (pure) ----
    // The speech `whisper-cli` printed: its own log lines and the recogniser's bracketed markers
    // ("[BLANK_AUDIO]", "[MUSIC]") dropped, the lines joined.
    static QString whisperText(const QString& output);
    static QString gigaAMText(const QString& output);
    static QList<TimedWord> parseGigaAMTokens(const QString& output);
    static QList<TimedWord> finalizeWords(QList<TimedWord> words);
    static QList<TimedWord> interpolateTimings(QList<TimedWord> words, double from, double to);
    // Frames divided by the sample rate; 0 when the file cannot be read.
    static double audioDurationSeconds(const QString& path);

private:
    // The active model, the tool and model file it runs with, and what of them is missing.
    struct Plan {
        std::optional<RecognitionModel> model;
        QString resources;
        QString tool;
        QString modelPath;
        std::optional<Missing> missing;
    };
    Plan plan() const;
    ModelStore& store() const;

    ModelStore* m_store;
    mutable std::mutex m_mutex;
    pid_t m_running = 0;
    bool m_stopped = false;
    std::atomic<qint64> m_toolNs { 0 };
};
