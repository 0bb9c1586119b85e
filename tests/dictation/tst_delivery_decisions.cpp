// The decisions of delivery into the focused application, over the test desktop: when nothing happens,
// when the target is activated first, the focus test, the clipboard path and direct input, and what
// is logged and reported each time.
#include "common/MainThread.h"
#include "dictation/EngineState.h"
#include "dictation/TextDelivery.h"
#include "platform/test/TestDeliverySystem.h"
#include "platform/x11/X11DeliverySystem.h"
#include "support/RecordingReporter.h"

#include <QtTest>

namespace {

// Plays a table of situations through TextDelivery over a scripted desktop and compares what was
// activated, put on the clipboard, pasted, typed, logged and reported. The table is a list of Case
// values; decisions_data() makes one row per index, and decisions() copies the case into the flags
// and the desktop before it creates the delivery, then waits for the ended signal where delivery
// gets past its first checks. Two further tests cover the translation of bus role names and the
// thread on which the slow steps run.
ActiveWindow window(unsigned long id, const QString& cls)
{
    ActiveWindow w;
    w.windowId = id;
    w.pid = qint64(id);
    w.wmClass = cls;
    w.wmInstance = cls.toLower();
    return w;
}

// The input defaults describe a delivery that would succeed in a focused Gedit field, while the
// expected values default to nothing happening. A case therefore states what differs from that,
// and one that lists no expectations asserts complete silence.
struct Case {
    const char* name;
    bool autoPaste = true;
    bool copy = true;
    bool trusted = true;
    bool hasTarget = true;
    QString cls = QStringLiteral("Gedit");
    bool frontIsTarget = true;
    // False makes the desktop ignore activation, so a target that was behind another window stays
    // there.
    bool frontAfterIsTarget = true;
    // The user switches to another window while the focused element is looked up.
    bool focusMovesDuringLookup = false;
    // An empty optional means the focused element could not be read, which is different from a
    // known element that takes no text.
    std::optional<FocusedElement> focused = FocusedElement { QStringLiteral("AXTextField"), std::nullopt };
    QString text = QStringLiteral("Привет.");
    bool clipboardWorks = true;
    bool pasteWorks = true;
    // expected
    bool activated = false;
    // Empty means the clipboard must not have been written at all.
    std::optional<QString> clipboard;
    // -1 expects no paste keys, 0 expects Ctrl+V and 1 expects Ctrl+Shift+V for a terminal.
    int pasteTerminal = -1;
    std::optional<QString> direct;
    QStringList messages;
    QStringList events;
    // Holds one entry per logged line, in step with messages; a line without details counts as an
    // empty string.
    QStringList details;
};

const QString kCtrlV = QStringLiteral("Ctrl+V отправлен");
const QString kTerminalPaste = QStringLiteral("Ctrl+Shift+V отправлен");
const QString kSkip = QStringLiteral("Вставка пропущена: под фокусом нет редактируемого поля");
const QString kNoAx = QStringLiteral("Ввод в другие окна недоступен (у дисплея нет XTEST) — пропускаем вставку");
const QString kDirect = QStringLiteral("Прямой ввод");
const QString kFocusMoved = QStringLiteral("Вставка отменена: окно цели больше не в фокусе");
const QString kNotSent = QStringLiteral("Ctrl+V не отправлен");

FocusedElement role(const char* r, std::optional<QString> subrole = std::nullopt)
{
    return { QString::fromLatin1(r), subrole };
}

// The list is built afresh for the row names and again in each run, and rows refer to it by index,
// so it must come out in the same order every time.
QList<Case> cases()
{
    QList<Case> out;
    Case c;
    auto add = [&out](Case k) { out << k; };

    // Resetting before each case keeps settings of the previous one from leaking in; add() takes
    // its argument by value, so the stored copy is not affected.
    c = {};
    c.name = "automatic delivery off: nothing";
    c.autoPaste = false;
    add(c);
    c = {};
    c.name = "no permission: warned and reported";
    c.trusted = false;
    c.messages = { kNoAx };
    c.events = { QStringLiteral("paste_skipped:no_ax_access") };
    // One empty string stands for one logged line without details, whereas an empty list would
    // mean no line at all.
    c.details = { QString() };
    add(c);
    c = {};
    c.name = "no remembered window: nothing";
    c.hasTarget = false;
    add(c);
    c = {};
    c.name = "text field, clipboard on";
    // The default text "Привет." arrives as "Привет ": the closing full stop is dropped and a
    // space is added, ready for the next phrase.
    c.clipboard = QStringLiteral("Привет ");
    c.pasteTerminal = 0;
    c.messages = { kCtrlV };
    c.events = { QStringLiteral("paste_success:cgkey") };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "target brought back first";
    c.frontIsTarget = false;
    c.activated = true;
    c.clipboard = QStringLiteral("Привет ");
    c.pasteTerminal = 0;
    c.messages = { kCtrlV };
    c.events = { QStringLiteral("paste_success:cgkey") };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "target not frontmost after activation: nothing";
    c.frontIsTarget = false;
    c.frontAfterIsTarget = false;
    // The attempt to activate is still expected; what must not follow is a clipboard write, keys,
    // a log line or an event.
    c.activated = true;
    add(c);
    c = {};
    c.name = "focus on a button: skipped";
    c.focused = role("AXButton");
    c.messages = { kSkip };
    c.events = { QStringLiteral("paste_skipped:no_focus") };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "focus unreadable: delivered";
    // Delivery is refused for an element known to be unsuitable, not for lack of knowledge.
    c.focused = std::nullopt;
    c.clipboard = QStringLiteral("Привет ");
    c.pasteTerminal = 0;
    c.messages = { kCtrlV };
    c.events = { QStringLiteral("paste_success:cgkey") };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "web editor with a group focused: delivered";
    c.cls = QStringLiteral("Google-chrome");
    // The same role is skipped for Gedit in the next case, so the window class decides whether a
    // group may take text.
    c.focused = role("AXGroup");
    c.clipboard = QStringLiteral("Привет ");
    c.pasteTerminal = 0;
    c.messages = { kCtrlV };
    c.events = { QStringLiteral("paste_success:cgkey") };
    c.details = { QStringLiteral("Google-chrome") };
    add(c);
    c = {};
    c.name = "native application with a group focused: skipped";
    c.focused = role("AXGroup");
    c.messages = { kSkip };
    c.events = { QStringLiteral("paste_skipped:no_focus") };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "messenger window, standard: delivered";
    c.cls = QStringLiteral("ru.oneme.desktop");
    c.focused = role("AXWindow", QStringLiteral("AXStandardWindow"));
    c.clipboard = QStringLiteral("Привет ");
    c.pasteTerminal = 0;
    c.messages = { kCtrlV };
    c.events = { QStringLiteral("paste_success:cgkey") };
    c.details = { QStringLiteral("ru.oneme.desktop") };
    add(c);
    c = {};
    c.name = "messenger window, dialog: skipped";
    c.cls = QStringLiteral("ru.oneme.desktop");
    c.focused = role("AXWindow", QStringLiteral("AXDialog"));
    c.messages = { kSkip };
    c.events = { QStringLiteral("paste_skipped:no_focus") };
    c.details = { QStringLiteral("ru.oneme.desktop") };
    add(c);
    c = {};
    c.name = "another application's window: skipped";
    // Role and subrole equal those of the messenger case that is delivered; the class alone makes
    // the difference.
    c.focused = role("AXWindow", QStringLiteral("AXStandardWindow"));
    c.messages = { kSkip };
    c.events = { QStringLiteral("paste_skipped:no_focus") };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "clipboard off: direct input";
    c.copy = false;
    c.direct = QStringLiteral("Привет ");
    c.messages = { kDirect };
    // Direct input logs the way it typed after the window class, and no event is expected for it.
    c.details = { QStringLiteral("Gedit: Unicode keyboard events") };
    add(c);
    c = {};
    c.name = "blanks only: nothing";
    // Nothing is delivered, yet the run still waits for ended, so the signal must come for blank
    // text too.
    c.text = QStringLiteral("  \n ");
    add(c);
    c = {};
    c.name = "terminal: Ctrl+Shift+V";
    c.cls = QStringLiteral("Gnome-terminal");
    c.clipboard = QStringLiteral("Привет ");
    c.pasteTerminal = 1;
    c.messages = { kTerminalPaste };
    c.events = { QStringLiteral("paste_success:cgkey") };
    c.details = { QStringLiteral("Gnome-terminal") };
    add(c);
    c = {};
    c.name = "clipboard refused: nothing posted or logged";
    // The expected clipboard stays empty because the write fails, and paste keys must not follow,
    // as they would insert whatever the clipboard held before.
    c.clipboardWorks = false;
    add(c);
    c = {};
    c.name = "focus moved during the lookup: clipboard untouched, refusal logged";
    // The front window changes inside the focused-element lookup, so a check made before it is out
    // of date; the delivery has to look again before it touches the clipboard.
    c.focusMovesDuringLookup = true;
    c.messages = { kFocusMoved };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    c = {};
    c.name = "focus moved before the keys: not sent, logged";
    // The clipboard is already written when the keys are refused, so the text stays there while
    // neither a paste nor a success event is recorded.
    c.pasteWorks = false;
    c.clipboard = QStringLiteral("Привет ");
    c.messages = { kNotSent };
    c.details = { QStringLiteral("Gedit") };
    add(c);
    return out;
}

// Notes which threads asked for the focused element and sent the paste keys: both may wait on another
// program for up to a second, which the main thread must never do.
class ThreadNotingDesktop : public TestDeliverySystem {
public:
    // Both lists are filled on whichever thread makes the call and have no lock; the test reads
    // them after ended has arrived.
    QList<bool> lookupsOnMain;
    QList<bool> pastesOnMain;
    std::optional<FocusedElement> focusedElement(const ActiveWindow& target) override
    {
        lookupsOnMain.append(MainThread::isCurrent());
        return TestDeliverySystem::focusedElement(target);
    }
    bool postPaste(const ActiveWindow& target, bool terminal) override
    {
        pastesOnMain.append(MainThread::isCurrent());
        return TestDeliverySystem::postPaste(target, terminal);
    }
};

} // namespace

