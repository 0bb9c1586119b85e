/*
 * Plays a WAV by pulling it through an audio sink and derives the playhead from the sink's clock
 * instead of counting frames. While playing, the position is a base in the file plus the sink time
 * elapsed since that base; otherwise it is a stored number. Starting and seeking set the base and
 * its clock reading together, as one without the other would make the playhead jump. Playback ends
 * through pause(), or through the sink's state changes when the file runs out or the output stops.
 */
#include "dictation/StreamingNotePlayer.h"

#include "dictation/WavStreamDevice.h"
#include "platform/AudioOutputs.h"

#include <QAudioSink>
#include <QMediaDevices>

std::unique_ptr<StreamingNotePlayer> StreamingNotePlayer::open(const QString& path)
{
    auto device = std::make_unique<WavStreamDevice>();
    if (!device->openFile(path))
        return nullptr;
    // The constructor is private, hence the plain new. It makes the player the QObject parent of
    // the released device, which is then deleted with the player.
    return std::unique_ptr<StreamingNotePlayer>(new StreamingNotePlayer(device.release()));
}

StreamingNotePlayer::StreamingNotePlayer(WavStreamDevice* device)
    : m_device(device)
{
    m_device->setParent(this);
    m_format.setSampleFormat(QAudioFormat::Float);
    m_format.setSampleRate(m_device->sampleRate());
    m_format.setChannelCount(m_device->channels());
}

StreamingNotePlayer::~StreamingNotePlayer()
{
    // Set before stop(), which can emit stateChanged: the handler must return at once instead of
    // working on a player being destroyed.
    m_stopping = true;
    if (m_sink)
        m_sink->stop();
}

double StreamingNotePlayer::duration() const
{
    return double(m_device->frames()) / m_device->sampleRate();
}

qint64 StreamingNotePlayer::outputUSecs() const
{
    return m_sink ? m_sink->processedUSecs() : 0;
}

double StreamingNotePlayer::currentTime() const
{
    if (!m_playing)
        return m_position;
    // With a base of 10 s taken at clock 5,000,000 and the clock now at 6,500,000, the playhead is
    // 11.5 s.
    const qint64 played = std::max<qint64>(outputUSecs() - m_outputAtBase, 0);
    return std::clamp(m_base + double(played) / 1e6, 0.0, duration());
}

void StreamingNotePlayer::setCurrentTime(double seconds)
{
    seconds = std::clamp(seconds, 0.0, duration());
    // The fraction of a frame is cut off: 2.5 s at 16,000 Hz seeks to frame 40,000.
    m_device->seekFrame(int64_t(seconds * m_device->sampleRate()));
    m_base = seconds;
    m_outputAtBase = outputUSecs();
    m_position = seconds;
}

bool StreamingNotePlayer::play()
{
    if (m_playing)
        return true;
    // A player standing at the end starts over from the beginning.
    if (m_position >= duration())
        setCurrentTime(0);
    if (!m_sink) {
        m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), m_format, this);
        AudioOutputs::closeAtQuit(m_sink);
        connect(m_sink, &QAudioSink::stateChanged, this, &StreamingNotePlayer::onStateChanged);
    }
    m_playing = true;
    // A suspended output resumes with its base still valid, since a seek made during the pause has
    // already renewed it. Otherwise the sink is started anew and its clock counts from that start,
    // so the reading is taken after start().
    if (m_sink->state() == QAudio::SuspendedState) {
        m_sink->resume();
    } else {
        m_device->seekFrame(int64_t(m_position * m_device->sampleRate()));
        m_sink->start(m_device);
        m_base = m_position;
        m_outputAtBase = outputUSecs();
    }
    if (m_sink->error() == QAudio::OpenError || m_sink->state() == QAudio::StoppedState) {
        m_playing = false;
        return false;
    }
    return true;
}

void StreamingNotePlayer::pause()
{
    if (!m_playing)
        return;
    // Read while m_playing is still true; afterwards currentTime() would only return the old
    // m_position.
    m_position = currentTime();
    m_playing = false;
    // Suspended, the output keeps what it buffered and its clock stands still.
    if (m_sink)
        m_sink->suspend();
}

void StreamingNotePlayer::stop()
{
    pause();
}

void StreamingNotePlayer::onStateChanged(QAudio::State state)
{
    if (m_stopping || !m_playing)
        return;
    // Idle alone is not the end: the sink also reports it when data arrives too slowly.
    if (state == QAudio::IdleState && m_device->atEnd()) {
        // The whole file has gone to the output.
        m_playing = false;
        m_position = duration();
        m_stopping = true;
        m_sink->stop();
        // Cleared before finished() is emitted, so a slot that calls play() again gets its state
        // changes handled.
        m_stopping = false;
        Q_EMIT finished();
    } else if (state == QAudio::StoppedState) {
        // The output went away (server gone, device lost): stand where it stopped.
        m_position = currentTime();
        m_playing = false;
    }
}
