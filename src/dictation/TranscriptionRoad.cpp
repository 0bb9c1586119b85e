/*
 * Takes one audio file through recognition on a worker thread and hands the result to the main
 * thread as a FinishedRun. Both transcribe calls lead into processLongFileInChunks, which
 * registers the run, feeds the chunks one by one to m_tools and gathers text, word times and the
 * first failure. finishRun then files the note, or reports why there is none, and ends the run
 * state. m_runs and m_shuttingDown, both guarded by m_mutex, tie the runs to shutdown(), which
 * blocks until no run is left.
 */
#include "dictation/TranscriptionRoad.h"

#include "common/AppEvents.h"
#include "common/AppLogger.h"
#include "common/MainThread.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "common/TextUnits.h"
#include "dictation/ChunkReader.h"
#include "dictation/EngineState.h"
#include "dictation/MediaConverter.h"
#include "dictation/NoteFiles.h"
#include "dictation/NotesStore.h"
#include "dictation/TextFormatter.h"
#include "dictation/TranscriptionFigures.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <system_error>
#include <thread>

// What the transcription hands to the finishing step on the main thread.
struct TranscriptionRoad::FinishedRun {
    QUuid noteId; // set when there is text: its audio and timings are already written under pending names
    QList<TimedWord> words;
    // The chunk texts joined by spaces and trimmed; the source of formattedText and of the
    // character count in the closing event.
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

namespace {

// The result starts with a comma because it is appended straight after the audio length; silence
// adds nothing. Both model failures share one text here, while warningFor keeps them apart.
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

} // namespace

TranscriptionRoad::TranscriptionRoad(Links links, QObject* parent)
    : QObject(parent)
    , convertToWorkingWav(&MediaConverter::convertToWorkingWav)
    , m_feedback(links.feedback)
    , m_flags(links.flags)
    , m_activity(links.activity)
    , m_notes(links.notes)
    , m_tools(links.models)
{
    // The lambda is connected without a context object, so Qt does not cut this connection when
    // the road is destroyed; the handle is kept for the destructor to do it.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, [this] { shutdown(); });
}

TranscriptionRoad::~TranscriptionRoad()
{
    // Disconnected first, so that a later aboutToQuit cannot call into a destroyed road. The wait
    // that follows matters because runs on worker threads use this object's members.
    QObject::disconnect(m_quitConnection);
    shutdown();
}

bool TranscriptionRoad::beginRun()
{
    // The check and the increment share one lock. Otherwise shutdown() could count zero runs
    // between them and return while this run was starting.
    std::lock_guard lock(m_mutex);
    if (m_shuttingDown)
        return false;
    ++m_runs;
    return true;
}

void TranscriptionRoad::endRun()
{
    {
        // The count changes under the mutex that guards the wait in shutdown(), so the wake-up
        // cannot be missed.
        std::lock_guard lock(m_mutex);
        --m_runs;
    }
    m_idle.notify_all();
}

std::optional<EngineNotice> TranscriptionRoad::missingTools()
{
    const auto missing = m_tools.check();
    if (!missing)
        return std::nullopt;
    return EngineNotice { warningFor(missing->status), missing->name };
}

bool TranscriptionRoad::isShuttingDown() const
{
    std::lock_guard lock(m_mutex);
    return m_shuttingDown;
}

void TranscriptionRoad::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        // Set before the tool is stopped, so that a run whose tool was ended sees the flag and no
        // new run gets in behind it.
        m_shuttingDown = true;
    }
    // Called without the mutex, which the runs need for isShuttingDown() and endRun().
    m_tools.stop();
    std::unique_lock lock(m_mutex);
    // The wait releases the mutex while it sleeps. A run must not call shutdown() from its own
    // thread: it would wait for itself.
    m_idle.wait(lock, [this] { return m_runs == 0; });
}

void TranscriptionRoad::transcribeRecording(const QString& path, double durationSec)
{
    processLongFileInChunks(path, false, durationSec);
}

void TranscriptionRoad::transcribeImport(const QString& path, std::function<void()> completion)
{
    // The 0 is not used as a length: an import's duration is read from its converted file.
    processLongFileInChunks(path, true, 0, std::move(completion));
}

void TranscriptionRoad::playSound(EngineFeedback::Sound sound)
{
    // Read when the sound is due, not when it was queued.
    if (m_flags.soundEnabled)
        m_feedback.playSound(sound);
}

