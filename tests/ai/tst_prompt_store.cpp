/*
 * Exercises the AI prompt templates: the shipped set, their JSON form, the pair of chat messages
 * built from one, and the store that ties the list to prompts.json and to the cache of AI answers.
 * The data-driven loading slot hands a whole file to a fresh store and compares the ids, the file
 * afterwards and the copy set aside. The long slot after it edits one store step by step, so its
 * later checks rest on the earlier ones. The store's writes may finish later than the call that
 * caused them, hence waitForWrites before a file is read.
 */
#include "ai/AICache.h"
#include "ai/AIPromptDefaults.h"
#include "ai/PromptStore.h"
#include "common/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace {

QString promptsPath()
{
    return Paths::dataFile(QStringLiteral("prompts.json"));
}

QStringList idsOf(const QList<AIPromptTemplate>& templates)
{
    QStringList ids;
    for (const auto& t : templates)
        ids << t.id;
    return ids;
}

// A file that could not be read is kept beside prompts.json under this prefix. The rest of the
// name varies, so it is found by pattern.
QStringList setAsideFiles()
{
    return QDir(Paths::dataDir()).entryList({ QStringLiteral("prompts.json.unreadable-*") }, QDir::Files);
}

// Gives the JSON object of one user template without list brackets, so callers join several with
// commas and add the brackets themselves. The title follows from the id: custom("u1") has the
// title "T u1".
QByteArray custom(const QString& id, bool isProtected = false)
{
    return AIPromptTemplate { id, QStringLiteral("T ") + id, QStringLiteral("doc"), QStringLiteral("S"), isProtected,
        true, 12.5 }
        .toJson();
}

// The order counts, since it is compared as a list. polish comes first, and changes() relies on
// that when it takes templates().first() for it.
const QStringList kBuiltinOrder { "polish", "fixGrammar", "businessTone", "rewrite", "summary", "actionItems",
    "minutes", "title", "translate" };

} // namespace

class TstPromptStore : public QObject {
    Q_OBJECT

    AICache m_cache;

    AICache::Key key(const QString& templateID, const QString& scope = QString()) const
    {
        return AICache::Key { QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555")), templateID,
            scope };
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so all of them start with no prompts file.
    // The trailing * also matches the copies set aside, which loading() counts.
    void init()
    {
        QDir dir(Paths::dataDir());
        for (const QString& f : dir.entryList({ QStringLiteral("prompts.json*") }, QDir::Files))
            QVERIFY(dir.remove(f));
    }

    void builtins()
    {
        const auto& defaults = AIPromptDefaults::defaults();
        QCOMPARE(idsOf(defaults), kBuiltinOrder);
        QCOMPARE(AIPromptDefaults::builtinIDs(), QSet<QString>(kBuiltinOrder.begin(), kBuiltinOrder.end()));
        for (const auto& t : defaults) {
            // polish alone is protected among the shipped templates, and none of them counts as
            // custom.
            QCOMPARE(t.isProtected, t.id == u"polish");
            QVERIFY(!t.isCustom);
        }
        QCOMPARE(AIPromptDefaults::templateWithID(QStringLiteral("translate"))->system,
            QStringLiteral("Ты — переводчик. Расшифровка сделана голосовой моделью и может содержать ошибки "
                           "распознавания — исправляй очевидные опечатки по контексту. Отвечай без вводных фраз и без "
                           "воды, только результат. Переведи текст на английский язык, сохраняя смысл, структуру и "
                           "термины. Верни только перевод."));
        QCOMPARE(
            AIPromptDefaults::templateWithID(QStringLiteral("summary"))->title, QStringLiteral("Саммари и тезисы"));
        QCOMPARE(AIPromptDefaults::templateWithID(QStringLiteral("nope")), std::nullopt);
    }

    void messages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("user");
        // The transcript is trimmed at both ends and framed by lines of three quotes: "  \n привет
        // \t\n" leaves привет alone on its line. An empty or blank text still gets the whole
        // frame, with an empty line inside it.
        QTest::newRow("trimmed") << "  \n привет \t\n"
                                 << "Текст расшифровки:\n\n\"\"\"\nпривет\n\"\"\"\n\nВыполни задание.";
        QTest::newRow("empty") << ""
                               << "Текст расшифровки:\n\n\"\"\"\n\n\"\"\"\n\nВыполни задание.";
        QTest::newRow("only blanks") << " \n "
                                     << "Текст расшифровки:\n\n\"\"\"\n\n\"\"\"\n\nВыполни задание.";
        QTest::newRow("fences inside") << "a \"\"\" b"
                                       << "Текст расшифровки:\n\n\"\"\"\na \"\"\" b\n\"\"\"\n\nВыполни задание.";
    }

