/*
 * Runs the dictation notes and their settings end to end against real files and preferences,
 * mostly through AudioCapture and in two tests through NotesStore directly. init() clears the data
 * directory, the audio directory, the known preference keys and the autostart entry before a test,
 * which then lays out its files and builds an engine or store on top of them. Changes show in
 * memory first and reach history.json later, so a test calls flushHistory() before it compares
 * memory with disk through stored(). Loading is asynchronous too: a test waits for it explicitly,
 * flushes, or makes a change that completes it.
 */
#include "common/AppLogger.h"
#include "common/Paths.h"
#include "common/Preferences.h"
#include "common/UuidText.h"
#include "dictation/AudioCapture.h"
#include "dictation/FilePanels.h"
#include "dictation/NoteFiles.h"
#include "dictation/NotesStore.h"
#include "platform/PlatformServices.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Keys that init() removes between tests. A test that stores a preference under a new key needs
// that key here, or the value carries over into the tests after it.
const QStringList kKeys { QStringLiteral("soundEnabled"), QStringLiteral("autoPasteEnabled"),
    QStringLiteral("copyTranscriptionEnabled"), QStringLiteral("analyticsEnabled"),
    QStringLiteral("launchAtLoginEnabled"), QStringLiteral("autoOpenNoteEnabled"), QStringLiteral("lastActiveVersion"),
    QStringLiteral("cachedUpdateInfo"), QStringLiteral("updateCheckETag"), QStringLiteral("lastUpdateCheckAt"),
    QStringLiteral("transcription_history") };

QString historyPath()
{
    return Paths::dataFile(QStringLiteral("history.json"));
}

// The X11 platform services write their login entry here; the launch-at-login test reads it back,
// and other tests check that it does not appear.
QString autostartPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/brimvel.desktop");
}

// Each call draws a new random id, so two notes with equal text still compare unequal; keep the
// returned item when it has to be compared later. Without the second argument the unread mark is
// absent, which is a different state from a stored false.
TranscriptionItem note(const QString& text, std::optional<bool> unread = std::nullopt)
{
    return TranscriptionItem { QUuid::createUuid(), QStringLiteral("16.12.2026, 10:00"), text, QStringLiteral("5 сек"),
        std::nullopt, unread };
}

// Parses the file anew on each call, so it shows what is on disk and not what an engine holds in
// memory. Content that does not decode comes back as an empty list, so tests where that difference
// matters look at the raw bytes or at QFile::exists().
QList<TranscriptionItem> stored()
{
    return historyFromJson(TestFiles::read(historyPath())).value_or(QList<TranscriptionItem> {});
}

// Returns bare file names without the directory; callers pass them through Paths::dataFile() to
// read the content.
QStringList asideFiles()
{
    return QDir(Paths::dataDir()).entryList({ QStringLiteral("history.json.unreadable-*") }, QDir::Files);
}

} // namespace