void TranscriptionRoad::endRunState(const std::function<void()>& completion)
{
    if (completion)
        completion();
    else
        m_activity.setProcessingFile(false);
}

// An empty formattedText alone decides between filing a note and reporting a failure; both ways
// end in the common event and endRunState.
void TranscriptionRoad::finishRun(const FinishedRun& run)
{
    if (!run.formattedText.isEmpty()) {
        TranscriptionItem note;
        note.id = run.noteId;
        note.date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
        note.text = run.formattedText;
        note.duration = run.durationText;
        note.speedup = run.speedFactor;
        note.isUnread = true;

        // The note goes to the store before the signal, so that a listener is given an id the
        // store has already received.
        m_notes.fileNote(note);
        Q_EMIT AppEvents::shared().autoSelectNote(note.id);

        // Only the delivered text differs for a dictation; the note keeps the formatted one. The
        // paste form is tested for emptiness separately before it is copied or sent.
        const QString delivery
            = run.isFileImport ? run.formattedText : TextFormatter::textForDictationPaste(run.formattedText);
        if (m_flags.copyTranscriptionEnabled && !delivery.isEmpty()) {
            // The clipboard belongs to QGuiApplication, so a process with a plain QCoreApplication
            // skips the copy.
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
                QGuiApplication::clipboard()->setText(delivery);
        }
        if (run.isFileImport) {
            m_feedback.showSuccess();
            playSound(EngineFeedback::Sound::Success);
        } else if (m_flags.autoPasteEnabled && !delivery.isEmpty()) {
            Q_EMIT dictationReady(delivery);
            // The sound follows the text by 250 ms. With this as the timer's context, it is
            // dropped if the road is destroyed first.
            QTimer::singleShot(250, this, [this] { playSound(EngineFeedback::Sound::Success); });
        } else {
            playSound(EngineFeedback::Sound::Success);
        }
    } else {
        AppLogger::shared().warn(QStringLiteral("Recognition"), QStringLiteral("Речь не распознана"),
            QStringLiteral("аудио ") + NumberText::fixed(run.duration, 1) + QStringLiteral(" с")
                + logDetail(run.failure));
        m_feedback.event(
            QStringLiteral("dictation_failed"), { { QStringLiteral("audio_duration_sec"), run.duration } });
        // Silence in a dictation is only a sound; anything the user has to fix is shown, and the capsule
        // plays the warning sound itself.
        if (run.isFileImport || run.failure != ToolRun::NoSpeech)
            m_feedback.showWarning(warningFor(run.failure), run.missing);
        else
            playSound(EngineFeedback::Sound::Warning);
    }

    // Sent for failed runs too, after dictation_failed. The characters are graphemes of the raw
    // text, counted before paragraph formatting.
    m_feedback.event(run.isFileImport ? QStringLiteral("file_import") : QStringLiteral("dictation"),
        { { QStringLiteral("audio_duration_sec"), run.duration },
            { QStringLiteral("character_count"), qlonglong(TextUnits::graphemeCount(run.rawText)) },
            { QStringLiteral("speedup_factor"), run.speedFactor } });
    endRunState(run.completion);
}

