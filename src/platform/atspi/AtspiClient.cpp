/*
 * Finds the keyboard focus of a given process through the accessibility bus and puts text there.
 * After the constructor has opened a private connection, focusedObject picks the process among the
 * registry's applications, takes its active window and lets findFocused search the tree below it.
 * insertText builds on that result: it checks the focus again, removes a selection and inserts.
 * Calls block, and a failed one shows as an empty or absent value. The search keeps its clock in
 * m_walk, so one client must not serve two threads at once.
 */
#include "platform/atspi/AtspiClient.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
// Objects at depths 0 to 40 are looked at, the window itself being 0. The limit also ends a tree
// that loops back on itself.
constexpr int kMaxDepth = 40;
constexpr int kMaxObjects = 4000;
// A big window (a browser's page) can hold thousands of objects; past this the focus counts as
// unreadable, which lets delivery go ahead instead of keeping the main thread waiting.
constexpr qint64 kWalkBudgetMs = 300;
constexpr int kInsertTimeoutMs = 2000;

// Qt looks connections up by name, so each client needs its own; with a shared name, destroying
// one client would cut off the other.
QAtomicInt g_connectionCounter;

// Asks the session bus where the accessibility bus listens, waiting at most 500 ms. An empty
// string stands for failure, and the client then stays unconnected.
QString busAddress()
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toString();
}

bool bit(quint64 states, int index)
{
    return (states >> index) & 1;
}

} // namespace

