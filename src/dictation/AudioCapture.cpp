#include "dictation/AudioCapture.h"

#include "app/UpdateState.h"
#include "common/AtomicFile.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "dictation/DeliveryState.h"
#include "dictation/ImportState.h"
#include "dictation/NoteFiles.h"
#include "dictation/NotesState.h"
#include "dictation/PlaybackState.h"
#include "dictation/RecordingState.h"
#include "dictation/TranscriptionState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The login item on Linux: an XDG autostart entry. Failures are ignored, as the preference is what counts.
QString autostartEntryPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart/brimvel.desktop");
}

// The program path as one quoted Exec argument, escaped for the argument quoting and then for the
// string value of the desktop entry.
QString execArgument(const QString& program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return quoted;
}

void registerLoginItem(bool on)
{
    const QString path = autostartEntryPath();
    if (path.isEmpty())
        return;
    if (!on) {
        QFile::remove(path);
        return;
    }
    const QString program = QCoreApplication::applicationFilePath();
    // A path with a line break cannot be written into the entry safely; leave the registration out.
    if (program.isEmpty() || std::any_of(program.cbegin(), program.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Brimvel\n"
                                         "Exec=")
        + execArgument(program)
        + QStringLiteral("\n"
                         "Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n");
    writeFileAtomically(path, entry.toUtf8());
}

} // namespace

AudioCapture& AudioCapture::shared()
{
    static AudioCapture* instance = new AudioCapture(true);
    return *instance;
}

AudioCapture::AudioCapture(bool runStartupTasks, QObject* parent)
    : QObject(parent)
    , m_recording(std::make_unique<RecordingState>())
    , m_transcription(std::make_unique<TranscriptionState>())
    , m_import(std::make_unique<ImportState>())
    , m_delivery(std::make_unique<DeliveryState>())
    , m_playback(std::make_unique<PlaybackState>())
    , m_update(std::make_unique<UpdateState>())
    , m_notes(std::make_unique<NotesState>())
{
    // Before any run can start: what a killed run left in the temporary and Audio folders goes.
    if (runStartupTasks)
        NoteFiles::removeLeftovers();
    readPreferences();
    m_tempAudioURL = Paths::tempFile(QStringLiteral("temp_record.wav"));
    if (!Preferences::shared().contains(QStringLiteral("analyticsEnabled")))
        setAnalyticsEnabled(true);
    versionBookkeeping();
    loadHistory();
    setUpRecordingObservers();
    if (runStartupTasks)
        scheduleStartupTasks();
}

AudioCapture::~AudioCapture() = default;

void AudioCapture::readPreferences()
{
    Preferences& p = Preferences::shared();
    m_soundEnabled = p.objectAsBool(QStringLiteral("soundEnabled"), true);
    m_autoPasteEnabled = p.objectAsBool(QStringLiteral("autoPasteEnabled"), true);
    m_copyTranscriptionEnabled = p.boolValue(QStringLiteral("copyTranscriptionEnabled"));
    m_analyticsEnabled = p.objectAsBool(QStringLiteral("analyticsEnabled"), true);
    m_launchAtLoginEnabled = p.boolValue(QStringLiteral("launchAtLoginEnabled"));
    m_autoOpenNoteEnabled = p.objectAsBool(QStringLiteral("autoOpenNoteEnabled"), true);
}

void AudioCapture::versionBookkeeping()
{
    Preferences& p = Preferences::shared();
    const QString current = QCoreApplication::applicationVersion();
    const auto last = p.optionalString(QStringLiteral("lastActiveVersion"));
    if (last && *last != current) {
        p.remove(QStringLiteral("cachedUpdateInfo"));
        p.remove(QStringLiteral("updateCheckETag"));
        p.remove(QStringLiteral("lastUpdateCheckAt"));
        QMetaObject::invokeMethod(
            this, [this] { setUpdateInfo(std::nullopt); }, Qt::QueuedConnection);
    }
    p.setValue(QStringLiteral("lastActiveVersion"), current);
}

// Every assignment publishes, then writes the key, also for an unchanged value.
void AudioCapture::assignFlag(bool& member, bool on, void (AudioCapture::*changed)(), const QString& key)
{
    member = on;
    Q_EMIT(this->*changed)();
    Preferences::shared().setValue(key, on);
}

void AudioCapture::setSoundEnabled(bool on)
{
    assignFlag(m_soundEnabled, on, &AudioCapture::soundEnabledChanged, QStringLiteral("soundEnabled"));
}

void AudioCapture::setAutoPasteEnabled(bool on)
{
    assignFlag(m_autoPasteEnabled, on, &AudioCapture::autoPasteEnabledChanged, QStringLiteral("autoPasteEnabled"));
}

void AudioCapture::setCopyTranscriptionEnabled(bool on)
{
    assignFlag(m_copyTranscriptionEnabled, on, &AudioCapture::copyTranscriptionEnabledChanged,
        QStringLiteral("copyTranscriptionEnabled"));
}

void AudioCapture::setAnalyticsEnabled(bool on)
{
    assignFlag(m_analyticsEnabled, on, &AudioCapture::analyticsEnabledChanged, QStringLiteral("analyticsEnabled"));
}

void AudioCapture::setLaunchAtLoginEnabled(bool on)
{
    assignFlag(
        m_launchAtLoginEnabled, on, &AudioCapture::launchAtLoginEnabledChanged, QStringLiteral("launchAtLoginEnabled"));
    registerLoginItem(on);
}

void AudioCapture::setAutoOpenNoteEnabled(bool on)
{
    assignFlag(
        m_autoOpenNoteEnabled, on, &AudioCapture::autoOpenNoteEnabledChanged, QStringLiteral("autoOpenNoteEnabled"));
}

void AudioCapture::setIsRecording(bool v)
{
    m_isRecording = v;
    Q_EMIT isRecordingChanged();
}

void AudioCapture::setIsProcessingFile(bool v)
{
    m_isProcessingFile = v;
    Q_EMIT isProcessingFileChanged();
}

void AudioCapture::setUpdateInfo(const std::optional<UpdateInfo>& v)
{
    m_updateInfo = v;
    Q_EMIT updateInfoChanged();
}

void AudioCapture::setIsDownloadingUpdate(bool v)
{
    m_isDownloadingUpdate = v;
    Q_EMIT isDownloadingUpdateChanged();
}

void AudioCapture::setUpdateProgressText(const QString& v)
{
    m_updateProgressText = v;
    Q_EMIT updateProgressTextChanged();
}

void AudioCapture::setPlayingItemId(const std::optional<QUuid>& v)
{
    m_playingItemId = v;
    Q_EMIT playingItemIdChanged();
}

void AudioCapture::setPlayheadTime(double v)
{
    m_playheadTime = v;
    Q_EMIT playheadTimeChanged();
}

void AudioCapture::setIsPlayerPlaying(bool v)
{
    m_isPlayerPlaying = v;
    Q_EMIT isPlayerPlayingChanged();
}
