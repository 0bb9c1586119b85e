// Delivery through the accessibility bus: the helper window's focused field is found by process,
// named as a place to type, and takes the text in one insertion that replaces its selection.
#include "TextFieldHelper.h"
#include "dictation/DirectDictationInput.h"
#include "platform/atspi/AtspiClient.h"
#include "platform/x11/X11DeliverySystem.h"
#include "platform/x11/XTestKeyboard.h"

#include <QtTest>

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
        QVERIFY(!atspi.focusedObject(a.window().pid + 100000));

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
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+a") });

        QString result;
        const QString text = QStringLiteral("Привет, мир — ёж 😀");
        DirectDictationInput::insert(text, a.window(), false, this, [&](const QString& r) { result = r; });
        QTRY_COMPARE(result, QStringLiteral("AXSelectedText"));
        QTRY_COMPARE(a.text(), text);
    }

    void webEditorsAreTypedInstead()
    {
        TextFieldHelper a(QStringLiteral("a"));
        QVERIFY(a.start());
        AtspiClient probe;
        QTRY_VERIFY(probe.focusedObject(a.window().pid).has_value());
        QString result;
        DirectDictationInput::insert(
            QStringLiteral("ёж"), a.window(), true, this, [&](const QString& r) { result = r; });
        QTRY_COMPARE(result, QStringLiteral("Unicode keyboard events"));
        QTRY_COMPARE(a.text(), QStringLiteral("ёж"));
    }
};

QTEST_MAIN(TestDeliveryAtspi)
#include "tst_delivery_atspi.moc"
