#include "dictation/AudioCapture.h"

#include "dashboard/DashboardStatsStore.h"

void AudioCapture::setHistory(const QList<TranscriptionItem>& items)
{
    m_history = items;
    Q_EMIT historyChanged();
    if (!m_isLoadingHistory) {
        saveHistory();
        DashboardStatsStore::shared().refresh(m_history);
    }
}

QUuid AudioCapture::addNote(const QString&) { return {}; }
void AudioCapture::markAsRead(const QUuid&) { }
void AudioCapture::appendTextToNote(const QUuid&, const QString&) { }
void AudioCapture::replaceNoteText(const QUuid&, const QString&) { }
void AudioCapture::replaceRangeInNote(const QUuid&, qsizetype, qsizetype, const QString&) { }
void AudioCapture::deleteItem(qsizetype) { }
void AudioCapture::clearAllHistory() { }
void AudioCapture::flushHistory() { }
void AudioCapture::loadHistory() { }
void AudioCapture::saveHistory() { }