AtspiClient::AtspiClient(int timeoutMs)
    : m_name(QStringLiteral("brimvel-atspi-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
    , m_bus(QString())
    , m_timeoutMs(timeoutMs)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString address = busAddress();
    if (address.isEmpty())
        return;
    m_bus = QDBusConnection::connectToBus(address, m_name);
    m_connected = m_bus.isConnected();
}

AtspiClient::~AtspiClient()
{
    QDBusConnection::disconnectFromBus(m_name);
}

QList<AtspiClient::Ref> AtspiClient::children(const Ref& ref)
{
    QList<Ref> out;
    QDBusMessage m = QDBusMessage::createMethodCall(ref.bus, ref.path, kAccessible, QStringLiteral("GetChildren"));
    const QDBusMessage reply = m_bus.call(m, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    // A reply with another signature is dropped before demarshalling, which would read the wrong
    // types. The caller sees an object without children.
    if (arg.currentSignature() != QLatin1String("a(so)"))
        return out;
    arg.beginArray();
    while (!arg.atEnd()) {
        QString bus;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> bus >> path;
        arg.endStructure();
        out.append({ bus, path.path() });
    }
    arg.endArray();
    return out;
}

std::optional<quint64> AtspiClient::states(const Ref& ref)
{
    QDBusMessage m = QDBusMessage::createMethodCall(ref.bus, ref.path, kAccessible, QStringLiteral("GetState"));
    const QDBusMessage reply = m_bus.call(m, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant v = reply.arguments().constFirst();
    QList<uint> words;
    if (v.canConvert<QDBusArgument>())
        words = qdbus_cast<QList<uint>>(v.value<QDBusArgument>());
    else
        words = v.value<QList<uint>>();
    if (words.size() < 2)
        return std::nullopt;
    // The first word holds states 0 to 31, the second 32 to 63. StateReadOnly, 43, is thus bit 11
    // of the second word, which is why a reply with a single word is refused.
    return quint64(words.at(0)) | (quint64(words.at(1)) << 32);
}

QVariant AtspiClient::property(const Ref& ref, const QString& interface, const QString& name)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        ref.bus, ref.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m.setArguments({ interface, name });
    const QDBusMessage reply = m_bus.call(m, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its value in a D-Bus variant, unwrapped here. Failure gives an invalid QVariant,
    // which is what insertText tests for.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// Depth-first search that returns the first focused object it meets, parent before child. The
// budget is passed by reference, so siblings draw on the same count; once it or the time is used
// up, the remaining calls return at once and the search ends without a result.
std::optional<AtspiClient::Ref> AtspiClient::findFocused(const Ref& ref, int depth, int& budget)
{
    if (depth > kMaxDepth || --budget < 0 || m_walk.elapsed() > kWalkBudgetMs)
        return std::nullopt;
    // An object with unreadable states is neither a match nor skipped: its children are still
    // searched.
    const auto s = states(ref);
    if (s && bit(*s, StateFocused))
        return ref;
    // Hidden branches hold no keyboard focus; skipping them keeps the walk short in big windows.
    if (depth > 0 && s && !bit(*s, 25 /* SHOWING */))
        return std::nullopt;
    for (const Ref& child : children(ref)) {
        if (auto found = findFocused(child, depth + 1, budget))
            return found;
    }
    return std::nullopt;
}

std::optional<AtspiClient::FocusedObject> AtspiClient::focusedObject(qint64 pid)
{
    if (!m_connected || pid <= 0)
        return std::nullopt;
    // Started before the applications are listed, so the time spent finding the process counts
    // too. It is not restarted per window, unlike the object budget.
    m_walk.start();
    const Ref root { QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root") };
    QDBusConnectionInterface* daemon = m_bus.interface();
    for (const Ref& app : children(root)) {
        // Processes are told apart by the bus daemon, not by what an application says of itself.
        const QDBusReply<uint> owner = daemon ? daemon->servicePid(app.bus) : QDBusReply<uint>();
        if (!owner.isValid() || qint64(owner.value()) != pid)
            continue;
        for (const Ref& window : children(app)) {
            const auto ws = states(window);
            if (!ws || !bit(*ws, StateActive))
                continue;
            int budget = kMaxObjects;
            const auto focused = findFocused(window, 0, budget);
            if (!focused)
                continue;
            FocusedObject f;
            f.busName = focused->bus;
            f.path = focused->path;
            QDBusMessage m
                = QDBusMessage::createMethodCall(f.busName, f.path, kAccessible, QStringLiteral("GetRoleName"));
            const QDBusMessage role = m_bus.call(m, QDBus::Block, m_timeoutMs);
            if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
                f.roleName = role.arguments().constFirst().toString();
            // findFocused hands back only the address, so the states are read once more. If that
            // fails, the object counts as not editable.
            const auto fs = states(*focused);
            f.editable = fs && bit(*fs, StateEditable) && !bit(*fs, StateReadOnly);
            QDBusMessage im
                = QDBusMessage::createMethodCall(f.busName, f.path, kAccessible, QStringLiteral("GetInterfaces"));
            const QDBusMessage ifaces = m_bus.call(im, QDBus::Block, m_timeoutMs);
            if (ifaces.type() == QDBusMessage::ReplyMessage && !ifaces.arguments().isEmpty())
                f.hasEditableText = ifaces.arguments().constFirst().toStringList().contains(kEditableText);
            f.toolkit = property({ app.bus, QStringLiteral("/org/a11y/atspi/accessible/root") },
                QStringLiteral("org.a11y.atspi.Application"), QStringLiteral("ToolkitName"))
                            .toString();
            return f;
        }
    }
    return std::nullopt;
}

// Returns true when the insert was answered or may still land, so the caller must not enter the
// text again. The order matters: the checks come before the first change, and the selection is
// deleted before the insert position is used.
bool AtspiClient::insertText(qint64 pid, const QString& text)
{
    const auto f = focusedObject(pid);
    if (!f || !f->editable || !f->hasEditableText)
        return false;
    const Ref ref { f->busName, f->path };
    // The focus may have moved while we looked: insert only where it still is.
    const auto now = states(ref);
    if (!now || !bit(*now, StateFocused))
        return false;
    const QVariant caretValue = property(ref, kText, QStringLiteral("CaretOffset"));
    if (!caretValue.isValid())
        return false;
    int caret = caretValue.toInt();
    QDBusMessage nsel = QDBusMessage::createMethodCall(ref.bus, ref.path, kText, QStringLiteral("GetNSelections"));
    const QDBusMessage nselReply = m_bus.call(nsel, QDBus::Block, m_timeoutMs);
    if (nselReply.type() == QDBusMessage::ReplyMessage && !nselReply.arguments().isEmpty()
        && nselReply.arguments().constFirst().toInt() > 0) {
        QDBusMessage sel = QDBusMessage::createMethodCall(ref.bus, ref.path, kText, QStringLiteral("GetSelection"));
        sel.setArguments({ 0 });
        const QDBusMessage selReply = m_bus.call(sel, QDBus::Block, m_timeoutMs);
        if (selReply.type() == QDBusMessage::ReplyMessage && selReply.arguments().size() >= 2) {
            const int start = selReply.arguments().at(0).toInt();
            const int end = selReply.arguments().at(1).toInt();
            // With start 3 and end 8, DeleteText(3, 8) takes out five positions. A caret that
            // stood at 8 would then point five too far, so the insert goes to 3.
            if (start >= 0 && end > start) {
                QDBusMessage del
                    = QDBusMessage::createMethodCall(ref.bus, ref.path, kEditableText, QStringLiteral("DeleteText"));
                del.setArguments({ start, end });
                const QDBusMessage delReply = m_bus.call(del, QDBus::Block, m_timeoutMs);
                // Nothing is inserted after a failed delete, or the new text would stand beside
                // the old selection.
                if (delReply.type() != QDBusMessage::ReplyMessage)
                    return false;
                caret = start;
            }
        }
    }
    // Qt counts the length in UTF-16 units, GTK in bytes of UTF-8.
    const bool gtk = f->toolkit.startsWith(QLatin1String("GTK"), Qt::CaseInsensitive)
        || f->toolkit.startsWith(QLatin1String("gail"), Qt::CaseInsensitive);
    // For "é" the UTF-16 length is 1 and the UTF-8 length 2, so the two toolkits need different
    // numbers for the same text.
    const int length = gtk ? int(text.toUtf8().size()) : int(text.size());
    QDBusMessage ins = QDBusMessage::createMethodCall(ref.bus, ref.path, kEditableText, QStringLiteral("InsertText"));
    ins.setArguments({ caret, text, length });
    const QDBusMessage reply = m_bus.call(ins, QDBus::Block, kInsertTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true; // the returned flag is not reliable across toolkits: an answer without error counts
    // A call that timed out still lands later: typing the text again would double it.
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}
