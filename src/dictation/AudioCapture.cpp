#include "dictation/AudioCapture.h"

#include "common/AtomicFile.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "dictation/DeliveryState.h"
#include "dictation/EngineFeedback.h"
#include "dictation/FilePanels.h"
#include "dictation/ImportState.h"
#include "dictation/NotesState.h"
#include "dictation/PlaybackState.h"
#include "dictation/RecordingState.h"
#include "dictation/TranscriptionState.h"
#include "dictation/UpdateService.h"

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
    return SharedInstance<AudioCapture>::registered("AudioCapture");
}

void AudioCapture::setShared(AudioCapture* engine)
{
    SharedInstance<AudioCapture>::set(engine);
}

AudioCapture::AudioCapture(EngineLinks links, QObject* parent)
    : QObject(parent)
    , m_feedback(links.feedback ? links.feedback : &EngineFeedback::headless())
    , m_filePanels(links.filePanels ? links.filePanels : &FilePanels::none())
    , m_updates(links.updates)
    , m_recording(std::make_unique<RecordingState>())
    , m_transcription(std::make_unique<TranscriptionState>())
    , m_import(std::make_unique<ImportState>())
    , m_delivery(std::make_unique<DeliveryState>())
    , m_playback(std::make_unique<PlaybackState>())
    , m_notes(std::make_unique<NotesState>())
{
    readPreferences();
    m_tempAudioURL = Paths::tempFile(QStringLiteral("temp_record.wav"));
    if (!Preferences::shared().contains(QStringLiteral("analyticsEnabled")))
        setAnalyticsEnabled(true);
    loadHistory();
    if (m_updates) {
        connect(m_updates, &UpdateService::updateInfoChanged, this, &AudioCapture::updateInfoChanged);
        connect(m_updates, &UpdateService::isDownloadingUpdateChanged, this, &AudioCapture::isDownloadingUpdateChanged);
        connect(m_updates, &UpdateService::updateProgressTextChanged, this, &AudioCapture::updateProgressTextChanged);
    }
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

// ---- The shell's update state, forwarded ----

const std::optional<UpdateInfo>& AudioCapture::updateInfo() const
{
    static const std::optional<UpdateInfo> none;
    return m_updates ? m_updates->updateInfo() : none;
}

bool AudioCapture::isDownloadingUpdate() const
{
    return m_updates && m_updates->isDownloadingUpdate();
}

QString AudioCapture::updateProgressText() const
{
    return m_updates ? m_updates->updateProgressText() : QString();
}

void AudioCapture::checkUpdates(bool force)
{
    if (m_updates)
        m_updates->checkUpdates(force);
}

void AudioCapture::downloadAndInstallUpdate()
{
    if (m_updates)
        m_updates->downloadAndInstallUpdate();
}

void AudioCapture::cancelUpdateDownload()
{
    if (m_updates)
        m_updates->cancelUpdateDownload();
}
