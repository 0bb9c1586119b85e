#pragma once

#include "dictation/Transcriber.h"

#include <QList>
#include <QString>
#include <functional>
#include <mutex>

// A transcriber that records what it was asked (on the worker threads that ask it) and, for an import,
// does what the test tells it; without that it completes the import at once.
class RecordingTranscriber : public Transcriber {
public:
    struct Recording {
        QString path;
        double durationSec = 0;
    };

    // What an import does; it must call `completion` once.
    std::function<void(const QString& path, std::function<void()> completion)> onImport;

    QList<Recording> recordings() const
    {
        std::lock_guard lock(m_mutex);
        return m_recordings;
    }
    QStringList imports() const
    {
        std::lock_guard lock(m_mutex);
        return m_imports;
    }

    void transcribeRecording(const QString& path, double durationSec) override
    {
        std::lock_guard lock(m_mutex);
        m_recordings.append({ path, durationSec });
    }
    void transcribeImport(const QString& path, std::function<void()> completion) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_imports.append(path);
        }
        if (onImport)
            onImport(path, std::move(completion));
        else
            completion();
    }

private:
    mutable std::mutex m_mutex;
    QList<Recording> m_recordings;
    QStringList m_imports;
};
