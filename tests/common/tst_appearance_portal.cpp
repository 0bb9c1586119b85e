#include "common/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QtTest>

// A stand-in for the desktop portal's settings interface, owned by a second bus connection so calls
// travel through the real (private) session bus.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        // The portal wraps the value twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

// Counts the portal's change signals as they reach this program's session bus connection, where the
// appearance hears them too.
class SettingChangedListener : public QObject {
    Q_OBJECT
public:
    int count = 0;

public Q_SLOTS:
    void onChanged(const QString&, const QString&, const QDBusVariant&) { ++count; }
};

class TstAppearancePortal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsThePortal()
    {
        auto portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        QVERIFY(portalBus.isConnected());
        FakePortalSettings settings;
        QVERIFY(portalBus.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &settings, QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        Appearance appearance(true);
        QSignalSpy spy(&appearance, &Appearance::changed);
        QTRY_VERIFY(appearance.isDark());

        auto changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(2u));
        QVERIFY(portalBus.send(changed));
        QTRY_VERIFY(!appearance.isDark());
        QCOMPARE(spy.count(), 2);

        // "No preference" falls back to the palette; another group's change is not ours.
        auto other = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        other << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("color-scheme")
              << QVariant::fromValue(QDBusVariant(1u));
        SettingChangedListener heard;
        QVERIFY(QDBusConnection::sessionBus().connect(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
            QStringLiteral("SettingChanged"), &heard, SLOT(onChanged(QString, QString, QDBusVariant))));
        QVERIFY(portalBus.send(other));
        // Handed to the appearance in the same turn as to the listener.
        QTRY_COMPARE(heard.count, 1);
        QVERIFY(!appearance.isDark());
        QCOMPARE(spy.count(), 2);
    }

    void noPortalMeansPalette()
    {
        // On a bus without a portal the answer is an error and the palette decides (light by default).
        Appearance appearance(true);
        // The question's watcher goes once the answer (an error) is in.
        QTRY_VERIFY(appearance.findChildren<QDBusPendingCallWatcher*>().isEmpty());
        QCOMPARE(appearance.isDark(), Appearance::fromPalette(QGuiApplication::palette()) == Appearance::Scheme::Dark);
    }
};

QTEST_MAIN(TstAppearancePortal)
#include "tst_appearance_portal.moc"
