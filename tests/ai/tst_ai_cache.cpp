/*
 * Exercises AICache, a store of AI answers kept in a JSON file, and the scope keys that form part
 * of its lookup key. The tests drive a cache through store, lookup and invalidate, or hand it a
 * prepared file, and then compare its entries in memory with the bytes on disk. Writes may still
 * be under way when a call returns, so waitForWrites has to come before the file is read. All
 * tests use the same file in the data directory, so init clears it before each of them.
 */
#include "ai/AICache.h"
#include "ai/AIScope.h"
#include "common/Json.h"
#include "common/Paths.h"
#include "common/UuidText.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString cachePath()
{
    return Paths::dataFile(QStringLiteral("ai_cache.json"));
}

// Puts n, padded with zeros to twelve decimal digits, into the last group of the UUID: note(1)
// ends in 000000000001. loading() reads the number back from those twelve characters.
QUuid note(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Builds one file row by hand, so that rows the cache itself might not write can be loaded. The
// scope is raw JSON, which lets a test pass null, a number or a quoted text; a default-constructed
// QByteArray leaves the member out altogether.
QByteArray row(const QString& noteID, const QString& templateID, const QByteArray& scope, const QString& text,
    const QString& result, double date = 100)
{
    Json::ObjectWriter w;
    w.add(QStringLiteral("noteID"), noteID).add(QStringLiteral("templateID"), templateID);
    if (!scope.isNull())
        w.addRaw(QStringLiteral("scopeID"), scope);
    w.add(QStringLiteral("sourceText"), text).add(QStringLiteral("result"), result).add(QStringLiteral("date"), date);
    return w.bytes();
}

// Returns bare file names, so a caller has to pass them through Paths::dataFile before reading.
QStringList asideFiles()
{
    return QDir(Paths::dataDir()).entryList({ QStringLiteral("ai_cache.json.unreadable-*") }, QDir::Files);
}

} // namespace

