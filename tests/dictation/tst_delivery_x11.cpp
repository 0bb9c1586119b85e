// Delivery end to end on a private X display with a window manager: the helper window receives the
// text through the clipboard and Ctrl+V (Ctrl+Shift+V for a terminal), or typed directly; a focus
// change stops typing; the keyboard map is left as it was.
#include "TextFieldHelper.h"
#include "dictation/AudioCapture.h"
#include "dictation/TextDelivery.h"
#include "platform/DirectDictationInput.h"
#include "platform/PlatformServices.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11TextInput.h"
#include "platform/x11/XTestKeyboard.h"
#include "support/RecordingFeedback.h"

#include <QClipboard>
#include <QtTest>

namespace {

// Real X11 input that moves the focus to another window after a few chunks, as a user might: once the
// field has taken every key sent so far, so the switch falls between two chunks however slowly the
// field works through its keys.
class SwitchingInput : public TextInputBackend {
public:
    SwitchingInput(unsigned long switchTo, int afterChunks, std::function<QString()> fieldText)
        : m_switchTo(switchTo)
        , m_after(afterChunks)
        , m_fieldText(std::move(fieldText))
    {
    }
    void prepare(const QString& text) override { m_real.prepare(text); }
    bool isFrontmost(const ActiveWindow& t) override { return m_real.isFrontmost(t); }
    bool insertThroughAccessibility(const ActiveWindow& t, const QString& s) override
    {
        return m_real.insertThroughAccessibility(t, s);
    }
    bool postChunk(const QString& chunk, bool keyUp) override
    {
        const bool ok = m_real.postChunk(chunk, keyUp);
        m_sent += chunk;
        if (++m_posted == m_after) {
            // The test reports a field that never shows the keys; here that only ends the wait.
            waitFor([&] { return m_fieldText() == m_sent; });
            X11Connection x;
            x.activate(m_switchTo);
            waitFor([&] {
                const auto a = x.activeWindow();
                return a && a->windowId == m_switchTo;
            });
        }
        return ok;
    }
    void pause(int ms) override { m_real.pause(ms); }

private:
    // Runs on the typing thread, which has no event loop of its own to wait in.
    static void waitFor(const std::function<bool()>& condition)
    {
        const QDeadlineTimer deadline(20000);
        while (!condition() && !deadline.hasExpired())
            QThread::msleep(5);
    }

    X11TextInput m_real;
    unsigned long m_switchTo;
    int m_after;
    std::function<QString()> m_fieldText;
    QString m_sent;
    int m_posted = 0;
};

int spareKeyCodes()
{
    XTestKeyboard k;
    return k.spareKeyCodeCount();
}

} // namespace

class TestDeliveryX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingFeedback> m_feedback;
    std::unique_ptr<PlatformServices> m_platform;
    std::unique_ptr<AudioCapture> m_engine;
    RecordingReporter* m_reports = nullptr;