void TranscriptionRoad::processLongFileInChunks(
    const QString& filePath, bool isFileImport, double audioDurationSec, std::function<void()> completion)
{
    if (!beginRun())
        return;
    // Declared before the other guards and so destroyed last: the audio thread is joined and the
    // import's working file removed before the run stops counting for shutdown().
    struct RunScope {
        TranscriptionRoad& road;
        ~RunScope() { road.endRun(); }
    } scope { *this };

    const auto started = std::chrono::steady_clock::now();
    // The inner lambda copies completion, since it can outlive this call. Use endEarly only while
    // completion has not been moved into the FinishedRun.
    const auto endEarly
        = [this, &completion] { MainThread::post(this, [this, completion] { endRunState(completion); }); };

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
            = convertToWorkingWav ? convertToWorkingWav(filePath, workingFile) : Conversion::Failed;
        // Checked before the outcome, so that a conversion interrupted by quitting raises no
        // warning.
        if (isShuttingDown())
            return;
        if (converted != Conversion::Converted) {
            if (converted == Conversion::Failed)
                m_feedback.showWarning(EngineWarning::NoAudio);
            endEarly();
            return;
        }
    }

    ChunkReader reader;
    // An import that cannot be read gets a visible warning, a recording only the sound; both still
    // end the run state.
    if (!reader.open(workingFile)) {
        if (isFileImport)
            m_feedback.showWarning(EngineWarning::FileUnreadable);
        else
            MainThread::post(this, [this] { playSound(EngineFeedback::Sound::Warning); });
        endEarly();
        return;
    }

    // The note's audio copy (about 0.1 s per ten minutes of audio) is made while the chunks are being
    // recognised, instead of after them on the main thread; it is deleted again when no note is made. It
    // keeps a pending name until the note is filed.
    const QUuid noteId = QUuid::createUuid();
    // Captures by value, so the thread shares no locals with the run. Without a target path no
    // copy is made and recognition goes on.
    const auto copyAudio = [noteId, workingFile] {
        if (const auto target = NoteFiles::audioPath(noteId))
            NoteFiles::writeAudio(workingFile, NoteFiles::pendingPath(*target));
    };
    struct AudioCopy {
        std::thread thread;
        // Destroying a joinable std::thread terminates the program, so early returns and
        // exceptions must pass through this join.
        ~AudioCopy()
        {
            if (thread.joinable())
                thread.join();
        }
    } audioCopy;
    try {
        audioCopy.thread = std::thread(copyAudio);
    } catch (const std::system_error&) {
        // No thread could be started: the copy is made here and the chunks wait for it.
        copyAudio();
    }
    // Joins before removing; a copy still being written could otherwise reappear after the
    // removal.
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
        if (isShuttingDown()) {
            dropAudioCopy();
            return;
        }
        {
            // One chunk in memory at a time: it is released before the next is read.
            std::optional<AudioChunk> chunk = reader.read(i);
            // A skipped chunk does not shift later words, because their offset comes from the
            // index i.
            if (!chunk)
                continue;
            const QString chunkFile
                = Paths::tempFile(QStringLiteral("temp_chunk_") + QString::number(i) + QStringLiteral(".wav"));
            if (ChunkReader::writeBufferToWav(*chunk, format, chunkFile)) {
                // Frees the samples before recognition, which works from the file.
                chunk.reset();
                const SpeechTools::ChunkResult result = m_tools.runCLIOnWav(chunkFile);
                if (result.status == ToolRun::Recognised)
                    texts.append(result.text);
                else if (result.status != ToolRun::NoSpeech && !failure) {
                    // Only the first failure counts: NoSpeech, MissingModel, ToolFailed in turn
                    // leave MissingModel. finishRun ignores it when other chunks gave text.
                    failure = result.status;
                    missing = result.missing;
                }
                // The tool's times count from the start of the chunk: a word at 2.5 s in chunk 3
                // becomes 3 * kChunkSeconds + 2.5.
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
            m_feedback.showProcessing(double(i + 1) / double(chunkCount));
    }
    if (audioCopy.thread.joinable())
        audioCopy.thread.join();
    // The loop checks only before each chunk, so this catches a quit during the last one, which
    // would otherwise be reported as a failed run.
    if (isShuttingDown()) {
        dropAudioCopy();
        return;
    }

    FinishedRun run;
    run.words = std::move(words);
    run.rawText = texts.join(QLatin1Char(' ')).trimmed();
    run.formattedText = TextFormatter::formatIntoParagraphs(run.rawText);
    run.duration = duration;
    run.durationText = durationText;
    // Measured from the start of the run, so an import's conversion and any wait for the audio
    // copy count as well.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.speedFactor = TranscriptionFigures::speedFactor(duration, elapsed);
    run.isFileImport = isFileImport;
    run.failure = failure.value_or(ToolRun::NoSpeech);
    run.missing = missing;
    run.completion = std::move(completion);
    // The same test as in finishRun: pending files are kept exactly when a note will be filed.
    if (run.formattedText.isEmpty()) {
        dropAudioCopy();
    } else {
        // Written here, off the main thread, like the audio: the finishing step only files the note.
        run.noteId = noteId;
        const auto timings = NoteFiles::timingsPath(noteId);
        if (!run.words.isEmpty() && timings)
            NoteFiles::writeTimings(NoteFiles::pendingPath(*timings), run.words, run.duration);
    }
    MainThread::post(this, [this, run = std::move(run)] { finishRun(run); });
}
