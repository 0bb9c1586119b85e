#include "dictation/AudioCapture.h"

std::optional<QString> AudioCapture::audioFileURL(const QUuid&) const { return std::nullopt; }
std::optional<QString> AudioCapture::timingsFileURL(const QUuid&) const { return std::nullopt; }
void AudioCapture::saveAudioForNote(const QUuid&, const QString&) { }
void AudioCapture::saveTimingsForNote(const QUuid&, const QList<TimedWord>&, double) { }
bool AudioCapture::hasAudioFile(const QUuid&) const { return false; }
void AudioCapture::deleteAudioFile(const QUuid&) { }
QList<TimedWord> AudioCapture::normalizedWords(const QList<TimedWord>& words, double) { return words; }
