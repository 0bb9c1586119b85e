// Stands for Brimvel in the kill test. "run <media>" imports the file with the stand-in speech tools (the
// test makes one of them hang) and waits to be killed; "start" clears what a killed run left and makes
// the engine as a launch does (BrimvelApp), then exits before any delayed start-up task is due.
#include "dictation/AudioCapture.h"
#include "dictation/ModelStore.h"
#include "dictation/NoteFiles.h"
#include "dictation/TranscriptionRoad.h"

#include <QFile>
#include <QGuiApplication>
#include <thread>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QStringLiteral("start")) {
        NoteFiles::removeLeftovers();
        ModelStore models;
        models.removeLeftovers();
        AudioCapture engine;
        return 0;
    }
    if (args.value(1) != QStringLiteral("run") || args.size() != 3)
        return 2;
    auto* engine = new AudioCapture;
    engine->transcription().convertToWorkingWav = [](const QString& input, const QString& output) {
        QFile::remove(output);
        return QFile::copy(input, output) ? Conversion::Converted : Conversion::Failed;
    };
    std::thread([engine, media = args.at(2)] { engine->processLongFileInChunks(media, true, 0); }).detach();
    return app.exec();
}
