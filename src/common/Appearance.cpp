/*
 * Decides between light and dark from four sources in a fixed order of precedence and announces a
 * change of the result. Each source is kept in its own optional or read on demand, and whatever
 * alters one ends in the same recalculation, which picks the first source that has an opinion. The
 * desktop portal answers asynchronously, so the scheme first rests on the other sources and may
 * switch once the reply or a later change signal arrives.
 */
#include "common/Appearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant v)
{
    // Peels nested variants, so a number wrapped twice comes out plain after two rounds; the bound
    // keeps an odd value from looping on.
    for (int i = 0; i < 3 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        v = qvariant_cast<QDBusVariant>(v).variant();
    // A value Qt has not yet unpacked arrives as a raw argument; a variant inside it is extracted
    // and peeled in turn.
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto arg = qvariant_cast<QDBusArgument>(v);
        if (arg.currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            arg >> inner;
            return unwrap(inner.variant());
        }
    }
    return v;
}

} // namespace

Appearance& Appearance::shared()
{
    static Appearance* instance = new Appearance(true);
    return *instance;
}

Appearance::Appearance(bool watchPortal, QObject* parent)
    : QObject(parent)
{
    m_environment = fromEnvironmentText(qgetenv("BRIMVEL_APPEARANCE"));
    // The palette change event is sent to the application object, so that is where it must be
    // watched.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // The environment outranks the portal and is read just once, so with it set the portal could
    // never decide anything.
    if (watchPortal && !m_environment)
        readPortal();
    recompute();
}

// Passing nullopt hands the decision back to the next source in order.
void Appearance::setOverride(std::optional<Scheme> scheme)
{
    m_override = scheme;
    recompute();
}

std::optional<Appearance::Scheme> Appearance::fromPortalValue(uint value)
{
    if (value == 1)
        return Scheme::Dark;
    if (value == 2)
        return Scheme::Light;
    return std::nullopt;
}

std::optional<Appearance::Scheme> Appearance::fromEnvironmentText(const QByteArray& text)
{
    const QByteArray t = text.trimmed().toLower();
    if (t == "dark")
        return Scheme::Dark;
    if (t == "light")
        return Scheme::Light;
    return std::nullopt;
}

Appearance::Scheme Appearance::fromPalette(const QPalette& palette)
{
    const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
    const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
    // Text of lightness 240 on a window of 30 gives dark; equal values give light.
    return text > window ? Scheme::Dark : Scheme::Light;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        recompute();
    // The filter only observes; returning true would keep the event from the application.
    return false;
}

void Appearance::readPortal()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot's signature is matched by type name: the variant type must be known first.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the first read, so a change made while the reply is under way is not
    // missed.
    bus.connect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    // Asynchronous: a missing or slow portal must never hold up the first window.
    auto call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    // Gives up after 2000 milliseconds, which then counts as an error reply.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // No portal, no such setting or a timeout: the portal stays without an opinion unless a
        // signal supplied one.
        if (reply.isError())
            return;
        setPortalValue(reply.value().variant());
    });
}

void Appearance::onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // The signal reports changes of other settings too.
    if (group == kGroup && key == kKey)
        setPortalValue(value.variant());
}

void Appearance::setPortalValue(const QVariant& value)
{
    const QVariant v = unwrap(value);
    bool ok = false;
    const uint number = v.toUInt(&ok);
    // A value that is not a number, or one that states no preference such as 0, clears an earlier
    // portal choice, so the palette decides again.
    m_portal = ok ? fromPortalValue(number) : std::nullopt;
    recompute();
}

void Appearance::recompute()
{
    // Remains the answer when no source has a choice and the application is not a GUI one, which
    // has no palette to ask.
    Scheme next = Scheme::Light;
    if (m_override)
        next = *m_override;
    else if (m_environment)
        next = *m_environment;
    else if (m_portal)
        next = *m_portal;
    else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        next = fromPalette(QGuiApplication::palette());
    // A change in an outranked source ends here, without a needless repaint.
    if (next == m_scheme)
        return;
    // Stored before the signal, so receivers that ask for the scheme get the new one.
    m_scheme = next;
    Q_EMIT changed(isDark());
}
