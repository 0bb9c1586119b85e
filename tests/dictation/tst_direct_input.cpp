// Direct input's rules without a desktop: chunking, the web-editor test, the per-application rules,
// the insertion's outcomes over a recording back end, and the serial order of insertions.
#include "platform/DirectDictationInput.h"
#include "platform/test/TestTextInput.h"

#include <QMutex>
#include <QtTest>

namespace {

// Checks how text is typed straight into another application, with a recording back end in place
// of a real desktop. The data-driven tests cover cutting text into chunks, spotting web editors
// and the per-application choices; the rule and outcome tests call insertWith on a TestTextInput
// and compare what it recorded. The last test goes through insert instead, which takes a factory
// for the back end and answers through a callback. There TaggedInput objects write to one
// Recorder, so the order of its log shows whether two insertions overlapped.
struct Recorder {
    QMutex lock;
    QStringList log;
    void add(const QString& s)
    {
        QMutexLocker l(&lock);
        log << s;
    }
};

// The test back end, marking each chunk in a log shared by insertions, slowly enough for a second
// insertion to interleave if it could.
class TaggedInput : public TestTextInput {
public:
    TaggedInput(Recorder* recorder, QString tag)
        : m_recorder(recorder)
        , m_tag(std::move(tag))
    {
    }
    bool postChunk(const QString& chunk, bool keyUp) override
    {
        // The tag goes in before the sleep, so an insertion running at the same time would have 5
        // ms to put its own tag between two of these.
        m_recorder->add(m_tag);
        QThread::msleep(5);
        return TestTextInput::postChunk(chunk, keyUp);
    }

private:
    Recorder* m_recorder;
    QString m_tag;
};

ActiveWindow app(const QString& cls, const QString& instance = {}, const QString& exe = {})
{
    ActiveWindow w;
    w.windowId = 0x400001;
    w.pid = 4242;
    w.wmClass = cls;
    w.wmInstance = instance;
    w.executablePath = exe;
    return w;
}

} // namespace

class TestDirectInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unicodeChunks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("sizes");
        const QString emoji = QStringLiteral("😀");
        QTest::newRow("empty") << QString() << QList<int> {};
        QTest::newRow("45 letters") << QString(45, QLatin1Char('a')) << QList<int> { 20, 20, 5 };
        QTest::newRow("exactly 20") << QString(20, QLatin1Char('a')) << QList<int> { 20 };
        QTest::newRow("21") << QString(21, QLatin1Char('a')) << QList<int> { 20, 1 };
        // Sizes count UTF-16 units, so one emoji is two. After 19 letters the pair would straddle
        // the limit of 20, so the first chunk stops at 19 and the second takes the pair and the b,
        // 3 units.
        QTest::newRow("pair at units 20 and 21")
            << QString(19, QLatin1Char('a')) + emoji + QStringLiteral("b") << QList<int> { 19, 3 };
        QTest::newRow("pair ending at unit 20")
            << QString(18, QLatin1Char('a')) + emoji + QStringLiteral("b") << QList<int> { 20, 1 };
        QTest::newRow("emoji only") << emoji.repeated(11) << QList<int> { 20, 2 };
        // Seventeen units up to the last space plus the pair make 19; a Cyrillic letter counts as
        // one.
        QTest::newRow("Cyrillic") << QStringLiteral("Привет, мир — ёж 😀") << QList<int> { 19 };
    }
    void unicodeChunks()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, sizes);
        const QStringList chunks = DirectDictationInput::unicodeChunks(text);
        QList<int> got;
        for (const QString& c : chunks) {
            got << int(c.size());
            // A chunk is posted on its own, and half a surrogate pair is not a character, so no
            // cut may fall inside a pair.
            QVERIFY(!c.front().isLowSurrogate());
            QVERIFY(!c.back().isHighSurrogate());
        }
        QCOMPARE(got, sizes);
        QCOMPARE(chunks.join(QString()), text);
    }

    void usesChromium_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("marker"); // a file placed beside the executable
        QTest::addColumn<bool>("expected");
        QTest::newRow("Chrome") << "Google-chrome"
                                << "google-chrome"
                                << "" << true;
        QTest::newRow("a Chrome preview build (prefix)") << "Google-chrome-unstable"
                                                         << ""
                                                         << "" << true;
        QTest::newRow("Chromium") << "Chromium"
                                  << "chromium"
                                  << "" << true;
        QTest::newRow("Electron app by its archive") << "Obsidian"
                                                     << "obsidian"
                                                     << "resources/app.asar" << true;
        QTest::newRow("Chromium resource pack") << "Code"
                                                << "code"
                                                << "chrome_100_percent.pak" << true;
        QTest::newRow("a native application") << "Gedit"
                                              << "gedit"
                                              << "" << false;
        QTest::newRow("no executable known") << "Firefox"
                                             << ""
                                             << "-" << false;
    }
    void usesChromium()
    {
        QFETCH(QString, cls);
        QFETCH(QString, instance);
        QFETCH(QString, marker);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QString exe;
        if (marker != QLatin1String("-")) {
            exe = dir.filePath(QStringLiteral("app"));
            QFile(exe).open(QIODevice::WriteOnly);
            if (!marker.isEmpty()) {
                // The marker may sit in a subfolder, as resources/app.asar does; without its
                // parent folder the file could not be created.
                QDir(dir.path()).mkpath(QFileInfo(dir.filePath(marker)).path());
                QFile(dir.filePath(marker)).open(QIODevice::WriteOnly);
            }
        }
        QCOMPARE(DirectDictationInput::usesChromium(app(cls, instance, exe)), expected);
    }

    // The ax column says whether accessibility is tried before typing, keyUp which flag goes with
    // each chunk, and paced whether pauses are recorded between the posts.
    void applicationRules_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("webEditor");
        QTest::addColumn<bool>("ax");
        QTest::addColumn<bool>("keyUp");
        QTest::addColumn<bool>("paced");
        QTest::newRow("Telegram") << "TelegramDesktop" << false << false << false << false;
        // The class outranks the web-editor flag: this row still expects no key-up, unlike the
        // Chrome row with the same flag.
        QTest::newRow("Telegram even as a web editor") << "TelegramDesktop" << true << false << false << false;
        QTest::newRow("the ru.oneme.desktop messenger") << "ru.oneme.desktop" << true << false << false << true;
        QTest::newRow("a web editor") << "Google-chrome" << true << false << true << false;
        QTest::newRow("any other application") << "Gedit" << false << true << true << false;
        QTest::newRow("no class at all") << "" << false << true << true << false;
    }
    void applicationRules()
    {
        QFETCH(QString, cls);
        QFETCH(bool, webEditor);
        QFETCH(bool, ax);
        QFETCH(bool, keyUp);
        QFETCH(bool, paced);
        const QString text = QString(45, QLatin1Char('x'));
        TestTextInput input;
        // Accessibility is made to fail so that each row ends in typing; whether it was tried at
        // all still shows in accessibilityTexts.
        input.accessibilityWorks = false;
        QCOMPARE(DirectDictationInput::logText(DirectDictationInput::insertWith(input, text, app(cls), webEditor)),
            QStringLiteral("Unicode keyboard events"));
        QCOMPARE(input.accessibilityTexts.size(), ax ? 1 : 0);
        QCOMPARE(input.chunks.join(QString()), text);
        QCOMPARE(input.keyUpFlags, QList<bool>(3, keyUp));
        // The 45 letters make chunks of 20, 20 and 5, and a paced application gets a pause of 10
        // for each, the last included.
        QCOMPARE(input.pauses, paced ? QList<int>(3, 10) : QList<int>());
    }

    void outcomes()
    {
        const ActiveWindow editor = app(QStringLiteral("Gedit"));
        {
            TestTextInput input;
            input.accessibilityWorks = true;
            QCOMPARE(DirectDictationInput::logText(
                         DirectDictationInput::insertWith(input, QStringLiteral("текст"), editor, false)),
                QStringLiteral("accessibility bus"));
            // Success through accessibility must end the insertion; typing as well would enter the
            // text twice.
            QVERIFY(input.chunks.isEmpty());
        }
        {
            TestTextInput input;
            // No focus check passes, so the insertion has to stop before even trying
            // accessibility.
            input.frontmostChecks = 0;
            QCOMPARE(DirectDictationInput::logText(
                         DirectDictationInput::insertWith(input, QStringLiteral("текст"), editor, false)),
                QStringLiteral("focus changed"));
            QVERIFY(input.accessibilityTexts.isEmpty());
        }
        {
            // The user switches away after two chunks: those stay, the rest is not typed.
            TestTextInput input;
            // 100 letters would be five chunks. Three passing checks let only two through, because
            // one is already spent before the first chunk.
            input.frontmostChecks = 3;
            QCOMPARE(DirectDictationInput::logText(
                         DirectDictationInput::insertWith(input, QString(100, QLatin1Char('a')), editor, false)),
                QStringLiteral("focus changed"));
            QCOMPARE(input.chunks.size(), 2);
        }
        {
            TestTextInput input;
            // The index counts from zero: of the chunks 20, 20 and 10 the first is recorded, the
            // second fails, and the third must not follow.
            input.failChunkAt = 1;
            QCOMPARE(DirectDictationInput::logText(
                         DirectDictationInput::insertWith(input, QString(50, QLatin1Char('a')), editor, false)),
                QStringLiteral("event unavailable"));
            QCOMPARE(input.chunks.size(), 1);
        }
        {
            // Having nothing to type is reported like completed typing, not as an error.
            TestTextInput input;
            QCOMPARE(DirectDictationInput::logText(DirectDictationInput::insertWith(input, QString(), editor, false)),
                QStringLiteral("Unicode keyboard events"));
        }
    }

    void insertionsRunOneAfterAnother()
    {
        Recorder recorder;
        QStringList results;
        for (const QString& tag : { QStringLiteral("first"), QStringLiteral("second") }) {
            // The factory holds its own copy of the tag, since it may be called after the loop has
            // moved on.
            DirectDictationInput::insert(
                QString(100, QLatin1Char('a')), app(QStringLiteral("Gedit")), false, this,
                [&results](DirectDictationInput::Insertion r) {
                    // The results list has no lock, which works only while callbacks run on the
                    // test's thread. A failed check leaves the lambda before the append, so the
                    // wait below would then time out.
                    QVERIFY(QThread::currentThread() == QCoreApplication::instance()->thread());
                    results << DirectDictationInput::logText(r);
                },
                [&recorder, tag] { return std::make_unique<TaggedInput>(&recorder, tag); });
        }
        QTRY_COMPARE(results.size(), 2);
        // Each text of 100 letters is five chunks, so any overlap would mix the two runs of five
        // tags.
        QStringList expected = QStringList(5, QStringLiteral("first")) + QStringList(5, QStringLiteral("second"));
        QCOMPARE(recorder.log, expected);
    }
};

QTEST_GUILESS_MAIN(TestDirectInput)
#include "tst_direct_input.moc"
