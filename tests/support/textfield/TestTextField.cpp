// The "other application" of the delivery tests: one window with a text field that writes everything
// it holds to a file after each change.
//   brimvel_test_textfield --output FILE [--title TEXT] [--terminal] [--busy-per-key MS]
// With --terminal it pastes on Ctrl+Shift+V (as terminal emulators do) and ignores Ctrl+V.
// With --busy-per-key it spends MS ms on every key press, as an application on a loaded machine
// does: it falls behind the keys sent to it.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class TerminalKeys : public QObject {
public:
    explicit TerminalKeys(QLineEdit* field)
        : QObject(field)
        , m_field(field)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_V || !(key->modifiers() & Qt::ControlModifier))
            return false;
        if (event->type() == QEvent::KeyPress && (key->modifiers() & Qt::ShiftModifier))
            m_field->paste();
        event->accept();
        return true;
    }

private:
    QLineEdit* m_field;
};

class BusyKeys : public QObject {
public:
    BusyKeys(QObject* parent, int ms)
        : QObject(parent)
        , m_ms(ms)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            QThread::msleep(quint64(m_ms));
        return false;
    }

private:
    int m_ms;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("output"), QStringLiteral("File that receives the text."), QStringLiteral("file") });
    parser.addOption({ QStringLiteral("title"), QStringLiteral("Window title."), QStringLiteral("title") });
    parser.addOption({ QStringLiteral("terminal"), QStringLiteral("Paste with Ctrl+Shift+V only.") });
    parser.addOption(
        { QStringLiteral("busy-per-key"), QStringLiteral("Time spent on every key press."), QStringLiteral("ms") });
    parser.process(app);
    const QString output = parser.value(QStringLiteral("output"));

    QWidget window;
    window.setWindowTitle(parser.isSet(QStringLiteral("title")) ? parser.value(QStringLiteral("title"))
                                                                : QStringLiteral("Brimvel test field"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setMaxLength(1000000);
    layout->addWidget(field);
    window.resize(600, 80);

    if (parser.isSet(QStringLiteral("terminal"))) {
        // Ctrl+V must not paste here: a terminal would send a control character instead.
        field->installEventFilter(new TerminalKeys(field));
    }

    if (const int busy = parser.value(QStringLiteral("busy-per-key")).toInt(); busy > 0)
        field->installEventFilter(new BusyKeys(field, busy));

    auto write = [output](const QString& text) {
        if (output.isEmpty())
            return;
        // A plain rewrite, no sync to disk: readers poll until the content matches, and a sync per
        // keystroke would make the field, not the sender, the slow part of any measurement.
        QFile f(output);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    };
    QObject::connect(field, &QLineEdit::textChanged, &app, write);
    write(QString());
    window.show();
    field->setFocus();
    return app.exec();
}
