/*
 * Checks how MicrophoneStore turns a mode, a chosen id, the device list and the system default
 * into one device or none. resolve() is run over a table of plain values, then whole stores are
 * built on small lambda backends, and the last test follows a live PulseAudio server whose devices
 * are added and removed with pactl. Preferences and AppLogger are shared by the whole process, so
 * the tests on lambda backends remove the keys they wrote, and log lines are counted from a
 * starting number.
 */
#include "common/AppLogger.h"
#include "common/Preferences.h"
#include "dictation/MicrophoneStore.h"
#include "platform/pulse/PulseSources.h"
#include "support/PulseTools.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The three devices differ in bus and form factor, the properties by which a built-in microphone
// and a Bluetooth headset are told from the rest.
const MicrophoneDevice kBuiltIn { QStringLiteral("alsa_input.pci"), QStringLiteral("Built-in"), QStringLiteral("pci"),
    QStringLiteral("internal") };
const MicrophoneDevice kUsb { QStringLiteral("alsa_input.usb"), QStringLiteral("USB"), QStringLiteral("usb"),
    QStringLiteral("microphone") };
const MicrophoneDevice kHeadset { QStringLiteral("bluez_source.aa"), QStringLiteral("Headset"),
    QStringLiteral("bluetooth"), QStringLiteral("headset") };

using Devices = QList<MicrophoneDevice>;

} // namespace

// addColumn and QFETCH carry values through Qt's meta-type system. The macro has to stand outside
// the unnamed namespace and before the first use of the type.
Q_DECLARE_METATYPE(MicrophoneMode)
Q_DECLARE_METATYPE(std::optional<MicrophoneDevice>)

class TstMicrophoneStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row per branch of the choice. The expected device and the warning are separate columns
    // because a fallback to the default can be either silent or worth a warning.
    void resolve_data()
    {
        QTest::addColumn<MicrophoneMode>("mode");
        QTest::addColumn<QString>("specific");
        QTest::addColumn<Devices>("devices");
        QTest::addColumn<std::optional<MicrophoneDevice>>("defaultDevice");
        QTest::addColumn<bool>("builtInKnownToPlatform");
        QTest::addColumn<std::optional<MicrophoneDevice>>("expected");
        QTest::addColumn<bool>("warns");
        using M = MicrophoneMode;
        // The headset comes first and the built-in last, so code that simply took the first device
        // would fail the built-in row.
        const Devices all { kHeadset, kUsb, kBuiltIn };
        const std::optional<MicrophoneDevice> none;
        QTest::newRow("system default is a headset") << M::SystemDefault << QString() << all << std::optional(kHeadset)
                                                     << true << std::optional(kHeadset) << false;
        QTest::newRow("no Bluetooth: headset replaced by built-in")
            << M::MacBuiltInNoBluetooth << QString() << all << std::optional(kHeadset) << true
            << std::optional(kBuiltIn) << false;
        // Only a Bluetooth default is replaced. USB stays, although a built-in microphone is in
        // the list.
        QTest::newRow("no Bluetooth: USB default kept") << M::MacBuiltInNoBluetooth << QString() << all
                                                        << std::optional(kUsb) << true << std::optional(kUsb) << false;
        // The replacement is the built-in microphone or nothing: kUsb is present, yet the headset
        // stays.
        QTest::newRow("no Bluetooth: no built-in, headset kept")
            << M::MacBuiltInNoBluetooth << QString() << Devices { kHeadset, kUsb } << std::optional(kHeadset) << true
            << std::optional(kHeadset) << false;
        // kBuiltIn is in the list, but the lookup by id does not find it. Being listed is not
        // enough, so the headset stays.
        QTest::newRow("no Bluetooth: built-in unknown to the platform")
            << M::MacBuiltInNoBluetooth << QString() << all << std::optional(kHeadset) << false
            << std::optional(kHeadset) << false;
        QTest::newRow("no Bluetooth: no input at all")
            << M::MacBuiltInNoBluetooth << QString() << Devices {} << none << true << none << false;
        // An empty id means that nothing was chosen, so the default is used without a warning.
        QTest::newRow("specific, none chosen")
            << M::Specific << QString() << all << std::optional(kUsb) << true << std::optional(kUsb) << false;
        // An explicit choice wins over the default, even when it is a Bluetooth device.
        QTest::newRow("specific, plugged in")
            << M::Specific << kHeadset.uid << all << std::optional(kUsb) << true << std::optional(kHeadset) << false;
        QTest::newRow("specific, unplugged") << M::Specific << QStringLiteral("gone") << all << std::optional(kUsb)
                                             << true << std::optional(kUsb) << true;
        // With nothing to fall back to, the result is empty, but the missing choice is still
        // reported.
        QTest::newRow("specific, unplugged, no input")
            << M::Specific << QStringLiteral("gone") << Devices {} << none << true << none << true;
    }
    void resolve()
    {
        QFETCH(MicrophoneMode, mode);
        QFETCH(QString, specific);
        QFETCH(Devices, devices);
        QFETCH(std::optional<MicrophoneDevice>, defaultDevice);
        QFETCH(bool, builtInKnownToPlatform);
        QFETCH(std::optional<MicrophoneDevice>, expected);
        QFETCH(bool, warns);
        // Plays the platform's search by id, kept apart from the device list so that the two can
        // disagree. With builtInKnownToPlatform false, "alsa_input.pci" gives nothing while
        // "alsa_input.usb" is still found.
        auto lookup = [&](const QString& uid) -> std::optional<MicrophoneDevice> {
            for (const MicrophoneDevice& d : devices)
                if (d.uid == uid && (builtInKnownToPlatform || !d.isBuiltIn()))
                    return d;
            return std::nullopt;
        };
        bool missing = false;
        QCOMPARE(MicrophoneStore::resolve(mode, specific, devices, defaultDevice, lookup, &missing), expected);
        QCOMPARE(missing, warns);
    }

    // Follows the two keys from absent, through a value the store doesn't know, to written and
    // read back. Both keys must be absent at the start.
    void preferences()
    {
        Preferences& p = Preferences::shared();
        // A backend is two functions: one gives the device list, the other the id of the default
        // device, or nothing if there is none.
        const MicrophoneStore::Backend empty { [] { return Devices {}; }, [] { return std::nullopt; } };
        {
            // Building a store and reading its defaults must not write them: both keys are still
            // absent afterwards.
            MicrophoneStore first(empty);
            QCOMPARE(first.mode(), MicrophoneMode::SystemDefault);
            QCOMPARE(first.specificDeviceUID(), QString());
            QVERIFY(!p.contains(QStringLiteral("micMode")));
            QVERIFY(!p.contains(QStringLiteral("micSpecificDeviceUID")));
        }
        // A mode the store doesn't know reads as SystemDefault, while the stored text stays until
        // the user makes a choice.
        p.setValue(QStringLiteral("micMode"), QStringLiteral("laptopOnly"));
        MicrophoneStore store(empty);
        QCOMPARE(store.mode(), MicrophoneMode::SystemDefault);
        QCOMPARE(p.string(QStringLiteral("micMode")), QStringLiteral("laptopOnly"));

        // Choosing the mode that is already shown still writes it.
        QSignalSpy changed(&store, &MicrophoneStore::modeChanged);
        // If setMode returned early on an equal mode, "laptopOnly" would stay stored behind the
        // SystemDefault that is shown.
        store.setMode(MicrophoneMode::SystemDefault);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(p.string(QStringLiteral("micMode")), QStringLiteral("systemDefault"));
        store.setMode(MicrophoneMode::MacBuiltInNoBluetooth);
        store.setSpecificDeviceUID(QStringLiteral("alsa_input.usb"));
        // A second store shares nothing with the first but Preferences, so the values it shows
        // were really saved.
        MicrophoneStore again(empty);
        QCOMPARE(again.mode(), MicrophoneMode::MacBuiltInNoBluetooth);
        QCOMPARE(again.specificDeviceUID(), QStringLiteral("alsa_input.usb"));
        p.remove(QStringLiteral("micMode"));
        p.remove(QStringLiteral("micSpecificDeviceUID"));
    }

    void unpluggedChoiceIsLogged()
    {
        MicrophoneStore store({ [] { return Devices { kUsb }; }, [] { return std::optional(kUsb.uid); } });
        store.setMode(MicrophoneMode::Specific);
        store.setSpecificDeviceUID(QStringLiteral("gone"));
        // Log lines may arrive through the event loop. Earlier ones are let in first so that they
        // don't count towards the one expected below.
        QCoreApplication::processEvents();
        const qsizetype before = AppLogger::shared().entries().size();
        QCOMPARE(store.resolveDevice(), std::optional(kUsb));
        QCoreApplication::processEvents();
        QCOMPARE(AppLogger::shared().entries().size(), before + 1);
        // The newest entry is expected at the front, however many lines were logged before.
        const LogEntry line = AppLogger::shared().entries().first();
        QCOMPARE(line.level, LogLevel::Warn);
        QCOMPARE(line.source, QStringLiteral("Microphone"));
        QCOMPARE(line.message, QStringLiteral("Выбранное устройство недоступно — фолбэк на системное"));
        QCOMPARE(line.details, std::optional(QStringLiteral("gone")));
        // No id chosen: the default, silently.
        store.setSpecificDeviceUID(QString());
        QCOMPARE(store.resolveDevice(), std::optional(kUsb));
        // Gives a late line the chance to arrive; without this, an unchanged count would prove
        // little.
        QCoreApplication::processEvents();
        QCOMPARE(AppLogger::shared().entries().size(), before + 1);
        Preferences::shared().remove(QStringLiteral("micMode"));
        Preferences::shared().remove(QStringLiteral("micSpecificDeviceUID"));
    }

    // Needs a running PulseAudio server with brimvel_sine as its default source. The modules
    // loaded here change that server, so they are unloaded and the default is put back at the end.
    void followsTheSoundServer()
    {
        MicrophoneStore store(MicrophoneStore::pulseBackend(), &PulseSources::shared());
        auto listed = [&store](const QString& uid) {
            return std::any_of(store.devices().begin(), store.devices().end(),
                [&uid](const MicrophoneDevice& d) { return d.uid == uid; });
        };
        // The connect happens on the libpulse thread; the store's list fills when the queued `connected`
        // reaches it, which may be a little after the server itself reports the connection done.
        QTRY_VERIFY(listed(QStringLiteral("brimvel_sine")));
        // PulseAudio offers a sink's monitor as a source too, but it carries what is being played,
        // not a microphone. Checked only after brimvel_sine is listed, since an empty list would
        // pass as well.
        QVERIFY(!listed(QStringLiteral("brimvel_null.monitor")));
        // With no device, value_or gives an empty one, so the comparison fails with a message
        // instead of reading an empty optional.
        QCOMPARE(store.resolveDevice().value_or(MicrophoneDevice {}).uid, QStringLiteral("brimvel_sine"));
        QVERIFY(!MicrophoneStore::isBluetoothDevice(QStringLiteral("brimvel_sine")));

        // A Bluetooth headset as the default and a built-in microphone appear.
        QSignalSpy changed(&store, &MicrophoneStore::devicesChanged);
        // pactl prints the index of the module it loaded. It is kept because unload-module takes
        // it to remove exactly this one. The sink's monitor feeds both fake microphones below.
        const QString sink = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
            QStringLiteral("sink_name=fake_sink") });
        // module-remap-source gives a source a name and properties of one's choosing, so
        // device.bus=bluetooth is enough to pass for a headset without any hardware.
        const QString headset
            = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                QStringLiteral("master=fake_sink.monitor"), QStringLiteral("source_name=fake_headset"),
                QStringLiteral("source_properties=\"device.bus=bluetooth device.description=Headset\"") });
        const QString builtIn
            = PulseTools::pactl({ QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                QStringLiteral("master=fake_sink.monitor"), QStringLiteral("source_name=fake_builtin"),
                QStringLiteral("source_properties=\"device.form_factor=internal device.description=Built-in\"") });
        PulseTools::pactl({ QStringLiteral("set-default-source"), QStringLiteral("fake_headset") });
        // The built-in is loaded last, so its arrival is the one to wait for.
        QTRY_VERIFY(listed(QStringLiteral("fake_builtin")));
        QVERIFY(changed.size() >= 1);
        QVERIFY(MicrophoneStore::isBluetoothDevice(QStringLiteral("fake_headset")));

        QCOMPARE(store.resolveDevice().value_or(MicrophoneDevice {}).uid, QStringLiteral("fake_headset"));
        // The default is fake_headset on the Bluetooth bus and fake_builtin is listed, so the same
        // devices now resolve to fake_builtin.
        store.setMode(MicrophoneMode::MacBuiltInNoBluetooth);
        QCOMPARE(store.resolveDevice().value_or(MicrophoneDevice {}).uid, QStringLiteral("fake_builtin"));

        // Unplugged: the list follows, and the choice falls back to the default.
        store.setMode(MicrophoneMode::Specific);
        store.setSpecificDeviceUID(QStringLiteral("fake_builtin"));
        QCOMPARE(store.resolveDevice().value_or(MicrophoneDevice {}).uid, QStringLiteral("fake_builtin"));
        PulseTools::pactl({ QStringLiteral("unload-module"), builtIn });
        QTRY_VERIFY(!listed(QStringLiteral("fake_builtin")));
        // The fallback from a missing choice is the plain default, Bluetooth or not; the built-in
        // rule belongs to the other mode.
        QCOMPARE(store.resolveDevice().value_or(MicrophoneDevice {}).uid, QStringLiteral("fake_headset"));

        // Undone in reverse: the default moves away from the headset before it goes, and the
        // headset goes before the sink whose monitor it draws on.
        PulseTools::pactl({ QStringLiteral("set-default-source"), QStringLiteral("brimvel_sine") });
        PulseTools::pactl({ QStringLiteral("unload-module"), headset });
        PulseTools::pactl({ QStringLiteral("unload-module"), sink });
        store.setMode(MicrophoneMode::SystemDefault);
    }
};

// No window is needed, but an event loop is: changes seen on the libpulse thread reach the store
// as queued signals.
QTEST_GUILESS_MAIN(TstMicrophoneStore)
#include "tst_microphone_store.moc"