class TestDeliveryDecisions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // How the accessibility bus's role names read against the delivery's role lists.
    void busRoles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editableText");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("subrole");
        QTest::newRow("entry") << "entry" << false << "AXTextField"
                               << "";
        QTest::newRow("multi-line text") << "text" << false << "AXTextArea"
                                         << "";
        QTest::newRow("web document") << "document web" << false << "AXWebArea"
                                      << "";
        QTest::newRow("frame is a standard window") << "frame" << false << "AXWindow"
                                                    << "AXStandardWindow";
        QTest::newRow("dialog") << "dialog" << false << "AXWindow"
                                << "AXDialog";
        QTest::newRow("panel is a group") << "panel" << false << "AXGroup"
                                          << "";
        QTest::newRow("no name") << "" << false << "AXUnknown"
                                 << "";
        QTest::newRow("button") << "push button" << false << "AXButton"
                                << "";
        // The flag outranks the name: "panel" gives AXGroup without editable text and AXTextField
        // with it.
        QTest::newRow("editable text whatever the role") << "panel" << true << "AXTextField"
                                                         << "";
        // An unfamiliar name is kept behind a prefix instead of becoming AXUnknown, which is what
        // an empty name gives.
        QTest::newRow("a name we don't know") << "ruler" << false << "atspi:ruler"
                                              << "";
    }
    void busRoles()
    {
        QFETCH(QString, name);
        QFETCH(bool, editableText);
        QFETCH(QString, role);
        QFETCH(QString, subrole);
        const FocusedElement f = X11DeliverySystem::roleFor(name, editableText);
        QCOMPARE(f.role, role);
        // A missing subrole and an empty one compare as equal here.
        QCOMPARE(f.subrole.value_or(QString()), subrole);
    }

    void slowStepsRunOnTheDeliveryWorker()
    {
        RecordingReporter reporter;
        EngineFlags flags;
        // This selects the clipboard path, without which no paste keys would be sent and
        // pastesOnMain would stay empty.
        flags.copyTranscriptionEnabled = true;
        auto desktop = std::make_shared<ThreadNotingDesktop>();
        const ActiveWindow target = window(0x200001, QStringLiteral("Gedit"));
        desktop->front = target;
        desktop->focused = FocusedElement { QStringLiteral("AXTextField"), std::nullopt };
        TextDelivery delivery({ desktop, reporter, flags });
        QSignalSpy ended(&delivery, &TextDelivery::ended);
        delivery.deliver(target, QStringLiteral("Привет."));
        QTRY_COMPARE(ended.count(), 1);
        // Looked up once, pasted once, neither on the main thread.
        QCOMPARE(desktop->lookupsOnMain, QList<bool> { false });
        QCOMPARE(desktop->pastesOnMain, QList<bool> { false });
        QCOMPARE(reporter.messages(), QStringList { kCtrlV });
    }

    void decisions_data()
    {
        // The row carries just an index, so Case need not be registered as a meta type.
        QTest::addColumn<int>("index");
        const QList<Case> all = cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].name) << i;
    }
    void decisions()
    {
        QFETCH(int, index);
        const Case c = cases().at(index);
        RecordingReporter reporter;
        EngineFlags flags;
        flags.autoPasteEnabled = c.autoPaste;
        flags.copyTranscriptionEnabled = c.copy;
        auto desktop = std::make_shared<TestDeliverySystem>();
        RecordingReporter* reports = &reporter;
        const ActiveWindow target = window(0x200001, c.cls);
        const ActiveWindow other = window(0x300001, QStringLiteral("Other"));
        desktop->trusted = c.trusted;
        desktop->front = c.frontIsTarget ? target : other;
        desktop->activationIgnored = !c.frontAfterIsTarget;
        desktop->focused = c.focused;
        desktop->clipboardWorks = c.clipboardWorks;
        desktop->pasteWorks = c.pasteWorks;
        // The callback is stored in the desktop itself, so it takes a plain pointer; a captured
        // shared_ptr would make the desktop own itself and never be freed.
        TestDeliverySystem* seen = desktop.get();
        if (c.focusMovesDuringLookup)
            desktop->duringLookup = [seen, other] { seen->front = other; };
        TextDelivery delivery({ desktop, reporter, flags });
        // Connected before deliver() so that the signal cannot be missed.
        QSignalSpy ended(&delivery, &TextDelivery::ended);

        delivery.deliver(c.hasTarget ? std::optional(target) : std::nullopt, c.text);
        // Everything after the first checks happens later, on the main thread and the delivery worker.
        QVERIFY(!desktop->clipboard && desktop->directInputs.isEmpty());
        // In the remaining cases delivery stops at its first checks, so there is no signal to wait
        // for and the comparisons follow directly.
        if (c.autoPaste && c.trusted && c.hasTarget) {
            QTRY_COMPARE(ended.count(), 1);
            // The delayed delivery has looked at the front window (and again before the clipboard).
            QVERIFY(desktop->frontmostCalls >= 2);
        }
        QCoreApplication::processEvents(); // direct input's result

        QCOMPARE(!desktop->activations.isEmpty(), c.activated);
        QCOMPARE(desktop->clipboard, c.clipboard);
        // The last paste's terminal flag becomes 0 or 1, with -1 when the list is empty; the size
        // check below catches a second paste that this line would hide.
        QCOMPARE(desktop->pastes.isEmpty() ? -1 : int(desktop->pastes.constLast().terminal), c.pasteTerminal);
        QCOMPARE(desktop->pastes.size(), c.pasteTerminal < 0 ? 0 : 1);
        QCOMPARE(desktop->directInputs.size(), c.direct ? 1 : 0);
        if (c.direct) {
            QCOMPARE(desktop->directInputs.constFirst().text, *c.direct);
            QCOMPARE(desktop->directInputs.constFirst().webEditor, false);
        }
        QCOMPARE(reports->messages(), c.messages);
        QStringList details;
        for (const auto& l : reports->lines)
            details << l.details.value_or(QString());
        QCOMPARE(details, c.details);
        // Events are flattened to the name and the value of the first parameter in key order, as
        // in "paste_skipped:no_focus"; an event therefore needs at least one parameter.
        QStringList events;
        for (const auto& e : reports->events)
            events << e.name + QLatin1Char(':') + e.parameters.value(e.parameters.firstKey()).toString();
        QCOMPARE(events, c.events);
    }
};

// Runs with a core application, so no display is needed: the desktop is scripted and roleFor() is
// called without an X11DeliverySystem object.
QTEST_GUILESS_MAIN(TestDeliveryDecisions)
#include "tst_delivery_decisions.moc"
