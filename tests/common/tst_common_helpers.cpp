/*
 * Checks the small shared helpers one by one: UUID text, JSON, character counting, the serial
 * queue and the program's folders. The tests share no objects, but the folder tests read the
 * process environment, and two of them change it for a moment. Those two collect their results
 * first, restore the variable and only then compare, because a failed check leaves the function at
 * once and would pass the changed value on to later tests.
 */
#include "common/Json.h"
#include "common/Paths.h"
#include "common/SerialQueue.h"
#include "common/TextUnits.h"
#include "common/UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <vector>

class TstCommonHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uuidText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("upper") << "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" << true;
        QTest::newRow("lower") << "e621e1f8-c36c-495a-93fc-0c247a3e6e5f" << true;
        QTest::newRow("braces") << "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}" << false;
        QTest::newRow("short") << "E621E1F8-C36C-495A-93FC-0C247A3E6E5" << false;
        // Padded to 36 characters, the length of a proper UUID text, so that only the missing
        // dashes can get it refused.
        QTest::newRow("no dashes") << "E621E1F8C36C495A93FC0C247A3E6E5F0000" << false;
        QTest::newRow("bad digit") << "G621E1F8-C36C-495A-93FC-0C247A3E6E5F" << false;
        QTest::newRow("blank") << " 621E1F8-C36C-495A-93FC-0C247A3E6E5F" << false;
    }
    void uuidText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const auto id = UuidText::parse(text);
        QCOMPARE(id.has_value(), ok);
        // Either case is read, but the text written is upper case, so a lower-case UUID does not
        // come back as it was.
        if (ok)
            QCOMPARE(UuidText::toText(*id), text.toUpper());
    }

    void jsonQuoteAndStrictMembers()
    {
        QCOMPARE(Json::quote(QStringLiteral("a/b \"q\"\n\\ ё\x01")), QByteArray("\"a/b \\\"q\\\"\\n\\\\ ё\\u0001\""));
        // The flag adds the escaping of slashes, which the call above leaves alone.
        QCOMPARE(Json::quote(QStringLiteral("a/b"), true), QByteArray("\"a\\/b\""));
        const auto o = Json::parseObject(R"({"s":"x","n":1.5,"b":true,"z":null,"w":"1"})");
        QVERIFY(o);
        QCOMPARE(*Json::string(*o, QStringLiteral("s")), QStringLiteral("x"));
        // Members are not converted: a number is no string here, and "1" in quotes is no number.
        QVERIFY(!Json::string(*o, QStringLiteral("n")));
        QVERIFY(!Json::number(*o, QStringLiteral("w")));
        QVERIFY(!Json::boolean(*o, QStringLiteral("missing")));
        // Two layers of optional: the outer one is empty when the member has the wrong type, the
        // inner one when it is null. A null is thus a valid answer, while "w" is an error.
        QVERIFY(Json::optionalNumber(*o, QStringLiteral("z")).has_value());
        QVERIFY(!Json::optionalNumber(*o, QStringLiteral("z"))->has_value());
        QVERIFY(!Json::optionalNumber(*o, QStringLiteral("w")).has_value());
        QVERIFY(!Json::parseObject("[1]"));
        QVERIFY(!Json::parse("{"));
        Json::ObjectWriter w;
        // The names are deliberately out of alphabetical order, as the writer must keep the order
        // of the calls. A whole number such as 3.0 is written without a fraction.
        w.add(QStringLiteral("z"), QStringLiteral("1")).add(QStringLiteral("a"), 2.5).add(QStringLiteral("m"), 3.0);
        QCOMPARE(w.bytes(), QByteArray(R"({"z":"1","a":2.5,"m":3})"));
    }

    void graphemes()
    {
        QCOMPARE(TextUnits::graphemeCount(QString()), 0);
        QCOMPARE(TextUnits::graphemeCount(QStringLiteral("ёж")), 2);
        // A letter and its combining accent are two code points but one character to the reader.
        // In the next line the skin tone likewise joins the thumb, leaving two.
        QCOMPARE(TextUnits::graphemeCount(QString::fromUtf8("e\u0301")), 1);
        QCOMPARE(TextUnits::graphemeCount(QString::fromUtf8("😀👍🏽")), 2);
        const QString pair = QString::fromUtf8("a😀");
        // The emoji takes units 1 and 2, so position 2 would split its surrogate pair. Position 3
        // is the end of the text and counts as a boundary.
        QVERIFY(!TextUnits::isUtf16Boundary(pair, 2));
        QVERIFY(TextUnits::isUtf16Boundary(pair, 1));
        QVERIFY(TextUnits::isUtf16Boundary(pair, 3));
    }

    void serialQueueKeepsOrderAndDrains()
    {
        SerialQueue q(QStringLiteral("test"));
        std::vector<int> seen;
        for (int i = 0; i < 200; ++i)
            q.enqueue([&seen, i] { seen.push_back(i); });
        // The vector has no lock: the jobs run one after another, and it is read only after
        // drain() has waited for them all.
        q.drain();
        QCOMPARE(int(seen.size()), 200);
        for (int i = 0; i < 200; ++i)
            QCOMPARE(seen[size_t(i)], i);
    }

    void privateFolders()
    {
        const QString data = Paths::dataDir();
        QVERIFY(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QVERIFY(data.endsWith(QStringLiteral("/Brimvel")));
        const QString tmp = Paths::tempDir();
        QCOMPARE(tmp, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/brimvel"));
        // In Qt's permission flags 0x0070 is the group and 0x0007 everyone else, so neither may
        // have any access.
        for (const QString& dir : { data, tmp })
            QCOMPARE(QFileInfo(dir).permissions() & 0x0077, QFileDevice::Permissions());
    }

    // A data folder that cannot be made sends the models to the temporary folder, never to the root.
    void modelsFolderFallsBackToTheTemporaryFolder()
    {
        QCOMPARE(Paths::modelsDir(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brimvel/Models"));
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        QTemporaryDir dir;
        const QString notAFolder = dir.filePath(QStringLiteral("file"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A plain file stands where the data folder's parent should be, so no folder can be
        // created below it.
        qputenv("XDG_DATA_HOME", notAFolder.toLocal8Bit());
        const QString models = Paths::modelsDir();
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(models, Paths::tempDir() + QStringLiteral("/Brimvel/Models"));
        QVERIFY(QFileInfo(models).isDir());
    }

    // A program run from its build tree finds the tools in the repository, where the README puts them;
    // the environment variable stands alone.
    void resourcesFolder()
    {
        const QByteArray saved = qgetenv("BRIMVEL_RESOURCES_DIR");
        // Unset first, because the variable would hide the default search path that the first two
        // calls are meant to show.
        qunsetenv("BRIMVEL_RESOURCES_DIR");
        const QStringList searched = Paths::resourcesSearchPath();
        const QString resolved = Paths::resourcesDir();
        QTemporaryDir other;
        qputenv("BRIMVEL_RESOURCES_DIR", other.path().toLocal8Bit());
        const QStringList overridden = Paths::resourcesSearchPath();
        const QString overriddenDir = Paths::resourcesDir();
        qputenv("BRIMVEL_RESOURCES_DIR", saved);

        // Cleaned like the paths it is compared with, since the comparison is between strings.
        const QString repository = QDir::cleanPath(QStringLiteral(BRIMVEL_SOURCE_RESOURCES_DIR));
        QVERIFY2(searched.contains(repository), qPrintable(searched.join(QLatin1Char(' '))));
        // The installed folder comes last, so a build tree's own resources win over an installed
        // copy.
        QCOMPARE(searched.last(), QStringLiteral(BRIMVEL_INSTALL_RESOURCES_DIR));
        QCOMPARE(resolved, repository);
        QVERIFY(QFileInfo::exists(resolved + QStringLiteral("/README")));
        // The override replaces the whole list, with no fallback to the repository or the
        // installed folder.
        QCOMPARE(overridden, QStringList { QDir::cleanPath(other.path()) });
        QCOMPARE(overriddenDir, QDir::cleanPath(other.path()));
    }
};

QTEST_GUILESS_MAIN(TstCommonHelpers)
#include "tst_common_helpers.moc"