// Qt Test runs the private slots as tests and takes a slot ending in _data as the source of rows
// for the slot of the same name. The engine is a local of each test and not a member, because
// files and preferences must be in place before it is constructed and some tests check what its
// destruction leaves on disk.
class TstNotesStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. Cleaning up
    // front means that leftovers of a failed or interrupted run do not reach the next test.
    void init()
    {
        QDir data(Paths::dataDir());
        // The wildcard also catches the "history.json.unreadable-*" copies. One left behind would
        // spoil the count of asideFiles() and keep orphaned audio files from being removed in
        // filesOfNoNoteGoAfterTheLoad().
        for (const QString& name : data.entryList({ QStringLiteral("history.json*") }, QDir::Files))
            data.remove(name);
        // The directory itself goes as well, so tests that write into it directly first create it
        // with mkpath().
        QDir(Paths::audioDir()).removeRecursively();
        for (const QString& key : kKeys)
            Preferences::shared().remove(key);
        QFile::remove(autostartPath());
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    }

    // ---- Preferences and version bookkeeping ----

    void firstStartDefaults()
    {
        AudioCapture engine;
        Preferences& p = Preferences::shared();
        QVERIFY(engine.soundEnabled());
        QVERIFY(engine.autoPasteEnabled());
        QVERIFY(!engine.copyTranscriptionEnabled());
        QVERIFY(engine.analyticsEnabled());
        QVERIFY(!engine.launchAtLoginEnabled());
        QVERIFY(engine.autoOpenNoteEnabled());
        // The two settings differ at a first start: the analytics default is stored at once, while
        // the sound default is in effect without a key being written.
        QCOMPARE(p.value(QStringLiteral("analyticsEnabled")), QVariant(true));
        QVERIFY(!p.contains(QStringLiteral("soundEnabled")));
        QVERIFY(!QFile::exists(autostartPath()));
        QVERIFY(engine.history().isEmpty());
        engine.flushHistory();
        QVERIFY(!QFile::exists(historyPath())); // nothing to write until the first change
    }

    // The rows pin down two ways of reading. Settings that default to on accept a real boolean and
    // fall back to true for other types, so the text "NO" and the number 0.0 both read as true.
    // Settings that default to off convert what they find: "YES", "1" and 2.0 give true, "no"
    // gives false.
    void storedValuesAreRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("text under soundEnabled")
            << QStringLiteral("soundEnabled") << QVariant(QStringLiteral("NO")) << true;
        QTest::newRow("false under soundEnabled") << QStringLiteral("soundEnabled") << QVariant(false) << false;
        QTest::newRow("number under autoOpenNoteEnabled")
            << QStringLiteral("autoOpenNoteEnabled") << QVariant(0.0) << true;
        // A missing key makes the engine store true, but a key with a value of the wrong type is
        // left as it is, although the setting reads as true.
        QTest::newRow("text analyticsEnabled is not rewritten")
            << QStringLiteral("analyticsEnabled") << QVariant(QStringLiteral("0")) << true;
        QTest::newRow("copy: text YES") << QStringLiteral("copyTranscriptionEnabled") << QVariant(QStringLiteral("YES"))
                                        << true;
        QTest::newRow("copy: text no") << QStringLiteral("copyTranscriptionEnabled") << QVariant(QStringLiteral("no"))
                                       << false;
        QTest::newRow("copy: number 2") << QStringLiteral("copyTranscriptionEnabled") << QVariant(2.0) << true;
        QTest::newRow("login: text 1") << QStringLiteral("launchAtLoginEnabled") << QVariant(QStringLiteral("1"))
                                       << true;
    }
    void storedValuesAreRead()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        Preferences::shared().setValue(key, value);
        AudioCapture engine;
        // Works because the preference key and the Qt property share one name. An unknown property
        // name gives an invalid QVariant, whose toBool() is false, so a mismatch would go
        // unnoticed in rows that expect false.
        QCOMPARE(engine.property(key.toLatin1().constData()).toBool(), expected);
        QCOMPARE(Preferences::shared().value(key), value); // reading writes nothing
        QVERIFY(!QFile::exists(autostartPath())); // nor registers anything
    }

    void assignmentsWriteThrough()
    {
        AudioCapture engine;
        QSignalSpy spy(&engine, &AudioCapture::soundEnabledChanged);
        engine.setSoundEnabled(true); // also an unchanged value is written
        // Sound is on by default, so the signal fires here although the value stays the same.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(Preferences::shared().value(QStringLiteral("soundEnabled")), QVariant(true));
        engine.setCopyTranscriptionEnabled(true);
        QCOMPARE(Preferences::shared().value(QStringLiteral("copyTranscriptionEnabled")), QVariant(true));
    }

    void launchAtLoginRegistersAnAutostartEntry()
    {
        // The desktop's login item, written where the desktop reads it.
        const std::unique_ptr<PlatformServices> desktop = PlatformServices::create(PlatformServices::Kind::X11);
        // The engine gets a plain pointer, so the services are declared first: locals are
        // destroyed in reverse order and the services outlive the engine.
        AudioCapture engine({ .platform = desktop.get() });
        engine.setLaunchAtLoginEnabled(true);
        QCOMPARE(Preferences::shared().value(QStringLiteral("launchAtLoginEnabled")), QVariant(true));
        const QByteArray entry = TestFiles::read(autostartPath());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        // The quotes keep a program path with spaces together as one argument. The newlines on
        // both sides make the search match a whole line and not a part of a longer one.
        const QByteArray exec = "\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n";
        QVERIFY(entry.contains(exec));
        engine.setLaunchAtLoginEnabled(false);
        // Switching off deletes the entry but stores an explicit false instead of dropping the
        // preference key.
        QVERIFY(!QFile::exists(autostartPath()));
        QCOMPARE(Preferences::shared().value(QStringLiteral("launchAtLoginEnabled")), QVariant(false));
    }

    // ---- Notes operations ----

    void addAndMarkAsRead()
    {
        AudioCapture engine;
        QSignalSpy changes(&engine, &AudioCapture::historyChanged);
        const QUuid id = engine.addNote(QString());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(engine.history().size(), 1);
        const TranscriptionItem& added = engine.history().first();
        QCOMPARE(added.id, id);
        QCOMPARE(added.duration, QStringLiteral("—"));
        // addNote() stores the note as already read: the optional holds false, where a note from
        // the helper above has no mark at all.
        QCOMPARE(added.isUnread, std::optional<bool>(false));
        QVERIFY(!added.speedup);
        // The date comes from the clock, so the test checks that the text parses in the expected
        // format and not which minute it names.
        QVERIFY(QDateTime::fromString(added.date, QStringLiteral("dd.MM.yyyy, HH:mm")).isValid());
        QVERIFY(!engine.hasAudioFile(id));
        engine.flushHistory();
        QCOMPARE(stored(), engine.history());

        // A transcription's unread mark: the first call saves, the second changes nothing.
        QList<TranscriptionItem> items = engine.history().toList();
        items.prepend(note(QStringLiteral("новая"), true));
        engine.setHistory(items);
        const QUuid unread = items.first().id;
        engine.markAsRead(unread);
        QCOMPARE(engine.history().first().isUnread, std::optional<bool>(false));
        engine.flushHistory();
        QCOMPARE(stored(), engine.history());
        // With the file gone, a save by one of the next three calls would bring it back at the
        // flush. The calls cover a note already marked, a note that was never unread and an id
        // that is not in the history.
        QFile::remove(historyPath());
        changes.clear();
        engine.markAsRead(unread);
        engine.markAsRead(id);
        engine.markAsRead(QUuid::createUuid());
        engine.flushHistory();
        QCOMPARE(changes.count(), 0);
        QVERIFY(!QFile::exists(historyPath()));
    }

    // The existing text is trimmed at both ends and joined to the addition by the dashed
    // separator, so "  Текст \n\t " contributes just "Текст". If nothing is left after trimming,
    // the separator is dropped too. The addition goes in verbatim, which the trailing blank of
    // "ответ " makes visible.
    void appendText_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Текст") << QStringLiteral("Текст\n\n----------------\n\nответ ");
        QTest::newRow("trailing blanks") << QStringLiteral("  Текст \n\t ")
                                         << QStringLiteral("Текст\n\n----------------\n\nответ ");
        QTest::newRow("blank note") << QStringLiteral(" \n \n") << QStringLiteral("ответ ");
        QTest::newRow("empty note") << QString() << QStringLiteral("ответ ");
    }
    void appendText()
    {
        QFETCH(QString, existing);
        QFETCH(QString, expected);
        AudioCapture engine;
        TranscriptionItem item = note(existing, true);
        // Speedup and the unread mark both carry values, so comparing whole items below shows that
        // appending changes the text alone; in particular an unread note stays unread.
        item.speedup = 3.5;
        engine.setHistory({ item });
        engine.appendTextToNote(item.id, QStringLiteral("ответ "));
        TranscriptionItem after = item;
        after.text = expected;
        QCOMPARE(engine.history().first(), after);
        engine.flushHistory();
        QCOMPARE(stored().first(), after);
    }

    // A range is accepted when neither number is negative, its end is at most 4 and neither end
    // falls between units 1 and 2. Location 3 with length 2 ends at 5, and location 0 with length
    // 2 ends at 2, in the middle of the emoji; both are refused. A refused range leaves the text
    // whole: nothing is clamped to the nearest valid position.
    void replaceRange_data()
    {
        QTest::addColumn<qsizetype>("location");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("expected");
        // "A😀B": the emoji takes UTF-16 units 1 and 2; the text is 4 units long.
        const QString unchanged = QStringLiteral("A😀B");
        QTest::newRow("the emoji") << qsizetype(1) << qsizetype(2) << QStringLiteral("AxB");
        QTest::newRow("tail ending at the end") << qsizetype(3) << qsizetype(1) << QStringLiteral("A😀x");
        QTest::newRow("insert at the end") << qsizetype(4) << qsizetype(0) << QStringLiteral("A😀Bx");
        QTest::newRow("whole text") << qsizetype(0) << qsizetype(4) << QStringLiteral("x");
        QTest::newRow("one unit past the end") << qsizetype(3) << qsizetype(2) << unchanged;
        QTest::newRow("starts past the end") << qsizetype(5) << qsizetype(0) << unchanged;
        // QString::indexOf() returns -1 when it finds nothing, so the result of a failed search
        // can arrive here as the location.
        QTest::newRow("not found") << qsizetype(-1) << qsizetype(0) << unchanged;
        QTest::newRow("negative length") << qsizetype(1) << qsizetype(-1) << unchanged;
        QTest::newRow("starts inside the emoji") << qsizetype(2) << qsizetype(1) << unchanged;
        QTest::newRow("ends inside the emoji") << qsizetype(0) << qsizetype(2) << unchanged;
    }
    void replaceRange()
    {
        QFETCH(qsizetype, location);
        QFETCH(qsizetype, length);
        QFETCH(QString, expected);
        AudioCapture engine;
        const TranscriptionItem item = note(QStringLiteral("A😀B"));
        engine.setHistory({ item });
        // Attached after setHistory(), so that filling the history does not count as a change.
        QSignalSpy changes(&engine, &AudioCapture::historyChanged);
        engine.replaceRangeInNote(item.id, location, length, QStringLiteral("x"));
        QCOMPARE(engine.history().first().text, expected);
        // A row marks a refusal by expecting the original text, and the signal count is derived
        // from that: none for a refused range, one for an edit.
        QCOMPARE(changes.count(), expected == item.text ? 0 : 1);
    }

    void replaceTextDeleteAndClear()
    {
        AudioCapture engine;
        QTemporaryDir source;
        const QString wav = source.filePath(QStringLiteral("a.wav"));
        TestFiles::write(wav, "RIFF");
        const QList<TranscriptionItem> items { note(QStringLiteral("один")), note(QStringLiteral("два")),
            note(QStringLiteral("три")) };
        // Audio and timings are saved before the history contains these notes: the files are found
        // by the note's id alone and do not need the note to exist yet.
        for (const auto& item : items) {
            engine.saveAudioForNote(item.id, wav);
            engine.saveTimingsForNote(item.id, { { QStringLiteral("w"), 0, 1 } }, 1);
        }
        engine.setHistory(items);
        QSignalSpy changes(&engine, &AudioCapture::historyChanged);

        engine.replaceNoteText(items[1].id, QString());
        QCOMPARE(engine.history().at(1).text, QString());
        QVERIFY(engine.hasAudioFile(items[1].id)); // text changes leave the files alone

        // Three notes give the valid indexes 0 to 2. Both calls fall outside and are ignored
        // without a signal, so the count stays at the one change made by replaceNoteText().
        engine.deleteItem(3);
        engine.deleteItem(-1);
        QCOMPARE(changes.count(), 1);
        engine.deleteItem(0);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(engine.history().size(), 2);
        // The files go once the history without the note is written.
        engine.flushHistory();
        QCOMPARE(stored(), engine.history());
        QVERIFY(!engine.hasAudioFile(items[0].id));
        QVERIFY(!QFile::exists(*engine.timingsFileURL(items[0].id)));
        QVERIFY(engine.hasAudioFile(items[1].id));

        engine.clearAllHistory();
        QCOMPARE(changes.count(), 3);
        engine.flushHistory();
        // Clearing leaves a file with an empty array and does not delete it. The audio directory
        // ends up empty although two of the notes still had their files until now.
        QCOMPARE(TestFiles::read(historyPath()), QByteArray("[]"));
        QVERIFY(QDir(Paths::audioDir()).isEmpty());
    }

    // The store alone, as the transcription files a finished run's note: the note's pending files take
    // their own names before the history that names them is saved, and a store built afterwards reads
    // the note back with its audio.
    void storeAloneFilesANoteWithItsFiles()
    {
        TranscriptionItem filed = note(QStringLiteral("готово"), true);
        const QString audio = *NoteFiles::audioPath(filed.id);
        const QString timings = *NoteFiles::timingsPath(filed.id);
        QVERIFY(QDir().mkpath(QFileInfo(audio).absolutePath()));
        TestFiles::write(NoteFiles::pendingPath(audio), "RIFF");
        TestFiles::write(NoteFiles::pendingPath(timings), "{}");
        {
            NotesStore store(FilePanels::none());
            // An older note is there first, so the checks below also show that fileNote() puts the
            // new one at the front.
            store.addNote(QStringLiteral("раньше"));
            QSignalSpy committed(&store, &NotesStore::historyCommitted);
            store.fileNote(filed);
            // The signal has already fired when fileNote() returns, with no flush and no turn of
            // the event loop in between.
            QCOMPARE(committed.count(), 1);
            QCOMPARE(store.history().size(), 2);
            QCOMPARE(store.history().first(), filed);
            QVERIFY(store.hasAudioFile(filed.id));
            QVERIFY(QFile::exists(timings));
            QVERIFY(!QFile::exists(NoteFiles::pendingPath(audio)));
            QVERIFY(!QFile::exists(NoteFiles::pendingPath(timings)));
        }
        // The first store was destroyed at the end of the block above, so what this one reports
        // comes from disk.
        NotesStore again(FilePanels::none());
        again.waitForLoad();
        QCOMPARE(again.history().size(), 2);
        QCOMPARE(again.history().first(), filed);
        QVERIFY(again.hasAudioFile(filed.id));
    }

    // ---- Loading ----

    void loadReformatsLongUnstructuredTexts()
    {
        // Characters, not UTF-16 units, are counted: "ё" with a combining accent is one character in two units.
        const QString sentences = QStringLiteral("Это предложение. ").repeated(7);
        // The sentence has 17 units, and 7 times 17 is 119. The limit is 120 characters: long121
        // is one past it and gets blank lines, while long120 stays as it is. Counting units would
        // give 121 for long120 and reformat it by mistake.
        QCOMPARE(sentences.size(), 119);
        const QString long121 = sentences + QStringLiteral(u"ё\u0301ж"); // 122 units, 121 characters
        const QString long120 = sentences + QStringLiteral(u"ё\u0301"); // 121 units, 120 characters
        // Longer than the limit, but the blank line already gives it paragraphs, so the load
        // leaves it alone.
        const QString withBlankLine = long121 + QStringLiteral("\n\nЕщё.");

        const QList<TranscriptionItem> items { note(long121), note(long120), note(withBlankLine) };
        TestFiles::write(historyPath(), historyToJson(items));
        AudioCapture engine;
        // Read on the writer queue and published from the event loop: the window shows meanwhile.
        QVERIFY(engine.notes().isLoadingHistory());
        QVERIFY(engine.history().isEmpty());
        // Attaching the spy after construction cannot miss the signal: publishing needs the event
        // loop, which first runs inside wait().
        QSignalSpy loaded(&engine.notes(), &NotesStore::isLoadingHistoryChanged);
        QVERIFY(loaded.wait());
        QVERIFY(!engine.notes().isLoadingHistory());
        QVERIFY(engine.history().at(0).text.contains(QStringLiteral("\n\n")));
        QCOMPARE(engine.history().at(1).text, long120);
        QCOMPARE(engine.history().at(2).text, withBlankLine);
        // No edit was made in this test, so the match on disk shows that the load itself queues a
        // save when it has reformatted a note.
        engine.flushHistory();
        QCOMPARE(stored(), engine.history());
    }

    void loadLeavesAGoodFileAlone()
    {
        QFile::copy(QStringLiteral(BRIMVEL_TEST_FIXTURES "/history/history.json"), historyPath());
        // QFile::copy() takes the permissions of the source along, so a read-only fixture would
        // otherwise give a read-only history.
        QFile::setPermissions(historyPath(), QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = TestFiles::read(historyPath());
        AudioCapture engine;
        engine.notes().waitForLoad();
        QCOMPARE(engine.history().size(), 3);
        engine.flushHistory();
        QCOMPARE(TestFiles::read(historyPath()), before);
        // Written back without the optional keys it never had.
        engine.replaceNoteText(engine.history().at(2).id, QStringLiteral("Старая заметка"));
        engine.flushHistory();
        QCOMPARE(TestFiles::read(historyPath()), before);
    }

    // Long dictation without punctuation passes through the formatter unchanged at every start: the load
    // replaces no note and leaves the file alone (same bytes, same file, same time stamp).
    void loadOfUnchangedNotesWritesNothing()
    {
        QList<TranscriptionItem> items;
        // The phrase has 32 characters; eight of them with 7 blanks between make 263. That is over
        // the limit of 120, so the formatter does get these notes, but it finds no sentence end to
        // break at.
        for (int i = 0; i < 300; ++i)
            items.append(note(QStringList(8, QStringLiteral("ну вот мы и пришли домой наконец")).join(u' ')));
        TestFiles::write(historyPath(), historyToJson(items));
        struct stat before { };
        QCOMPARE(::stat(QFile::encodeName(historyPath()).constData(), &before), 0);
        const QByteArray bytes = TestFiles::read(historyPath());
        {
            AudioCapture engine;
            // The flush also completes the load: the history compared next is whole although
            // nothing waited for it explicitly.
            engine.flushHistory();
            QCOMPARE(engine.history(), items);
            // Unchanged notes keep the text that was decoded, at a byte a letter.
            QVERIFY(engine.history().at(0).text.isCompact());
            // For 263 letters this allows 264 bytes, where UTF-16 would take 526. A load that put
            // the formatter's result back in place of an equal text would lose the compact form.
            QVERIFY(engine.history().at(0).text.heldBytes() <= engine.history().at(0).text.size() + 1);
        }
        struct stat after { };
        QCOMPARE(::stat(QFile::encodeName(historyPath()).constData(), &after), 0);
        QCOMPARE(TestFiles::read(historyPath()), bytes);
        // Equal bytes alone would not reveal a rewrite. QSaveFile writes a new file and renames it
        // over the old one, which changes the inode, and a write in place would move the time
        // stamp.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }

    // A change made while the stored notes are still being read waits for them: it is applied to them,
    // and neither is lost.
    void changeDuringTheLoadKeepsTheStoredNotes()
    {
        const QList<TranscriptionItem> items { note(QStringLiteral("первая")), note(QStringLiteral("вторая")) };
        TestFiles::write(historyPath(), historyToJson(items));
        AudioCapture engine;
        const QUuid id = engine.addNote(QStringLiteral("новая"));
        // The event loop has not run since construction, so it is addNote() that completed the
        // load before it inserted the note.
        QVERIFY(!engine.notes().isLoadingHistory());
        QCOMPARE(engine.history().size(), 3);
        QCOMPARE(engine.history().first().id, id);
        engine.replaceNoteText(items[1].id, QStringLiteral("правка"));
        // The new note took index 0 and moved the two stored ones to 1 and 2.
        QCOMPARE(engine.notes().indexOf(items[1].id), 2);
        engine.flushHistory();
        QCOMPARE(stored().size(), 3);
        QCOMPARE(stored().at(2).text, QStringLiteral("правка"));
    }

    void migrationFromThePreference()
    {
        const QList<TranscriptionItem> items { note(QStringLiteral("из настроек")) };
        // init() has removed history.json, so the preference is the one source of notes for this
        // engine.
        Preferences::shared().setValue(QStringLiteral("transcription_history"), historyToJson(items));
        {
            AudioCapture engine;
            engine.notes().waitForLoad();
            QCOMPARE(engine.history(), items);
            engine.flushHistory();
            QCOMPARE(stored(), items);
            // Once the notes are in the file the key is dropped, so the old copy cannot come back
            // at a later start.
            QVERIFY(!Preferences::shared().contains(QStringLiteral("transcription_history")));
        }
        // A preference that does not decode stays, and is ignored.
        QFile::remove(historyPath());
        Preferences::shared().setValue(QStringLiteral("transcription_history"), QByteArray("[{]"));
        AudioCapture engine;
        engine.flushHistory();
        QVERIFY(engine.history().isEmpty());
        QVERIFY(Preferences::shared().contains(QStringLiteral("transcription_history")));
        // Nothing was loaded and nothing changed, so the flush has nothing to write and creates no
        // file.
        QVERIFY(!QFile::exists(historyPath()));
    }

    void unreadableFileIsSetAsideBeforeTheNextSave_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The first entry is complete, yet one entry without a required key makes the whole array
        // unreadable. The good note is not picked out; it survives in the copy that is set aside.
        QTest::newRow("one note without duration")
            << QByteArray("[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"text\":\"важное\","
                          "\"duration\":\"1 сек\"},"
                          "{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5C\",\"date\":\"d\",\"text\":\"тоже\"}]");
        QTest::newRow("cut short") << QByteArray(
            "[{\"id\":\"6F1C2B1E-3A4D-4E5F-8A9B-0C1D2E3F4A5B\",\"date\":\"d\",\"te");
    }
    void unreadableFileIsSetAsideBeforeTheNextSave()
    {
        QFETCH(QByteArray, content);
        TestFiles::write(historyPath(), content);
        AudioCapture engine;
        QVERIFY(engine.history().isEmpty());
        engine.flushHistory();
        QCOMPARE(TestFiles::read(historyPath()), content); // loading alone touches nothing
        QVERIFY(asideFiles().isEmpty());

        // The first save after the load is what sets the file aside. Starting and quitting without
        // a change therefore leaves an unreadable file under its own name.
        const QUuid id = engine.addNote(QStringLiteral("новая"));
        engine.flushHistory();
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored().first().id, id);
        const QStringList aside = asideFiles();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TestFiles::read(Paths::dataFile(aside.first())), content);

        // Later saves overwrite only our own file.
        engine.replaceNoteText(id, QStringLiteral("правка"));
        engine.flushHistory();
        QCOMPARE(asideFiles().size(), 1);
        QCOMPARE(stored().first().text, QStringLiteral("правка"));
    }

    // What a kill between the write of a history without a deleted note and the removal of its files leaves:
    // the files go at the next load, but only when the stored notes are known, and never a file of a note
    // being saved (newer than the load) or one not yet filed.
    void filesOfNoNoteGoAfterTheLoad_data()
    {
        QTest::addColumn<QByteArray>("history"); // "%1": the stored note's id
        QTest::addColumn<bool>("setAside"); // an unreadable history was set aside earlier
        QTest::addColumn<bool>("removed");
        const QByteArray one = "[{\"id\":\"%1\",\"date\":\"d\",\"text\":\"есть\",\"duration\":\"1 сек\"}]";
        QTest::newRow("readable history") << one << false << true;
        QTest::newRow("unreadable history") << QByteArray("[{\"id\":\"%1\",\"te") << false << false;
        // The history itself decodes here, but the earlier copy may name notes that it lacks.
        // Their audio could still be wanted, so no file is removed while such a copy exists.
        QTest::newRow("a history set aside") << one << true << false;
    }
    void filesOfNoNoteGoAfterTheLoad()
    {
        QFETCH(QByteArray, history);
        QFETCH(bool, setAside);
        QFETCH(bool, removed);
        const QUuid stored = QUuid::createUuid();
        TestFiles::write(historyPath(), QString::fromUtf8(history).arg(UuidText::toText(stored)).toUtf8());
        if (setAside)
            TestFiles::write(historyPath() + QStringLiteral(".unreadable-20260101T000000Z"), "[{");
        QVERIFY(QDir().mkpath(Paths::audioDir()));
        // A minute back makes these files clearly older than the load, and an hour ahead below
        // keeps the other one newer however slowly the test runs.
        const QDateTime earlier = QDateTime::currentDateTime().addSecs(-60);
        // The time is set after the content because writing updates it, and setFileTime() needs
        // the file to be open.
        auto make = [&](const QString& path, const QDateTime& changed) {
            TestFiles::write(path, "RIFF");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
        };
        const QString keptAudio = *NoteFiles::audioPath(stored);
        const QString keptTimings = *NoteFiles::timingsPath(stored);
        const QUuid deleted = QUuid::createUuid();
        const QStringList orphans { *NoteFiles::audioPath(deleted), *NoteFiles::timingsPath(deleted) };
        const QUuid saving = QUuid::createUuid();
        // This id is in no history either and the file gets the old date, so its pending name is
        // the one thing that keeps it.
        const QString pending = NoteFiles::pendingPath(*NoteFiles::audioPath(QUuid::createUuid()));
        for (const QString& path : QStringList { keptAudio, keptTimings, orphans.at(0), orphans.at(1), pending })
            make(path, earlier);
        make(*NoteFiles::audioPath(saving), QDateTime::currentDateTime().addSecs(3600));

        NotesStore store(FilePanels::none());
        // Orphans are removed as part of the load, so their absence can be checked as soon as this
        // returns.
        store.waitForLoad();
        for (const QString& path : { keptAudio, keptTimings, pending, *NoteFiles::audioPath(saving) })
            QVERIFY2(QFile::exists(path), qPrintable(path));
        for (const QString& path : orphans)
            QCOMPARE(QFile::exists(path), !removed);
    }

    // A full disk (the kernel refuses to grow files past a limit): "history.json" keeps its bytes, the notes
    // stay in memory, each run of failures is logged once, a deleted note keeps its files while the stored
    // history still names it, and the notes are written once there is space: at once at quit, or by the
    // retry without any further change.
    void fullDiskKeepsTheHistory()
    {
        AudioCapture engine;
        QTemporaryDir source;
        const QString wav = source.filePath(QStringLiteral("a.wav"));
        TestFiles::write(wav, "RIFF");
        const QList<TranscriptionItem> items { note(QStringLiteral("один")), note(QStringLiteral("два")) };
        for (const auto& item : items) {
            engine.saveAudioForNote(item.id, wav);
            engine.saveTimingsForNote(item.id, { { QStringLiteral("w"), 0, 1 } }, 1);
        }
        engine.setHistory(items);
        engine.flushHistory();
        const QByteArray before = TestFiles::read(historyPath());
        const auto failuresLogged = [] {
            // Delivers events already posted to this thread before counting, so that an entry
            // arriving through a queued call is not missed.
            QCoreApplication::sendPostedEvents();
            const QList<LogEntry> entries = AppLogger::shared().entries();
            return std::count_if(entries.begin(), entries.end(), [](const LogEntry& e) {
                return e.level == LogLevel::Error && e.source == QStringLiteral("History")
                    && e.message == QStringLiteral("Не удалось сохранить историю");
            });
        };
        // The log is shared by the whole process and init() does not clear it, so the checks below
        // compare against this starting count.
        const auto loggedBefore = failuresLogged();

        {
            // Far less than QSaveFile's buffer: the flush inside its commit() is what fails.
            FileSizeLimit full { rlim_t(before.size() + 16) };
            // Forty times 14 characters is 560, far over the 16 spare bytes. The history stays too
            // large even after "два" is deleted, so both flushes fail.
            const QUuid added = engine.addNote(QStringLiteral("новая заметка ").repeated(40));
            engine.flushHistory();
            QCOMPARE(TestFiles::read(historyPath()), before);
            // The added note is at index 0, which puts "один" at 1 and "два" at 2.
            engine.deleteItem(2); // "два"
            engine.flushHistory();
            QCOMPARE(TestFiles::read(historyPath()), before);
            QCOMPARE(engine.history().size(), 2);
            QCOMPARE(engine.history().first().id, added);
            QVERIFY(engine.hasAudioFile(items[1].id));
            QVERIFY(QFile::exists(*engine.timingsFileURL(items[1].id)));
            // Two flushes failed without a success between them, which makes one run of failures
            // and one log entry.
            QCOMPARE(failuresLogged(), loggedBefore + 1);
        }
        // Space is back; quitting writes what is pending without waiting for the retry.
        engine.flushHistory();
        QCOMPARE(stored(), engine.history());
        QVERIFY(!engine.hasAudioFile(items[1].id));
        QVERIFY(!QFile::exists(*engine.timingsFileURL(items[1].id)));
        QVERIFY(engine.hasAudioFile(items[0].id));

        const QByteArray second = TestFiles::read(historyPath());
        {
            // The limit equals the present size, so a text longer than "один" is enough to make
            // the save fail.
            FileSizeLimit full { rlim_t(second.size()) };
            engine.replaceNoteText(items[0].id, QStringLiteral("правка длиннее прежнего текста"));
            engine.flushHistory();
            QCOMPARE(TestFiles::read(historyPath()), second);
            QCOMPARE(failuresLogged(), loggedBefore + 2); // a new run of failures
        }
        // Polling runs the event loop, which lets the retry fire; the test itself neither flushes
        // nor changes anything here. The unchanged log count below shows that no further failure
        // was reported on the way.
        QTRY_COMPARE_WITH_TIMEOUT(stored(), engine.history(), 10000);
        QCOMPARE(failuresLogged(), loggedBefore + 2);
    }

    void savesKeepTheirOrder()
    {
        AudioCapture engine;
        const QUuid id = engine.addNote(QStringLiteral("0"));
        // If an older snapshot were written after a newer one, the file would end with a smaller
        // number than 200.
        for (int i = 1; i <= 200; ++i)
            engine.replaceNoteText(id, QString::number(i));
        engine.flushHistory();
        QCOMPARE(stored().first().text, QStringLiteral("200"));
        // The last change is written when the engine goes away, without an explicit flush.
        {
            // The edit comes before this engine has published its load, so the load is completed
            // first and the id is found. The outer engine is still alive but was flushed, so it
            // has no pending save that could overwrite this one.
            AudioCapture other;
            other.replaceNoteText(id, QStringLiteral("последняя"));
        }
        QCOMPARE(stored().first().text, QStringLiteral("последняя"));
    }
};

// Creates a QCoreApplication without a GUI, so the tests need no display but still have the event
// loop that loading and the save retry rely on. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstNotesStore)
#include "tst_notes_store.moc"
