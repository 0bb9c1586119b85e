#include "common/AppEvents.h"
#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/TextUnits.h"
#include "dictation/AudioCapture.h"
#include "dictation/AudioCaptureAreas.h"
#include "dictation/ChunkReader.h"
#include "dictation/EngineFeedback.h"
#include "dictation/NoteFiles.h"
#include "dictation/NotesStore.h"
#include "dictation/TextFormatter.h"
#include "dictation/TranscriptionFigures.h"
#include "dictation/TranscriptionState.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <system_error>
#include <thread>

namespace {
// What the transcription hands to the finishing step on the main thread.
struct FinishedRun {
    QUuid noteId; // set when there is text: its audio and timings are already written under pending names
    QList<TimedWord> words;
    QString rawText;
    QString formattedText;
    double duration = 0;
    QString durationText;
    double speedFactor = 1;
    bool isFileImport = false;
    // Why there is no text (NoSpeech unless a tool failed), and the name of what was missing.
    ToolRun failure = ToolRun::NoSpeech;
    QString missing;
    std::function<void()> completion;
};

QString logDetail(ToolRun failure)
{
    switch (failure) {
    case ToolRun::MissingTool:
        return QStringLiteral(", инструмент распознавания не найден");
    case ToolRun::MissingModel:
    case ToolRun::ModelNotDownloaded:
        return QStringLiteral(", модель не найдена");
    case ToolRun::ToolFailed:
        return QStringLiteral(", инструмент распознавания не сработал");
    case ToolRun::Recognised:
    case ToolRun::NoSpeech:
        break;
    }
    return {};
}

// The capsule's warning for a run that gave no text.
EngineWarning warningFor(ToolRun failure)
{
    switch (failure) {
    case ToolRun::MissingTool:
        return EngineWarning::MissingTool;
    case ToolRun::MissingModel:
        return EngineWarning::MissingModel;
    case ToolRun::ModelNotDownloaded:
        return EngineWarning::ModelNotDownloaded;
    case ToolRun::ToolFailed:
        return EngineWarning::ToolFailed;
    case ToolRun::Recognised:
    case ToolRun::NoSpeech:
        break;
    }
    return EngineWarning::NoSpeech;
}

void playSound(AudioCapture& engine, EngineFeedback::Sound sound)
{
    // Read when the sound is due, not when it was queued.
    if (engine.soundEnabled())
        engine.feedback().playSound(sound);
}

void endRun(AudioCapture& engine, const std::function<void()>& completion)
{
    if (completion)
        completion();
    else
        AudioCaptureAreas::setIsProcessingFile(engine, false);
}

void finishRun(AudioCapture& engine, const FinishedRun& run)
{
    if (!run.formattedText.isEmpty()) {
        TranscriptionItem note;
        note.id = run.noteId;
        note.date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
        note.text = run.formattedText;
        note.duration = run.durationText;
        note.speedup = run.speedFactor;
        note.isUnread = true;

        engine.notes().fileNote(note);
        Q_EMIT AppEvents::shared().autoSelectNote(note.id);

        const QString delivery
            = run.isFileImport ? run.formattedText : TextFormatter::textForDictationPaste(run.formattedText);
        if (engine.copyTranscriptionEnabled() && !delivery.isEmpty()) {
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                QGuiApplication::clipboard()->setText(delivery);
        }
        if (run.isFileImport) {
            engine.feedback().showSuccess();
            playSound(engine, EngineFeedback::Sound::Success);
        } else if (engine.autoPasteEnabled() && !delivery.isEmpty()) {
            engine.pasteToActiveApp(delivery);
            QTimer::singleShot(250, &engine, [&engine] { playSound(engine, EngineFeedback::Sound::Success); });
        } else {
            playSound(engine, EngineFeedback::Sound::Success);
        }
    } else {
        AppLogger::shared().warn(QStringLiteral("Recognition"), QStringLiteral("Речь не распознана"),
            QStringLiteral("аудио ") + NumberText::fixed(run.duration, 1) + QStringLiteral(" с")
                + logDetail(run.failure));
        engine.feedback().event(
            QStringLiteral("dictation_failed"), { { QStringLiteral("audio_duration_sec"), run.duration } });
        // Silence in a dictation is only a sound; anything the user has to fix is shown, and the capsule
        // plays the warning sound itself.
        if (run.isFileImport || run.failure != ToolRun::NoSpeech)
            engine.feedback().showWarning(warningFor(run.failure), run.missing);
        else
            playSound(engine, EngineFeedback::Sound::Warning);
    }

    engine.feedback().event(run.isFileImport ? QStringLiteral("file_import") : QStringLiteral("dictation"),
        { { QStringLiteral("audio_duration_sec"), run.duration },
            { QStringLiteral("character_count"), qlonglong(TextUnits::graphemeCount(run.rawText)) },
            { QStringLiteral("speedup_factor"), run.speedFactor } });
    endRun(engine, run.completion);
}
} // namespace

TranscriptionState::TranscriptionState()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        m_quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, [this] { shutdown(); });
}

TranscriptionState::~TranscriptionState()
{
    QObject::disconnect(m_quitConnection);
    shutdown();
}

bool TranscriptionState::beginRun()
{
    std::lock_guard lock(m_mutex);
    if (m_shuttingDown)
        return false;
    ++m_runs;
    return true;
}

void TranscriptionState::endRun()
{
    {
        std::lock_guard lock(m_mutex);
        --m_runs;
    }
    m_idle.notify_all();
}

bool TranscriptionState::isShuttingDown() const
{
    std::lock_guard lock(m_mutex);
    return m_shuttingDown;
}

