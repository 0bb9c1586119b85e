// Delivery through the accessibility bus: the helper window's focused field is found by process,
// named as a place to type, and takes the text in one insertion that replaces its selection.
#include "TextFieldHelper.h"
#include "platform/DirectDictationInput.h"
#include "platform/atspi/AtspiClient.h"
#include "platform/x11/X11DeliverySystem.h"
#include "platform/x11/XTestKeyboard.h"

#include <QtTest>

// Runs text delivery against real programs with a focused field: the helper window and a GTK 3
// entry. Tests that insert text first wait until the program's process reports a focused object on
// the bus, then call DirectDictationInput::insert with a window, a web-editor flag and a callback.
// The callback stores the name of the way the text went in, and the test polls both that name and
// the field's own content. With the flag false the bus is expected to be used, with true the
// keyboard.
class TestDeliveryAtspi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void focusedFieldIsFound()
    {
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        AtspiClient atspi;
        QVERIFY(atspi.isAvailable());
        std::optional<AtspiClient::FocusedObject> f;
        // The application registers on the bus shortly after its window appears.
        QTRY_VERIFY((f = atspi.focusedObject(a.window().pid)).has_value());
        QVERIFY(f->editable);
        QVERIFY(f->hasEditableText);
        QCOMPARE(f->toolkit, QStringLiteral("Qt"));
        // The lookup goes by process: a pid far from the helper's must give no object, although
        // the helper's field still holds the focus.
        QVERIFY(!atspi.focusedObject(a.window().pid + 100000));

        // The same field seen through the delivery's own interface, where the bus role has been
        // turned into the AX name that the focus test understands.
        X11DeliverySystem desktop;
        const auto element = desktop.focusedElement(a.window());
        QVERIFY(element);
        QCOMPARE(element->role, QStringLiteral("AXTextField"));
    }

    void insertionReplacesTheSelection()
    {
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        AtspiClient probe;
        QTRY_VERIFY(probe.focusedObject(a.window().pid).has_value());
        {
            // Something typed and selected by the user beforehand.
            XTestKeyboard keys;
            keys.typeText(QStringLiteral("old"));
        }
        QTRY_COMPARE(a.text(), QStringLiteral("old"));
        // Selecting "old" makes the final comparison meaningful: an insertion at the caret would
        // leave "old" beside the new text. The call blocks until xdotool has exited, so the keys
        // are sent before the insertion begins.
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+a") });

        QString result;
        const QString text = QStringLiteral("Привет, мир — ёж 😀");
        DirectDictationInput::insert(text, a.window(), false, this,
            [&](DirectDictationInput::Insertion r) { result = DirectDictationInput::logText(r); });
        QTRY_COMPARE(result, QStringLiteral("accessibility bus"));
        QTRY_COMPARE(a.text(), text);
    }

    // A target no one here wrote: a GTK 3 entry, whose text lengths on the bus count bytes.
    void gtkEntry()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3"))
            || QProcess::execute(QStringLiteral("/usr/bin/python3"),
                   { QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0')") })
                != 0)
            QSKIP("python3-gi with GTK 3 is not installed");
        TextFieldHelper g(QStringLiteral("gtk"));
        QVERIFY(g.startProgram(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(BRIMVEL_TEST_SUPPORT_DIR "/textfield/gtk_entry.py") }));
        AtspiClient probe;
        std::optional<AtspiClient::FocusedObject> f;
        QTRY_VERIFY((f = probe.focusedObject(g.window().pid)).has_value());
        QVERIFY(f->toolkit.startsWith(QStringLiteral("GTK"), Qt::CaseInsensitive));
        QString result;
        // Bytes, characters and UTF-16 units all differ here: 34 bytes in UTF-8, 18 code points,
        // 19 units in the QString. A length passed in the wrong unit would cut the text or overrun
        // it.
        const QString text = QStringLiteral("Привет, мир — ёж 😀");
        DirectDictationInput::insert(text, g.window(), false, this,
            [&](DirectDictationInput::Insertion r) { result = DirectDictationInput::logText(r); });
        QTRY_COMPARE(result, QStringLiteral("accessibility bus"));
        QTRY_COMPARE(g.text(), text);
        // Typed keys reach it intact too.
        result.clear();
        // The field is not emptied first, so these keys must land after the inserted text, which
        // also shows that the caret was left at its end.
        DirectDictationInput::insert(QStringLiteral(" ещё"), g.window(), true, this,
            [&](DirectDictationInput::Insertion r) { result = DirectDictationInput::logText(r); });
        QTRY_COMPARE(result, QStringLiteral("Unicode keyboard events"));
        QTRY_COMPARE(g.text(), text + QStringLiteral(" ещё"));
    }

    void webEditorsAreTypedInstead()
    {
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        AtspiClient probe;
        QTRY_VERIFY(probe.focusedObject(a.window().pid).has_value());
        QString result;
        // The flag alone changes the route: the same kind of helper takes its text through the bus
        // when the flag is false.
        DirectDictationInput::insert(QStringLiteral("ёж"), a.window(), true, this,
            [&](DirectDictationInput::Insertion r) { result = DirectDictationInput::logText(r); });
        QTRY_COMPARE(result, QStringLiteral("Unicode keyboard events"));
        QTRY_COMPARE(a.text(), QStringLiteral("ёж"));
    }
};

QTEST_MAIN(TestDeliveryAtspi)
#include "tst_delivery_atspi.moc"