class TstAICache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The trailing star in the
    // pattern also catches the set-aside copies, which would otherwise spoil the counts made with
    // asideFiles().
    void init()
    {
        QDir dir(Paths::dataDir());
        for (const QString& f : dir.entryList({ QStringLiteral("ai_cache.json*") }, QDir::Files))
            QVERIFY(dir.remove(f));
    }

    void scopeKeys()
    {
        QCOMPARE(AIScope::wholeNote().cacheKey(), QString());
        // The second number is a length, not an end position: 45 is smaller than the start 120.
        QCOMPARE(AIScope::selection(120, 45, QStringLiteral("x")).cacheKey(), QStringLiteral("sel_120_45"));
        const QString text = QStringLiteral("весь текст");
        // A selection of the whole text, here ten characters, keeps a key of its own and does not
        // fall back to the empty key of a whole note.
        QCOMPARE(AIScope::selection(0, text.size(), text).cacheKey(), QStringLiteral("sel_0_10"));
        // The full text is part of equality, not of the key.
        QVERIFY(AIScope::selection(1, 2, QStringLiteral("a")) != AIScope::selection(1, 2, QStringLiteral("b")));
        QVERIFY(AIScope::wholeNote() == AIScope::wholeNote());
    }

    void lookupNeedsTheSameText()
    {
        AICache cache;
        const AICache::Key whole { note(1), QStringLiteral("summary"), QString() };
        cache.store(whole, QStringLiteral("Ёжик"), QStringLiteral("ответ"));
        QCOMPARE(cache.lookup(whole, QStringLiteral("Ёжик")), QStringLiteral("ответ"));
        // The same text in decomposed form is the same text.
        QCOMPARE(cache.lookup(whole, QStringLiteral("Е\u0308жик")), QStringLiteral("ответ"));
        // Dropping the diaeresis altogether gives a different text, so normalization must not go
        // as far as ignoring accents.
        QCOMPARE(cache.lookup(whole, QStringLiteral("Ежик")), std::nullopt);
        QCOMPARE(
            cache.lookup({ note(1), QStringLiteral("summary"), QStringLiteral("sel_0_4") }, QStringLiteral("Ёжик")),
            std::nullopt);
        QCOMPARE(cache.lookup({ note(2), QStringLiteral("summary"), QString() }, QStringLiteral("Ёжик")), std::nullopt);

        // A new answer for an edited note replaces the old one under the same key.
        cache.store(whole, QStringLiteral("Ёжик!"), QStringLiteral("новый"));
        // The source text is checked at lookup but is not part of the key, so the second store
        // overwrites the entry and the count stays at one.
        QCOMPARE(cache.entries().size(), size_t(1));
        QCOMPARE(cache.lookup(whole, QStringLiteral("Ёжик")), std::nullopt);
        QCOMPARE(cache.lookup(whole, QStringLiteral("Ёжик!")), QStringLiteral("новый"));
    }

    void capOfSixtyDropsTheOldestStored()
    {
        AICache cache;
        for (int i = 0; i < AICache::limit; ++i)
            cache.store({ note(i), QStringLiteral("t"), QString() }, QStringLiteral("s"), QString::number(i));
        // Being looked up often does not keep an entry: storing time decides.
        QVERIFY(cache.lookup({ note(0), QStringLiteral("t"), QString() }, QStringLiteral("s")));
        // The same note with another scope is a separate key, so this is one entry over the limit,
        // and the whole-note answer of note 0, stored first, has to go.
        cache.store(
            { note(0), QStringLiteral("t"), QStringLiteral("sel_1_1") }, QStringLiteral("s"), QStringLiteral("new"));
        QCOMPARE(cache.entries().size(), size_t(AICache::limit));
        QCOMPARE(cache.lookup({ note(0), QStringLiteral("t"), QString() }, QStringLiteral("s")), std::nullopt);
        QCOMPARE(cache.lookup({ note(1), QStringLiteral("t"), QString() }, QStringLiteral("s")), QStringLiteral("1"));

        cache.waitForWrites();
        // The second cache knows only what is in the file, so equal entries show that nothing is
        // lost on the way to disk and back. Without the wait above it could read an older state.
        AICache reloaded;
        QCOMPARE(reloaded.entries(), cache.entries());
        QVERIFY(TestFiles::read(cachePath()).contains("\"noteID\":\"00000000-0000-0000-0000-000000000001\""));
    }

    void invalidation()
    {
        AICache cache;
        for (const QString& t : { QStringLiteral("summary"), QStringLiteral("title") }) {
            cache.store({ note(1), t, QString() }, QStringLiteral("a"), QStringLiteral("r"));
            cache.store({ note(2), t, QStringLiteral("sel_0_1") }, QStringLiteral("a"), QStringLiteral("r"));
        }
        cache.waitForWrites();
        const QByteArray before = TestFiles::read(cachePath());
        // No entry has this template, so the file must keep exactly the same bytes.
        cache.invalidate(QStringLiteral("polish"));
        cache.waitForWrites();
        QCOMPARE(TestFiles::read(cachePath()), before);
        cache.invalidate(QStringLiteral("summary"));
        // Of the four entries the two for "summary" go, whichever note or scope they belong to.
        QCOMPARE(cache.entries().size(), size_t(2));
        for (const auto& [key, entry] : cache.entries())
            QCOMPARE(key.templateID, QStringLiteral("title"));
        cache.waitForWrites();
        QVERIFY(!TestFiles::read(cachePath()).contains("summary"));
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected"); // note number:template:scope=result, in order
        // Tells whether the first later write has to keep the loaded file under another name.
        QTest::addColumn<bool>("setAside");
        const QString n1 = UuidText::toText(note(1));
        QTest::newRow("scope missing or null") << "[" + row(n1, "a", QByteArray(), "s", "r1") + ","
                + row(n1, "b", "null", "s", "r2") + "," + row(n1.toLower(), "c", "\"sel_2_3\"", "s", "r3") + "]"
                                               << QStringList({ "1:a:=r1", "1:b:=r2", "1:c:sel_2_3=r3" }) << false;
        QTest::newRow("later row wins") << "[" + row(n1, "a", "\"\"", "s", "old") + ","
                + row(n1, "a", "\"\"", "s", "new") + "]"
                                        << QStringList({ "1:a:=new" }) << false;
        // A malformed id costs only its own row, while a member of the wrong JSON type, as in the
        // next case, rejects the whole file.
        QTest::newRow("bad note id skipped")
            << "[" + row("not-a-uuid", "a", "\"\"", "s", "x") + "," + row(n1, "b", "\"\"", "s", "y") + "]"
            << QStringList({ "1:b:=y" }) << false;
        QTest::newRow("wrong type spoils the file") << "[" + row(n1, "a", "5", "s", "x") + "]" << QStringList() << true;
        QTest::newRow("not JSON") << QByteArray("{oops") << QStringList() << true;

        // The limit counts rows read, not rows accepted. The bad first row uses up one place, so
        // with a limit of 60 only notes 1 to 59 are loaded.
        QByteArray many = "[" + row("bad", "t", "\"\"", "s", "skipped");
        for (int i = 1; i < 100; ++i)
            many += "," + row(UuidText::toText(note(i)), "t", "\"\"", "s", QString::number(i));
        many += "]";
        QStringList first;
        for (int i = 1; i < AICache::limit; ++i)
            first << QStringLiteral("%1:t:=%1").arg(i);
        QTest::newRow("first sixty rows only") << many << first << false;

        // Well formed, but larger than any real cache: not read at all.
        const QString huge(int(AICache::maxFileBytes / 2 + 1), u'ж');
        QTest::newRow("too large") << "[" + row(n1, "a", "\"\"", huge, "r") + "]" << QStringList() << true;
    }

    void loading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(bool, setAside);
        TestFiles::write(cachePath(), file);
        AICache cache;
        QStringList actual;
        for (const auto& [key, entry] : cache.entries()) {
            // The three texts go into one arg call, so a percent sign in one of them could not be
            // taken for a placeholder.
            actual << QStringLiteral("%1:%2:%3=%4")
                          .arg(UuidText::toText(key.noteID).right(12).toInt())
                          .arg(key.templateID, key.scopeID, entry.result);
        }
        QCOMPARE(actual, expected);
        // Loading alone writes nothing, and an unreadable file stays where it is.
        cache.waitForWrites();
        QCOMPARE(asideFiles().size(), 0);
        QCOMPARE(TestFiles::read(cachePath()), file);

        // The rows left out are gone at the next write; an unreadable file is kept under another name first.
        cache.store({ note(500), QStringLiteral("t"), QString() }, QStringLiteral("s"), QStringLiteral("r"));
        cache.waitForWrites();
        QCOMPARE(Json::parseArray(TestFiles::read(cachePath()))->size(), qsizetype(cache.entries().size()));
        const QStringList aside = asideFiles();
        QCOMPARE(aside.size(), setAside ? 1 : 0);
        if (setAside)
            QCOMPARE(TestFiles::read(Paths::dataFile(aside.first())), file);
    }

    // An unreadable file is set aside by the first write over it, an invalidation too, and only then.
    void unreadableFileWaitsForAWrite()
    {
        const QByteArray file("{oops");
        TestFiles::write(cachePath(), file);
        AICache cache;
        // Nothing matches, so this does not count as a write and the unreadable file must stay in
        // place.
        cache.invalidate(QStringLiteral("nothing stored"));
        cache.waitForWrites();
        QCOMPARE(TestFiles::read(cachePath()), file);
        QVERIFY(asideFiles().isEmpty());

        cache.store({ note(1), QStringLiteral("t"), QString() }, QStringLiteral("s"), QStringLiteral("r"));
        // Removing the last entry leaves an empty array in the file rather than no file. Both
        // changes together may set aside only one copy, because after the first write the file is
        // the cache's own.
        cache.invalidate(QStringLiteral("t"));
        cache.waitForWrites();
        QCOMPARE(TestFiles::read(cachePath()), QByteArray("[]"));
        QCOMPARE(asideFiles().size(), 1);
        QCOMPARE(TestFiles::read(Paths::dataFile(asideFiles().first())), file);
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here for the test to link.
QTEST_GUILESS_MAIN(TstAICache)
#include "tst_ai_cache.moc"