void TranscriptionState::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
    }
    tools.stop();
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_runs == 0; });
}

void AudioCapture::processLongFileInChunks(
    const QString& filePath, bool isFileImport, double audioDurationSec, std::function<void()> completion)
{
    TranscriptionState& state = *m_transcription;
    if (!state.beginRun())
        return;
    struct RunScope {
        TranscriptionState& state;
        ~RunScope() { state.endRun(); }
    } scope { state };

    const auto started = std::chrono::steady_clock::now();
    const auto endEarly
        = [this, &completion] { MainThread::post(this, [this, completion] { endRun(*this, completion); }); };

    QString workingFile = filePath;
    // An import's working file can hold hours of audio in a memory-backed folder: it goes on every way out
    // of the run, after the note's own copy (joined below) is complete.
    struct WorkingFileScope {
        QString path;
        ~WorkingFileScope()
        {
            if (!path.isEmpty())
                QFile::remove(path);
        }
    } workingFileScope;
    if (isFileImport) {
        workingFile = Paths::tempFile(QStringLiteral("temp_file_full.wav"));
        workingFileScope.path = workingFile;
        const Conversion converted
            = state.convertToWorkingWav ? state.convertToWorkingWav(filePath, workingFile) : Conversion::Failed;
        if (state.isShuttingDown())
            return;
        if (converted != Conversion::Converted) {
            if (converted == Conversion::Failed)
                m_feedback->showWarning(EngineWarning::NoAudio);
            endEarly();
            return;
        }
    }

    ChunkReader reader;
    if (!reader.open(workingFile)) {
        if (isFileImport)
            m_feedback->showWarning(EngineWarning::FileUnreadable);
        else
            MainThread::post(this, [this] { playSound(*this, EngineFeedback::Sound::Warning); });
        endEarly();
        return;
    }

    // The note's audio copy (about 0.1 s per ten minutes of audio) is made while the chunks are being
    // recognised, instead of after them on the main thread; it is deleted again when no note is made. It
    // keeps a pending name until the note is filed.
    const QUuid noteId = QUuid::createUuid();
    const auto copyAudio = [noteId, workingFile] {
        if (const auto target = NoteFiles::audioPath(noteId))
            NoteFiles::writeAudio(workingFile, NoteFiles::pendingPath(*target));
    };
    struct AudioCopy {
        std::thread thread;
        ~AudioCopy()
        {
            if (thread.joinable())
                thread.join();
        }
    } audioCopy;
    try {
        audioCopy.thread = std::thread(copyAudio);
    } catch (const std::system_error&) {
        copyAudio();
    }
    const auto dropAudioCopy = [&] {
        if (audioCopy.thread.joinable())
            audioCopy.thread.join();
        NoteFiles::removePending(noteId);
    };

    const double duration = isFileImport ? reader.durationSeconds() : audioDurationSec;
    const QString durationText = TranscriptionFigures::durationText(duration);
    const int64_t chunkCount = reader.chunkCount();
    const ChunkFormat format = reader.format();
    // Why the chunks gave no text, when none did: the first failure other than silence, if any.
    std::optional<ToolRun> failure;
    QString missing;

    QStringList texts;
    QList<TimedWord> words;
    for (int64_t i = 0; i < chunkCount; ++i) {
        if (state.isShuttingDown()) {
            dropAudioCopy();
            return;
        }
        {
            // One chunk in memory at a time: it is released before the next is read.
            std::optional<AudioChunk> chunk = reader.read(i);
            if (!chunk)
                continue;
            const QString chunkFile
                = Paths::tempFile(QStringLiteral("temp_chunk_") + QString::number(i) + QStringLiteral(".wav"));
            if (ChunkReader::writeBufferToWav(*chunk, format, chunkFile)) {
                chunk.reset();
                const SpeechTools::ChunkResult result = state.tools.runCLIOnWav(chunkFile);
                if (result.status == ToolRun::Recognised)
                    texts.append(result.text);
                else if (result.status != ToolRun::NoSpeech && !failure) {
                    failure = result.status;
                    missing = result.missing;
                }
                const double offset = double(i) * ChunkReader::kChunkSeconds;
                for (TimedWord w : result.words) {
                    w.start += offset;
                    w.end += offset;
                    words.append(w);
                }
                QFile::remove(chunkFile);
            }
        }
        if (isFileImport)
            m_feedback->showProcessing(double(i + 1) / double(chunkCount));
    }
    if (audioCopy.thread.joinable())
        audioCopy.thread.join();
    if (state.isShuttingDown()) {
        dropAudioCopy();
        return;
    }

    FinishedRun run;
    run.words = std::move(words);
    run.rawText = texts.join(QLatin1Char(' ')).trimmed();
    run.formattedText = TextFormatter::formatIntoParagraphs(run.rawText);
    run.duration = duration;
    run.durationText = durationText;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.speedFactor = TranscriptionFigures::speedFactor(duration, elapsed);
    run.isFileImport = isFileImport;
    run.failure = failure.value_or(ToolRun::NoSpeech);
    run.missing = missing;
    run.completion = std::move(completion);
    if (run.formattedText.isEmpty()) {
        dropAudioCopy();
    } else {
        // Written here, off the main thread, like the audio: the finishing step only files the note.
        run.noteId = noteId;
        const auto timings = NoteFiles::timingsPath(noteId);
        if (!run.words.isEmpty() && timings)
            NoteFiles::writeTimings(NoteFiles::pendingPath(*timings), run.words, run.duration);
    }
    MainThread::post(this, [this, run = std::move(run)] { finishRun(*this, run); });
}