private Q_SLOTS:
    void init()
    {
        m_feedback = std::make_unique<RecordingFeedback>();
        m_platform = PlatformServices::create(PlatformServices::Kind::X11);
        m_engine = std::make_unique<AudioCapture>(
            EngineLinks { .feedback = m_feedback.get(), .platform = m_platform.get() });
        m_reports = &m_feedback->reports;
    }
    void cleanup()
    {
        m_engine.reset();
        m_platform.reset();
        m_feedback.reset();
    }

    void activeWindowNamesTheHelper()
    {
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        const ActiveWindow w = a.window();
        QVERIFY(w.windowId != 0);
        QCOMPARE(w.wmInstance, QStringLiteral("brimvel_test_textfield"));
        QVERIFY(w.executablePath.endsWith(QStringLiteral("/brimvel_test_textfield")));
    }

    void clipboardPathActivatesAndPastes()
    {
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        TextFieldHelper b(QStringLiteral("b"));
        QVERIFY(b.start());
        m_engine->setCopyTranscriptionEnabled(true);
        m_engine->delivery().deliver(a.window(), QStringLiteral("Привет, мир."));
        QTRY_COMPARE(a.text(), QStringLiteral("Привет, мир "));
        QCOMPARE(b.text(), QString());
        QCOMPARE(m_reports->messages(), QStringList { QStringLiteral("Ctrl+V отправлен") });
        QCOMPARE(m_reports->eventNames(), QStringList { QStringLiteral("paste_success") });
        QCOMPARE(ActiveWindow::current()->windowId, a.window().windowId);
    }

    void terminalGetsCtrlShiftV()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RESOURCE_NAME"), QStringLiteral("gnome-terminal"));
        TextFieldHelper term(QStringLiteral("term"));
        QVERIFY(term.start({ QStringLiteral("--terminal") }, env));
        QCOMPARE(term.window().wmInstance, QStringLiteral("gnome-terminal"));
        m_engine->setCopyTranscriptionEnabled(true);
        m_engine->delivery().deliver(term.window(), QStringLiteral("ls"));
        QTRY_COMPARE(term.text(), QStringLiteral("ls "));
    }

    void directTypingArrivesIntact()
    {
        const int spareBefore = spareKeyCodes();
        QVERIFY(spareBefore > 0);
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        m_engine->setCopyTranscriptionEnabled(false);
        const QString before = QGuiApplication::clipboard()->text();
        m_engine->delivery().deliver(a.window(), QStringLiteral("Привет, мир — ёж 😀"));
        QTRY_COMPARE(a.text(), QStringLiteral("Привет, мир — ёж 😀 "));
        QTRY_COMPARE(m_reports->lines.size(), 1);
        QCOMPARE(m_reports->lines.first().message, QStringLiteral("Прямой ввод"));
        QCOMPARE(m_reports->lines.first().details,
            std::optional<QString>(a.window().wmClass + QStringLiteral(": Unicode keyboard events")));
        QCOMPARE(QGuiApplication::clipboard()->text(), before);
        QCOMPARE(spareKeyCodes(), spareBefore);
    }

    void manyDistinctCharactersReuseSpareCodes_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("Qt field") << qEnvironmentVariable("BRIMVEL_TEST_TEXTFIELD") << QStringList();
        // Far behind the keys, as on a loaded machine: a code lent again (or given back) before the
        // target handled the keys of its earlier symbol would type the wrong character, or nothing.
        QTest::newRow("Qt field lagging behind") << qEnvironmentVariable(
            "BRIMVEL_TEST_TEXTFIELD") << QStringList { QStringLiteral("--busy-per-key"), QStringLiteral("10") };
        QTest::newRow("GTK entry") << QStringLiteral(
            "/usr/bin/python3") << QStringList { QStringLiteral(BRIMVEL_TEST_SUPPORT_DIR "/textfield/gtk_entry.py") };
    }

    void manyDistinctCharactersReuseSpareCodes()
    {
        // More distinct characters than spare key codes: the codes are lent out again, in rounds.
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        if (program.endsWith(QLatin1String("python3"))
            && QProcess::execute(
                   program, { QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0')") })
                != 0)
            QSKIP("python3-gi with GTK 3 is not installed");
        // Both toolkits answer pings: the map must never change on a guess.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("did not answer a ping")));
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.startProgram(program, args));
        QString text;
        for (char32_t c = 0x4E00; text.size() < 2 * spareKeyCodes() + 30; ++c)
            text += QString::fromUcs4(&c, 1);
        text += QStringLiteral("AbC ÄÖÜ äöü ß");
        QString result;
        // Typed as for a web editor: never inserted through the accessibility bus (GTK has one of its own).
        DirectDictationInput::insert(text, a.window(), true, this,
            [&](DirectDictationInput::Insertion r) { result = DirectDictationInput::logText(r); });
        QTRY_COMPARE_WITH_TIMEOUT(result, QStringLiteral("Unicode keyboard events"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(a.text(), text, 20000);
    }

    void focusChangeStopsTyping()
    {
        const int spareBefore = spareKeyCodes();
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        TextFieldHelper b(QStringLiteral("b"));
        QVERIFY(b.start());
        X11Connection x;
        x.activate(a.window().windowId);
        QTRY_COMPARE(ActiveWindow::current()->windowId, a.window().windowId);
        const QString text = QStringLiteral("съешь же ещё этих мягких французских булок ").repeated(10);
        QString result;
        const unsigned long other = b.window().windowId;
        DirectDictationInput::insert(
            text, a.window(), false, this,
            [&](DirectDictationInput::Insertion r) { result = DirectDictationInput::logText(r); },
            [other, file = a.outputFile()] {
                return std::make_unique<SwitchingInput>(other, 3, [file] { return TextFieldHelper::textIn(file); });
            });
        QTRY_COMPARE_WITH_TIMEOUT(result, QStringLiteral("focus changed"), 60000);
        // The field held the chunks typed before the switch when it came; any key sent after it would have
        // been worked through before the result (the keyboard map is given back only then).
        const QStringList chunks = DirectDictationInput::unicodeChunks(text);
        QCOMPARE(a.text(), chunks.mid(0, 3).join(QString()));
        QCOMPARE(b.text(), QString());
        QCOMPARE(spareKeyCodes(), spareBefore);
    }
};

QTEST_MAIN(TestDeliveryX11)
#include "tst_delivery_x11.moc"