    void messages()
    {
        QFETCH(QString, text);
        QFETCH(QString, user);
        const AIPromptTemplate t { QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("i"),
            QStringLiteral(" sys \n"), false, true, 0 };
        const auto messages = t.messages(text);
        QCOMPARE(messages.size(), 2);
        // The system text is passed on as it is, blanks and line break included; trimming applies
        // to the transcript only.
        QCOMPARE(messages.at(0), (AIChatMessage { QStringLiteral("system"), QStringLiteral(" sys \n") }));
        QCOMPARE(messages.at(1), (AIChatMessage { QStringLiteral("user"), user }));
    }

    // Each row pairs a JSON object with whether it must be readable. An unknown key does no harm,
    // while a missing, null or wrongly typed field makes the whole object unreadable instead of
    // getting a default.
    void strictTemplateObjects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::newRow("complete") << custom(QStringLiteral("a")) << true;
        QTest::newRow("extra key") << QByteArray("{\"id\":\"a\",\"title\":\"t\",\"icon\":\"i\",\"system\":\"s\","
                                                 "\"isProtected\":false,\"isCustom\":true,\"createdAt\":1,\"x\":[]}")
                                   << true;
        QTest::newRow("no isCustom") << QByteArray("{\"id\":\"a\",\"title\":\"t\",\"icon\":\"i\",\"system\":\"s\","
                                                   "\"isProtected\":false,\"createdAt\":1}")
                                     << false;
        QTest::newRow("null createdAt") << QByteArray("{\"id\":\"a\",\"title\":\"t\",\"icon\":\"i\",\"system\":\"s\","
                                                      "\"isProtected\":false,\"isCustom\":true,\"createdAt\":null}")
                                        << false;
        QTest::newRow("text for boolean") << QByteArray("{\"id\":\"a\",\"title\":\"t\",\"icon\":\"i\",\"system\":\"s\","
                                                        "\"isProtected\":\"no\",\"isCustom\":true,\"createdAt\":1}")
                                          << false;
    }

    void strictTemplateObjects()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        const auto object = QJsonDocument::fromJson(json).object();
        const auto t = AIPromptTemplate::fromJson(object);
        QCOMPARE(t.has_value(), readable);
        // Whatever could be read has to come back equal after being written and read once more.
        if (t)
            QCOMPARE(AIPromptTemplate::fromJson(QJsonDocument::fromJson(t->toJson()).object()), t);
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("first start") << QByteArray() << kBuiltinOrder << true << false;
        // A valid empty list is not a first start: the shipped templates do not come back, only
        // the protected polish is added.
        QTest::newRow("empty list") << QByteArray("[]") << QStringList({ "polish" }) << true << false;
        // QByteArray("") is empty but not null, so loading() does write a file, of zero bytes.
        // That file is no valid list and is set aside, unlike the null array of the first row, for
        // which no file is written.
        QTest::newRow("zero bytes") << QByteArray("") << kBuiltinOrder << true << true;
        // The only entry lacks createdAt, so the file as a whole counts as unreadable: the shipped
        // list takes its place and the old bytes are kept aside.
        QTest::newRow("template without createdAt")
            << QByteArray("[{\"id\":\"a\",\"title\":\"t\",\"icon\":\"i\",\"system\":\"s\",\"isProtected\":true,"
                          "\"isCustom\":true}]")
            << kBuiltinOrder << true << true;
        // With no protected entry in the file, polish is put in front and the others keep their
        // order: u1, summary, u2, u3 becomes polish, u1, summary, u2, u3. The list has changed, so
        // it is written back.
        QTest::newRow("no protected template")
            << "[" + custom("u1") + "," + custom("summary") + "," + custom("u2") + "," + custom("u3") + "]"
            << QStringList({ "polish", "u1", "summary", "u2", "u3" }) << true << false;
        // A protected user template is enough: polish is not added, and the file must stay as it
        // was, byte for byte.
        QTest::newRow("user template protected")
            << "[" + custom("u1", true) + "," + custom("u2") + "]" << QStringList({ "u1", "u2" }) << false << false;
        // Well formed, but larger than any real prompt list: not read at all, and kept under another name.
        const QByteArray huge = AIPromptTemplate { QStringLiteral("u1"), QStringLiteral("T"), QStringLiteral("doc"),
            QString(int(PromptStore::maxFileBytes), u's'), true, true, 12.5 }
                                    .toJson();
        // The system text alone is maxFileBytes letters of one byte each, so the other fields and
        // the brackets push the file over the limit.
        QTest::newRow("too large") << "[" + huge + "]" << kBuiltinOrder << true << true;
    }

    void loading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, ids);
        QFETCH(bool, rewritten);
        QFETCH(bool, setAside);
        if (!file.isNull())
            TestFiles::write(promptsPath(), file);
        PromptStore store(m_cache);
        // The store may still be writing the list it has just loaded; without the wait the old
        // bytes could be read below.
        store.waitForWrites();
        QCOMPARE(idsOf(store.templates()), ids);
        const QByteArray now = TestFiles::read(promptsPath());
        if (rewritten)
            QCOMPARE(now, templatesToJson(store.templates()));
        else
            QCOMPARE(now, file);
        QCOMPARE(setAsideFiles().size(), setAside ? 1 : 0);
        // The copy holds the original bytes, so nothing the user had in the file is lost.
        if (setAside)
            QCOMPARE(TestFiles::read(Paths::dataFile(setAsideFiles().first())), file);
    }

    void changes()
    {
        PromptStore store(m_cache);
        // init() removed the file, so this store starts with the shipped list. The time is noted
        // because update and reset must both keep it.
        const double polishCreated = store.templates().first().createdAt;
        const QUuid note = QUuid::createUuid();
        // Caches two answers for each of three templates, one without a scope and one for sel_0_1.
        // A cleanup that missed either of them would leave the id visible in cachedTemplates().
        auto fill = [&] {
            for (const QString& id : { QStringLiteral("polish"), QStringLiteral("summary"), QStringLiteral("title") }) {
                m_cache.store({ note, id, QString() }, QStringLiteral("t"), QStringLiteral("r"));
                m_cache.store({ note, id, QStringLiteral("sel_0_1") }, QStringLiteral("t"), QStringLiteral("r"));
            }
        };
        // Looks through the whole cache, not just this note. That works because no other slot here
        // puts answers into m_cache.
        auto cachedTemplates = [&] {
            QSet<QString> ids;
            for (const auto& [k, e] : m_cache.entries())
                ids.insert(k.templateID);
            return ids;
        };

        // Create: trimmed texts, the default icon only for an empty one.
        const QString id = store.create(QStringLiteral("  Мой \n"), QString(), QStringLiteral("\tинструкция "));
        QVERIFY(isUpperUuidText(id));
        const AIPromptTemplate created = store.templates().last();
        QCOMPARE(created.title, QStringLiteral("Мой"));
        QCOMPARE(created.system, QStringLiteral("инструкция"));
        QCOMPARE(created.icon, QStringLiteral("sparkles"));
        QVERIFY(created.isCustom && !created.isProtected);
        QCOMPARE(store.templates().at(store.templates().size() - 1).id, id);
        store.create(QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("y"));
        QCOMPARE(store.templates().last().icon, QStringLiteral(" "));

        // Update: protection and creation time stay, the icon falls back only when blank.
        fill();
        // This is a copy: the edits below reach the store only through update(), which finds the
        // entry by its id.
        AIPromptTemplate edited = store.templates().first();
        edited.title = QStringLiteral(" Новое ");
        edited.icon = QStringLiteral("  \t");
        edited.isProtected = false;
        edited.createdAt = 1;
        store.update(edited);
        const AIPromptTemplate polish = store.templates().first();
        QCOMPARE(polish.title, QStringLiteral("Новое"));
        QCOMPARE(polish.icon, QStringLiteral("sparkles"));
        // update() marks the entry as custom although the shipped polish is not, and ignores the
        // cleared protection flag.
        QVERIFY(polish.isProtected && polish.isCustom);
        QCOMPARE(polish.createdAt, polishCreated);
        // Both cached answers of polish are dropped, even though only its title and icon were
        // edited; the other templates keep theirs.
        QCOMPARE(cachedTemplates(), QSet<QString>({ "summary", "title" }));
        // Spaces and tabs count as a blank icon, a line break does not: "  \t" became sparkles
        // above, while "\n" is kept.
        edited.icon = QStringLiteral("\n");
        store.update(edited);
        QCOMPARE(store.templates().first().icon, QStringLiteral("\n"));

        // Delete: never the protected one, whose answers stay.
        fill();
        // The cache was filled again because update() had dropped the answers of polish. With them
        // back, the check below can tell that a refused removal leaves the cache alone too.
        store.remove(QStringLiteral("polish"));
        QCOMPARE(store.templates().first().id, QStringLiteral("polish"));
        QCOMPARE(cachedTemplates(), QSet<QString>({ "polish", "summary", "title" }));
        store.remove(QStringLiteral("summary"));
        QVERIFY(!idsOf(store.templates()).contains(QStringLiteral("summary")));
        QCOMPARE(cachedTemplates(), QSet<QString>({ "polish", "title" }));

        // Reset: shipped texts, kept creation time; a deleted built-in or a user id changes nothing.
        store.reset(QStringLiteral("polish"));
        // The expected entry is the shipped one with nothing but the creation time replaced, so
        // the edits to title and icon must be undone.
        AIPromptTemplate shipped = *AIPromptDefaults::templateWithID(QStringLiteral("polish"));
        shipped.createdAt = polishCreated;
        QCOMPARE(store.templates().first(), shipped);
        // Only title still has answers: those of summary went with its removal, those of polish
        // with the reset.
        QCOMPARE(cachedTemplates(), QSet<QString>({ "title" }));
        const auto before = store.templates();
        store.reset(QStringLiteral("summary"));
        store.reset(id);
        // update() does not insert: an id that is not in the list leaves the list as it is.
        store.update(AIPromptTemplate {
            QStringLiteral("missing"), QStringLiteral("t"), QStringLiteral("i"), QStringLiteral("s"), false, true, 0 });
        QCOMPARE(store.templates(), before);

        // What is in memory is what the next start reads.
        store.waitForWrites();
        // The second store reads the file while the first is still alive, so the wait above is
        // what guarantees a complete file.
        PromptStore restarted(m_cache);
        QCOMPARE(restarted.templates(), store.templates());
    }

private:
    // 36 characters is a UUID without braces, 32 digits and 4 hyphens. Comparing with toUpper()
    // turns down lower-case a to f; the digits themselves are not checked.
    static bool isUpperUuidText(const QString& id) { return id.size() == 36 && id == id.toUpper(); }
};

QTEST_GUILESS_MAIN(TstPromptStore)
#include "tst_prompt_store.moc"
