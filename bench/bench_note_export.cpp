// Export of a two-hour note (about 18,000 timed words) to each format, the whole path after the save
// panel: the timing file read and decoded, the text formatted or the cues built, the file written.
#include "dictation/AudioCapture.h"
#include "dictation/NoteExporter.h"
#include "dictation/TextFormatter.h"
#include "support/AnsweringFilePanels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Private folders: the engine must not touch the real data and preferences.
    QTemporaryDir root;
    for (const char* var : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        const QString dir = root.filePath(QString::fromLatin1(var));
        QDir().mkpath(dir);
        // The XDG base directory specification wants the runtime folder open to its owner alone;
        // the other three get the same mode.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(var, dir.toLocal8Bit());
    }
    QCoreApplication app(argc, argv);

    // The fixed seed gives the same words and times on each start, so figures from different
    // builds can be compared.
    QRandomGenerator rng(7);
    const QStringList vocabulary { "сегодня", "мы", "обсуждали", "новый", "проект", "и", "решили", "что", "«всё»",
        "работает", "быстро", "—", "ёжик", "\"цитата\"", "дальше" };
    QList<TimedWord> words;
    QStringList texts;
    double t = 0;
    for (int i = 0; i < 18000; ++i) {
        QString w = vocabulary[int(rng.bounded(vocabulary.size()))];
        if (rng.bounded(14) == 0)
            w += QStringLiteral(".");
        // A word lasts 0.15 to 0.55 s and the gap after it is under 0.05 s, about 0.375 s together
        // on average; 18,000 of them make some 6,750 s, close to two hours. Since t only grows,
        // the words stay in order and never overlap.
        const double length = 0.15 + rng.bounded(0.4);
        words.append(TimedWord { w, t, t + length });
        texts.append(w);
        t += length + rng.bounded(0.05);
    }
    QString text = texts.join(u' ');
    // Only the note's text gets the capital; the timed words keep their spelling.
    text[0] = text[0].toUpper();
    TranscriptionItem note { QUuid::createUuid(), QStringLiteral("16.12.2025, 14:05"), text, QStringLiteral("120 мин"),
        20.0, false };

    AnsweringFilePanels panels;
    AudioCapture engine({ .filePanels = &panels });
    // Saved under the note's own id before any export, since the timing file is looked up by that
    // id further down.
    engine.saveTimingsForNote(note.id, words, t);
    const QString out = root.filePath(QStringLiteral("export"));
    // The panel answers with this path in place of a user's choice.
    panels.saveAnswer = out;

    std::printf("note: %lld words, %lld characters, %.0f s of timings\n", static_cast<long long>(words.size()),
        static_cast<long long>(note.text.size()), t);
    // Each format is written to the same path, so the size is printed before the next format takes
    // its place.
    for (const char* format : { "txt", "md", "csv", "json", "srt", "vtt" }) {
        // Starts above any real time, so the first round always replaces it. The best of five
        // leaves out rounds slowed by cold caches or other processes.
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            engine.exportTranscription(note, QString::fromLatin1(format));
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        std::printf("export %-4s %7.1f ms (best of 5; goal < 50 ms), %lld bytes\n", format, best,
            static_cast<long long>(QFileInfo(out).size()));
    }

    // Where the subtitle time goes.
    const auto time = [](auto&& fn) {
        double best = 1e9;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            fn();
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        return best;
    };
    QFile timings(*engine.timingsFileURL(note.id));
    timings.open(QIODevice::ReadOnly);
    // Read once outside the clock, so the decode figures below hold no disk time.
    const QByteArray json = timings.readAll();
    const double decode = time([&] { timingFilePayloadFromJson(json); });
    // Parses the same bytes as the line above, so the difference between the two is roughly the
    // cost of turning the JSON into timings.
    const double parseOnly = time([&] { QJsonDocument::fromJson(json); });
    QList<SubtitleCue> cues;
    // The cues are kept from the last round because the SubRip step below formats them, so this
    // has to run first.
    const double cueTime = time([&] { cues = NoteExporter::makeSubtitleCues(words); });
    // The conversion to UTF-8 is timed along with building the text.
    const double srtText = time([&] { (void)NoteExporter::srtContent(cues).toUtf8(); });
    const double formatting = time([&] { TextFormatter::formatIntoParagraphs(note.text.toString()); });
    std::printf("parts: decode timing file %.1f ms (%lld bytes; the JSON parse alone %.1f ms), %lld cues %.1f ms, "
                "SubRip text %.1f ms; formatting the text into "
                "paragraphs %.1f ms\n",
        decode, static_cast<long long>(json.size()), parseOnly, static_cast<long long>(cues.size()), cueTime, srtText,
        formatting);
    return 0;
}
