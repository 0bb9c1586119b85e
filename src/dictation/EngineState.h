#pragma once

#include <QObject>

// The engine's preference flags its parts read, on the main thread. AudioCapture owns them; it publishes
// and stores every assignment.
struct EngineFlags {
    bool soundEnabled = true;
    bool autoPasteEnabled = true;
    bool copyTranscriptionEnabled = false;
    bool analyticsEnabled = true;
    bool launchAtLoginEnabled = false;
    bool autoOpenNoteEnabled = true;
};

// What the engine is busy with, shared by its parts: the recorder sets isRecording; the recorder, the
// transcription road and the import queue set isProcessingFile (a recording being transcribed, an
// import running). AudioCapture publishes both under its own names. Main thread only; every assignment
// publishes, also an unchanged one.
class EngineActivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isRecording() const { return m_isRecording; }
    bool isProcessingFile() const { return m_isProcessingFile; }
    void setRecording(bool on)
    {
        m_isRecording = on;
        Q_EMIT isRecordingChanged();
    }
    void setProcessingFile(bool on)
    {
        m_isProcessingFile = on;
        Q_EMIT isProcessingFileChanged();
    }

Q_SIGNALS:
    void isRecordingChanged();
    void isProcessingFileChanged();

private:
    bool m_isRecording = false;
    bool m_isProcessingFile = false;
};
