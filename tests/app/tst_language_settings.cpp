/*
 * Checks how the interface language is stored, applied and chosen, and how the program is started
 * again after a change. The transition cases seed a temporary preferences file, build the settings
 * object over it, then select a language and compare the two stored keys, the change signal and a
 * relaunch counter. The translation case installs each table in turn, which changes the translator
 * and default locale for the whole process. The last case starts a real detached child and reads
 * back the arguments it received from a file.
 */
#include "app/AppTranslator.h"
#include "app/LanguageSettings.h"
#include "app/Relauncher.h"
#include "common/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstLanguageSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rawValues()
    {
        // List equality includes order, so reordering the languages fails here as surely as
        // dropping one. The loop then requires each stored text to lead back to the same language.
        QCOMPARE(AppLanguages::all(), (QList<AppLanguage> { AppLanguage::System, AppLanguage::Ru, AppLanguage::En }));
        for (AppLanguage l : AppLanguages::all())
            QCOMPARE(AppLanguages::fromRawValue(AppLanguages::rawValue(l)), l);
    }

    // stored "appLanguage" → what the creation applies → select(target) → what is stored, and relaunches.
    void transitions_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("appliedAtCreation"); // empty: "AppleLanguages" absent
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QStringList>("appliedAfter");
        QTest::addColumn<int>("relaunches");
        const QStringList none, ru { QStringLiteral("ru") }, en { QStringLiteral("en") };
        const int sys = int(AppLanguage::System), r = int(AppLanguage::Ru), e = int(AppLanguage::En);
        QTest::newRow("absent → ru") << QVariant() << none << r << "ru" << ru << 1;
        // The empty text here is not compared: with no relaunch expected, transitions() checks the
        // stored value against the one read before select().
        QTest::newRow("absent → system: nothing") << QVariant() << none << sys << "" << none << 0;
        QTest::newRow("ru → ru: nothing") << QVariant("ru") << ru << r << "ru" << ru << 0;
        QTest::newRow("ru → en") << QVariant("ru") << ru << e << "en" << en << 1;
        QTest::newRow("en → en: nothing") << QVariant("en") << en << e << "en" << en << 0;
        QTest::newRow("en → system removes the override") << QVariant("en") << en << sys << "system" << none << 1;
        // An unknown code counts as the system language, so choosing System is no change and "de"
        // stays in the file.
        QTest::newRow("unknown reads as system") << QVariant("de") << none << sys << "de" << none << 0;
        QTest::newRow("unknown → en") << QVariant("de") << none << e << "en" << en << 1;
        // The stored value is not a string, which must neither fail nor hinder a later choice:
        // selecting Russian replaces it with "ru".
        QTest::newRow("a number reads as system") << QVariant(3.0) << none << r << "ru" << ru << 1;
    }
    void transitions()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, appliedAtCreation);
        QFETCH(int, target);
        QFETCH(QString, storedAfter);
        QFETCH(QStringList, appliedAfter);
        QFETCH(int, relaunches);
        QTemporaryDir dir;
        // Both keys must be in place before LanguageSettings is constructed, because the
        // constructor already reads the stored language and applies it.
        Preferences p(dir.filePath(QStringLiteral("p.json")));
        // A stale override must be rewritten or removed by the creation's apply().
        p.setValue(QStringLiteral("AppleLanguages"), QStringList { QStringLiteral("xx") });
        if (stored.isValid())
            p.setValue(QStringLiteral("appLanguage"), stored);
        // The callback only counts, so a change of language starts no process during the test.
        int relaunched = 0;
        LanguageSettings s(p, [&] { ++relaunched; });
        // Presence is checked apart from the content, since an empty list alone would not tell a
        // removed key from one stored empty.
        QCOMPARE(p.contains(QStringLiteral("AppleLanguages")), !appliedAtCreation.isEmpty());
        QCOMPARE(p.stringList(QStringLiteral("AppleLanguages")), appliedAtCreation);

        // Attached after construction, so the spy counts only what select() causes.
        QSignalSpy changed(&s, &LanguageSettings::rawLanguageChanged);
        const QString before = p.string(QStringLiteral("appLanguage"));
        s.select(AppLanguage(target));
        QCOMPARE(relaunched, relaunches);
        // A select() that changes nothing must leave the stored value untouched, even an unknown
        // one such as "de".
        QCOMPARE(p.string(QStringLiteral("appLanguage")), relaunches ? storedAfter : before);
        QCOMPARE(p.contains(QStringLiteral("AppleLanguages")), !appliedAfter.isEmpty());
        QCOMPARE(p.stringList(QStringLiteral("AppleLanguages")), appliedAfter);
        QCOMPARE(changed.count(), relaunches);
        if (relaunches)
            QCOMPARE(s.rawLanguage(), storedAfter);
    }

    void interfaceLanguageChoice_data()
    {
        QTest::addColumn<QStringList>("override");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("override en wins") << QStringList { "en" } << QStringList { "ru-RU" } << "en";
        QTest::newRow("override ru wins") << QStringList { "ru" } << QStringList { "en-US" } << "ru";
        QTest::newRow("system English") << QStringList() << QStringList { "en-GB", "en" } << "en";
        QTest::newRow("system Russian") << QStringList() << QStringList { "ru_RU" } << "ru";
        // The system list is walked in order: "de-DE" has no table, "en-US" matches English, and
        // the later "ru" is not reached.
        QTest::newRow("first one we have") << QStringList() << QStringList { "de-DE", "en-US", "ru" } << "en";
        QTest::newRow("none we have: Russian") << QStringList() << QStringList { "de-DE", "C" } << "ru";
        QTest::newRow("unknown override ignored") << QStringList { "xx" } << QStringList { "en" } << "en";
    }
    void interfaceLanguageChoice()
    {
        QFETCH(QStringList, override);
        QFETCH(QStringList, system);
        // QTEST fetches the "expected" column by name and compares it with the result.
        QTEST(LanguageSettings::interfaceLanguage(override, system), "expected");
    }

    void tablesTranslate()
    {
        // The lookups below go through the global translator, so each install() must come before
        // the checks for its language.
        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        QCOMPARE(AppTranslator::installedLanguage(), QStringLiteral("en"));
        QCOMPARE(QCoreApplication::translate("Brimvel", "Ошибка"), QStringLiteral("Error"));
        QCOMPARE(QCoreApplication::translate("Brimvel", "HotKey.ModePushToTalk"), QStringLiteral("Push to talk"));
        QCOMPARE(QLocale().language(), QLocale::English);

        // The Russian table gives the symbolic keys their wording and leaves Russian texts as they are.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        // The Russian wording is itself the lookup key, so here the translation equals its source.
        QCOMPARE(QCoreApplication::translate("Brimvel", "Ошибка"), QStringLiteral("Ошибка"));
        QCOMPARE(
            QCoreApplication::translate("Brimvel", "HotKey.ModePushToTalk"), QStringLiteral("Удерживать для записи"));
        QCOMPARE(QLocale().language(), QLocale::Russian);
        QCOMPARE(
            QLocale().toString(QDate(2024, 12, 16), QStringLiteral("d MMMM yyyy")), QStringLiteral("16 декабря 2024"));
    }

    // The real relaunch path: a detached child that waits and then starts the program, whose path and
    // arguments hold spaces, quotes and shell characters.
    void relaunchPassesPathAndArgumentsIntact()
    {
        // The directory is deleted when this function ends, and the program copy and its output
        // file live in it, so the wait at the end must come first.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("dir with 'single' \"double\" $HOME `x`"));
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/probe; echo pwned \"q\"");
        QVERIFY(QFile::copy(QStringLiteral(RELAUNCH_PROBE), program));
        // The copy must be executable by its owner, or the child could not start it.
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        // The child inherits this process's environment, so the variable has to be set before the
        // start.
        qputenv("RELAUNCH_PROBE_OUT", QFile::encodeName(out));
        // The empty last argument shows that an empty string is passed on as an argument of its
        // own and not dropped.
        const QStringList args { QStringLiteral("--flag"), QStringLiteral("two words"),
            QStringLiteral("it's \"$(rm)\""), QString() };
        QVERIFY(Relauncher::startDetachedAfter(program, args, 1));
        QVERIFY(!QFile::exists(out)); // it waits before starting
        // The probe writes a line per argument; the whole list arrives in a moment.
        const auto written = [&] {
            // Until the probe has created the file, open() fails and the list is empty, which
            // never equals the expected one, so polling goes on.
            QFile f(out);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))
                                               : QStringList();
        };
        // The program path comes first, then the four arguments. Splitting after the final newline
        // adds one more empty item, so six items are expected in all.
        QTRY_COMPARE_WITH_TIMEOUT(written(), (QStringList { program } + args + QStringList { QString() }), 10000);
    }
};

// Makes a QCoreApplication without a GUI. The moc include after it is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TstLanguageSettings)
#include "tst_language_settings.moc"
