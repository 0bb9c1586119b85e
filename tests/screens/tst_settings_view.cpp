// The settings page over real stores: every control writes its preference and reaches its store, the
// rows follow the stores, the model section drives downloads against a loopback repository, and the
// erase confirmation, About sheet and log viewer open from their rows.
#include "../dictation/MediaSamples.h"
#include "../interface/Screenshot.h"
#include "ScreenRig.h"
#include "app/AppTranslator.h"
#include "common/AppEvents.h"
#include "common/Appearance.h"
#include "common/Paths.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UIOutlineButton.h"
#include "screens/AIProviderSection.h"
#include "screens/AboutView.h"
#include "screens/AccountSection.h"
#include "screens/ActiveModelStatusRow.h"
#include "screens/LogsView.h"
#include "screens/SettingsView.h"
#include "screens/ToggleSwitch.h"
#include "support/LoopbackHttpServer.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Id of the small model that catalogue() adds for these tests, so a download can run in full
// against the loopback server.
const QString kTiny = QStringLiteral("en_tiny");
// Used both for the model's download URL and for the server's routes. The two have to agree, or
// the download would ask for a path without an answer.
const QByteArray kTinyPath = "/models/ggml-tiny-test.bin";

// Makes a body of exactly the given size: four bytes are swapped for the four of "lmgg", so the
// length stays the same. The size must be at least four for that to hold.
QByteArray modelBytes(qsizetype size)
{
    QByteArray bytes(size, 'x');
    bytes.replace(0, 4, "lmgg");
    return bytes;
}

// Reads the saved preference and not the store's or the picker's state, so the tests check what
// would outlast the page.
QString activeModel()
{
    return Preferences::shared().string(QStringLiteral("recognized.activeModel"));
}

} // namespace

// Each test gets a new rig of stores and a new page over them, while the loopback server and the
// shared preferences last for the whole run. Tests act through a control and check the store and
// the preference, or change the store and check the control.
class TstSettingsView : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;
    std::unique_ptr<ScreenRig> m_rig;
    // The page works on the rig's stores, so it is declared after the rig and destroyed before it.
    std::unique_ptr<SettingsView> m_view;

    // Takes an existing model as the pattern and replaces what sets the test model apart. The size
    // of 1 MB agrees with the 1024 * 1024 bytes that the tests serve, and the URL leads to the
    // loopback server.
    QList<RecognitionModel> catalogue() const
    {
        RecognitionModel tiny = RecognitionModel::englishMedium();
        tiny.id = kTiny;
        tiny.name = QStringLiteral("RecognitionModel.EnglishMedium");
        tiny.fileName = QStringLiteral("ggml-tiny-test.bin");
        tiny.sizeMB = 1;
        tiny.downloadURL = m_server.url(QString::fromLatin1(kTinyPath));
        return ModelStore::catalog() << tiny;
    }

    void build()
    {
        // A plain assignment would build the new page before destroying the old one, and for a
        // moment two pages would follow the same stores. Tests call build() again after changing a
        // preference that the page must pick up when it is made.
        m_view.reset();
        m_view = std::make_unique<SettingsView>(m_rig->stores());
        m_view->resize(700, 900);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationVersion(QStringLiteral("2.0"));
        // Set before the first rig is made, so that its stores find the loopback address. The
        // telemetry route gives such requests an empty success answer.
        qputenv("BRIMVEL_SERVER_URL", m_server.baseUrl().toLocal8Bit());
        m_server.route("POST", "/api/v1/telemetry/", LoopbackHttpServer::Response::text("", 204));
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
    void init()
    {
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        // The preferences are shared by the whole run, and several tests choose another model. The
        // key is cleared before the rig is made, so its stores start from the built-in "ru_giga".
        Preferences::shared().remove(QStringLiteral("recognized.activeModel"));
        m_rig = std::make_unique<ScreenRig>(std::make_unique<TestHotKeyBackend>(), catalogue());
        build();
    }
    void cleanup()
    {
        // The page goes first because it still uses the stores that the rig owns.
        m_view.reset();
        m_rig.reset();
    }

    void switchesWriteTheirPreferences_data()
    {
        // The index is the switch's place in the list built by the test. The key serves twice, as
        // the name of the preference and as the name of the engine's property.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::newRow("launch at login") << 0 << QStringLiteral("launchAtLoginEnabled");
        QTest::newRow("auto paste") << 1 << QStringLiteral("autoPasteEnabled");
        QTest::newRow("copy") << 2 << QStringLiteral("copyTranscriptionEnabled");
        QTest::newRow("auto open") << 3 << QStringLiteral("autoOpenNoteEnabled");
        QTest::newRow("analytics") << 4 << QStringLiteral("analyticsEnabled");
        QTest::newRow("sounds") << 5 << QStringLiteral("soundEnabled");
    }
    void switchesWriteTheirPreferences()
    {
        QFETCH(int, index);
        QFETCH(QString, key);
        // The order here has to match the indexes in the data rows: "copy" is row 2 and must find
        // copySwitch() in third place.
        const QList<ToggleSwitch*> switches { m_view->launchAtLoginSwitch(), m_view->autoPasteSwitch(),
            m_view->copySwitch(), m_view->autoOpenSwitch(), m_view->analyticsSwitch(), m_view->soundSwitch() };
        ToggleSwitch* s = switches.at(index);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // Kept in a variable because prop points into its bytes; a temporary would be gone before
        // the property is read.
        const QByteArray propName = key.toLatin1();
        const char* prop = propName.constData();
        const bool before = m_rig->engine->property(prop).toBool();
        QCOMPARE(s->isChecked(), before);
        // The page is taller than its window, so the switch is scrolled into view for the click to
        // land on a visible part.
        m_view->scrollArea()->ensureWidgetVisible(s);
        QTest::mouseClick(s, Qt::LeftButton);
        QCOMPARE(m_rig->engine->property(prop).toBool(), !before);
        QCOMPARE(Preferences::shared().boolValue(key), !before);
        // And back from the store to the switch.
        m_rig->engine->setProperty(prop, before);
        // The change came from the engine, without a click, so this covers the way back to the
        // switch. It also leaves the preference as it was found.
        QCOMPARE(s->isChecked(), before);
    }

    void autoPasteFollowsTheAccessibilityPermission()
    {
        m_rig->engine->setAutoPasteEnabled(true);
        *m_rig->axGranted = false;
        // The flag stands for the desktop's answer, and changing it tells nobody. The permissions
        // store has to be asked to read it again.
        m_rig->permissions->refreshPermissions();
        QTRY_VERIFY(!m_rig->permissions->isAccessibilityGranted());
        QVERIFY(m_view->accessibilityButton()->isVisibleTo(m_view.get()));
        QVERIFY(!m_view->autoPasteSwitch()->isVisibleTo(m_view.get()));
        QCOMPARE(m_view->autoPasteSubtitle()->text(),
            QCoreApplication::translate("Brimvel", "Выдайте доступ в Универсальном доступе macOS"));
        QVERIFY(m_rig->engine->autoPasteEnabled()); // the stored choice stays

        // Granted on the desktop: the application becoming active reads it again.
        *m_rig->axGranted = true;
        // Emitted by hand, since the test cannot rely on the desktop really switching
        // applications. No refresh is called here: the signal alone must lead to the new reading.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY(m_view->autoPasteSwitch()->isVisibleTo(m_view.get()));
        QVERIFY(m_view->autoPasteSwitch()->isChecked());
        QVERIFY(!m_view->accessibilityButton()->isVisibleTo(m_view.get()));
    }

    void languageChoice()
    {
        // Written before build() because the page has to meet this value when it is made. A saved
        // language that the picker does not offer is shown as "system".
        Preferences::shared().setValue(QStringLiteral("appLanguage"), QStringLiteral("de"));
        build();
        QCOMPARE(m_view->languagePicker()->selection().toString(), QStringLiteral("system"));
        // Emitting picked() stands for a choice in the list without opening its popup. Choosing
        // what is already selected must not ask for a relaunch, so the rig's counter stays at 0.
        Q_EMIT m_view->languagePicker()->picked(QStringLiteral("system"));
        QCOMPARE(m_rig->relaunches, 0);
        Q_EMIT m_view->languagePicker()->picked(QStringLiteral("en"));
        QCOMPARE(m_rig->relaunches, 1);
        QCOMPARE(Preferences::shared().string(QStringLiteral("appLanguage")), QStringLiteral("en"));
        // Both keys are removed so that the choice of English does not reach the tests that
        // follow.
        Preferences::shared().remove(QStringLiteral("appLanguage"));
        Preferences::shared().remove(QStringLiteral("AppleLanguages"));
    }

    void hotKeyRowAndMode()
    {
        const QString name = m_rig->hotKey->hotKeyName();
        QCOMPARE(m_view->hotKeyBadge()->text(), name);
        // The same button starts the capture and cancels it. Its text, the badge and the hint
        // change with the state, and after a cancel the badge shows the old name again.
        QTest::mouseClick(m_view->hotKeyButton(), Qt::LeftButton);
        QVERIFY(m_rig->hotKey->isCapturing());
        QCOMPARE(m_view->hotKeyBadge()->text(), QStringLiteral("…"));
        QCOMPARE(m_view->hotKeyButton()->text(), QCoreApplication::translate("Brimvel", "Отмена"));
        QCOMPARE(m_view->hotKeyHint()->text(), QCoreApplication::translate("Brimvel", "HotKey.Capture"));
        QTest::mouseClick(m_view->hotKeyButton(), Qt::LeftButton);
        QVERIFY(!m_rig->hotKey->isCapturing());
        QCOMPARE(m_view->hotKeyBadge()->text(), name);
        QCOMPARE(m_view->hotKeyButton()->text(), QCoreApplication::translate("Brimvel", "Изменить"));

        // A refused combination: the hint in the warning colour, the old name; the next capture clears it.
        auto& backend = static_cast<TestHotKeyBackend&>(m_rig->hotKeyManager->backend());
        backend.taken = { { 9u, 4096u } };
        QTest::mouseClick(m_view->hotKeyButton(), Qt::LeftButton);
        // Hands the capture exactly the pair listed as taken above, without a real key press, so
        // the backend's refusal is certain.
        m_rig->hotKey->handleKeyDown(9, 4096);
        QVERIFY(m_rig->hotKey->isTaken());
        QVERIFY(m_view->hotKeyHint()->isVisibleTo(m_view.get()));
        QCOMPARE(m_view->hotKeyHint()->text(), QCoreApplication::translate("Brimvel", "HotKey.Taken"));
        QCOMPARE(m_view->hotKeyBadge()->text(), name);
        QTest::mouseClick(m_view->hotKeyButton(), Qt::LeftButton);
        QCOMPARE(m_view->hotKeyHint()->text(), QCoreApplication::translate("Brimvel", "HotKey.Capture"));
        // Ends the capture that the click before it began, so the mode is changed outside a
        // capture.
        QTest::mouseClick(m_view->hotKeyButton(), Qt::LeftButton);

        Q_EMIT m_view->modePicker()->picked(QStringLiteral("pushToTalk"));
        QCOMPARE(m_rig->hotKey->mode(), HotKeyMode::PushToTalk);
        QCOMPARE(Preferences::shared().string(QStringLiteral("hotkey.mode")), QStringLiteral("pushToTalk"));
        Q_EMIT m_view->modePicker()->picked(QStringLiteral("toggle"));
        QCOMPARE(m_view->modePicker()->selection().toString(), QStringLiteral("toggle"));
    }

    void microphoneModeAndDevice()
    {
        *m_rig->devices = { { QStringLiteral("mic.usb"), QStringLiteral("USB <b>Mic</b>"), QStringLiteral("usb"), {} },
            { QStringLiteral("mic.pci"), QStringLiteral("Встроенный"), QStringLiteral("pci"), {} } };
        // Replacing the list behind the rig changes nothing by itself; the store has to read the
        // devices again before the page can show them.
        m_rig->microphones->refreshDevices();
        Q_EMIT m_view->micModePicker()->picked(QStringLiteral("systemDefault"));
        QVERIFY(!m_view->deviceRow()->isVisibleTo(m_view.get()));
        Q_EMIT m_view->micModePicker()->picked(QStringLiteral("specific"));
        QCOMPARE(m_rig->microphones->mode(), MicrophoneMode::Specific);
        QCOMPARE(Preferences::shared().string(QStringLiteral("micMode")), QStringLiteral("specific"));
        QVERIFY(m_view->deviceRow()->isVisibleTo(m_view.get()));
        QCOMPARE(m_view->devicePicker()->options().size(), 2);
        // The device name contains markup on purpose: it must reach the list as written, with its
        // tags.
        QCOMPARE(m_view->devicePicker()->options().first().text, QStringLiteral("USB <b>Mic</b>"));
        Q_EMIT m_view->devicePicker()->picked(QStringLiteral("mic.pci"));
        QCOMPARE(m_rig->microphones->specificDeviceUID(), QStringLiteral("mic.pci"));
        QCOMPARE(Preferences::shared().string(QStringLiteral("micSpecificDeviceUID")), QStringLiteral("mic.pci"));
        QCOMPARE(m_view->devicePicker()->selectedText(), QStringLiteral("Встроенный"));

        // An unplugged device leaves the list and the trigger empty; the stored id stays.
        m_rig->devices->removeLast();
        m_rig->microphones->refreshDevices();
        QCOMPARE(m_view->devicePicker()->options().size(), 1);
        // The stored id matches no option now, so the trigger shows an empty text and not the name
        // of the remaining device.
        QCOMPARE(m_view->devicePicker()->selectedText(), QString());
        Q_EMIT m_view->micModePicker()->picked(QStringLiteral("systemDefault"));
        QVERIFY(!m_view->deviceRow()->isVisibleTo(m_view.get()));
        // Neither the missing device nor the change of mode may erase the id that was saved.
        QCOMPARE(m_rig->microphones->specificDeviceUID(), QStringLiteral("mic.pci"));
    }

    void modelSectionDownloadsAndRemoves()
    {
        ActiveModelStatusRow* row = m_view->modelStatusRow();
        QCOMPARE(m_view->modelPicker()->selection().toString(), QStringLiteral("ru_giga"));
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Nothing);

        LoopbackHttpServer::Response slow;
        slow.body = modelBytes(1024 * 1024);
        // 1024 KiB in pieces of 64 KiB makes 16 pieces, and at 20 ms apiece the transfer takes
        // about 0.3 seconds. That leaves time to see the progress and to cancel before the end.
        slow.chunkSize = 64 * 1024;
        slow.chunkDelayMs = 20;
        m_server.route("GET", kTinyPath, slow);

        // Choosing a downloadable model only names it active.
        Q_EMIT m_view->modelPicker()->picked(kTiny);
        QCOMPARE(activeModel(), kTiny);
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Download);
        QVERIFY(!m_rig->models->downloadingID());

        QTest::mouseClick(row->actionButton(), Qt::LeftButton);
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Downloading);
        // Checked right after the click, before the event loop has run, so no answer from the
        // server can have changed the text yet.
        QCOMPARE(row->statusText(), QCoreApplication::translate("Brimvel", "DownloadStatus.Connecting"));
        // The unit appears once the row reports received data, so waiting for it makes sure that
        // the progress bar below has something to show.
        QTRY_VERIFY(row->statusText().contains(QStringLiteral("МБ")));
        QVERIFY(row->progressBar()->value() > 0);
        // "Отмена" returns the row to "Скачать" at once.
        QTest::mouseClick(row->actionButton(), Qt::LeftButton);
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Download);
        // The cancelled transfer's end is logged as a failure; the row stays as it is.
        QTRY_VERIFY(m_rig->models->downloadFailed());
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Download);

        LoopbackHttpServer::Response whole;
        whole.body = modelBytes(1024 * 1024);
        m_server.route("GET", kTinyPath, whole);
        QTest::mouseClick(row->actionButton(), Qt::LeftButton);
        QTRY_COMPARE(row->shows(), ActiveModelStatusRow::Shows::Installed);
        QCOMPARE(row->statusText(), QCoreApplication::translate("Brimvel", "RecognitionModel.Installed"));
        // The path is optional and is read without a check because the row has just reported the
        // model as installed.
        QVERIFY(QFile::exists(*m_rig->models->localModelPath(kTiny)));

        // Removing the active model makes the built-in one active again.
        QTest::mouseClick(row->actionButton(), Qt::LeftButton);
        QCOMPARE(activeModel(), QStringLiteral("ru_giga"));
        QCOMPARE(m_view->modelPicker()->selection().toString(), QStringLiteral("ru_giga"));
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Nothing);

        // An unknown active model: no option matches and the row is empty.
        Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), QStringLiteral("gone"));
        // Writing the preference directly does not go through the model store, so its signal is
        // sent by hand to make the page read the value again.
        Q_EMIT m_rig->models->changed();
        QCOMPARE(m_view->modelPicker()->selectedText(), QString());
        QCOMPARE(row->shows(), ActiveModelStatusRow::Shows::Nothing);
    }

    void rowShowsTheChosenModelNotAnotherDownload()
    {
        LoopbackHttpServer::Response slow;
        slow.body = modelBytes(1024 * 1024);
        // Pieces of 16 KiB make 64 pieces, and at 50 ms apiece the transfer lasts about 3 seconds.
        // It is thus still running when the other model is chosen.
        slow.chunkSize = 16 * 1024;
        slow.chunkDelayMs = 50;
        m_server.route("GET", kTinyPath, slow);
        Q_EMIT m_view->modelPicker()->picked(kTiny);
        QTest::mouseClick(m_view->modelStatusRow()->actionButton(), Qt::LeftButton);
        QCOMPARE(m_view->modelStatusRow()->shows(), ActiveModelStatusRow::Shows::Downloading);
        Q_EMIT m_view->modelPicker()->picked(QStringLiteral("en_turbo"));
        // The tiny model is still being downloaded, but the row belongs to the chosen "en_turbo"
        // and offers that model's own download.
        QCOMPARE(m_view->modelStatusRow()->shows(), ActiveModelStatusRow::Shows::Download);
        // Stops the transfer before cleanup() takes the rig and its stores down.
        m_rig->models->cancel();
    }

    void eraseConfirmation()
    {
        TranscriptionItem item;
        item.id = QUuid::createUuid();
        item.text = QStringLiteral("заметка");
        m_rig->engine->setHistory({ item });
        m_view->show();
        QTest::mouseClick(m_view->eraseButton(), Qt::LeftButton);
        QMessageBox* alert = m_view->clearHistoryAlert();
        QVERIFY(alert);
        QCOMPARE(alert->text(), QCoreApplication::translate("Brimvel", "Стереть всю историю?"));
        // The button is found by its translated text. buttons() returns a list of its own, so the
        // loop can go on after a click has closed the alert.
        for (QAbstractButton* b : alert->buttons()) {
            if (b->text() == QCoreApplication::translate("Brimvel", "Отмена"))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        QCOMPARE(m_rig->engine->history().size(), 1);
        QTRY_VERIFY(!m_view->clearHistoryAlert());

        // A stray Return (or Escape) keeps every note and its files.
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("erase.wav"));
        QVERIFY(MediaSamples::writeToneWav(wav, 1.0));
        m_rig->engine->saveAudioForNote(item.id, wav);
        m_rig->engine->saveTimingsForNote(item.id, { { "заметка", 0.0, 0.5 } }, 1.0);
        // Saving the audio and the timings may finish later than the calls return, so both are
        // awaited; otherwise the checks in the loop could fail for files not yet written.
        QTRY_VERIFY(m_rig->engine->hasAudioFile(item.id) && m_rig->engine->timingsFileURL(item.id).has_value());
        // Return and Enter are separate keys in Qt, so both are tried. A new alert is opened for
        // each key, since the one before must have closed.
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape }) {
            QTest::mouseClick(m_view->eraseButton(), Qt::LeftButton);
            QTRY_VERIFY(m_view->clearHistoryAlert() && m_view->clearHistoryAlert()->isVisible());
            QTest::keyClick(m_view->clearHistoryAlert(), key);
            QTRY_VERIFY(!m_view->clearHistoryAlert());
            QCOMPARE(m_rig->engine->history().size(), 1);
            QVERIFY(m_rig->engine->hasAudioFile(item.id));
            QVERIFY(m_rig->engine->timingsFileURL(item.id).has_value());
        }

        QTest::mouseClick(m_view->eraseButton(), Qt::LeftButton);
        for (QAbstractButton* b : m_view->clearHistoryAlert()->buttons()) {
            if (b->text() == QCoreApplication::translate("Brimvel", "Стереть"))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        // The counterpart of the checks above: the erase button of the alert is the one that
        // empties the history.
        QVERIFY(m_rig->engine->history().isEmpty());
    }

    void sheetsOpenFromTheirRows()
    {
        m_view->show();
        QTest::mouseClick(m_view->aboutButton(), Qt::LeftButton);
        QVERIFY(m_view->aboutSheet());
        QTRY_VERIFY(m_view->aboutSheet()->isVisible());
        QTest::mouseClick(m_view->aboutSheet()->closeButton(), Qt::LeftButton);
        // The accessor gives null again once the sheet is gone, which happens through the event
        // loop, hence the waiting check.
        QTRY_VERIFY(!m_view->aboutSheet());
        QTest::mouseClick(m_view->logsButton(), Qt::LeftButton);
        QVERIFY(m_view->logsSheet());
        QTRY_VERIFY(m_view->logsSheet()->isVisible());
        // A newly opened log viewer has all three levels switched on, so no entry is hidden by a
        // level at first.
        QVERIFY(m_view->logsSheet()->filter().showInfo && m_view->logsSheet()->filter().showWarn
            && m_view->logsSheet()->filter().showError);
        QTest::mouseClick(m_view->logsSheet()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_view->logsSheet());
    }

    void scrollsToTheAccountCard()
    {
        // Lower than the 900 set in build(), so that the page is sure to have something to scroll.
        m_view->resize(700, 500);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The AI cards sit between the engine card and the erase card.
        QWidget* content = m_view->scrollArea()->widget();
        // Measures within the scrolled content and not the window, so the result is the same
        // wherever the scroll bar stands.
        const auto top = [content](QWidget* w) { return w->mapTo(content, QPoint(0, 0)).y(); };
        QVERIFY(top(m_view->modelPicker()) < top(m_view->aiProviderCard()));
        QVERIFY(top(m_view->aiProviderCard()) < top(m_view->accountCard()));
        QVERIFY(top(m_view->accountCard()) < top(m_view->eraseButton()));

        QScrollBar* bar = m_view->scrollArea()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        Q_EMIT AppEvents::shared().scrollToAccount();
        // The bar cannot go past its maximum. A card at 1500 with a maximum of 1400 would end at
        // 1400, while one at 1200 would end at 1200.
        const int expected = std::min(top(m_view->accountCard()), bar->maximum());
        // The bar starts at 0, so an expected value of 0 would let the check below pass without
        // any scrolling.
        QVERIFY(expected > 0);
        QTRY_COMPARE(bar->value(), expected);
        QCOMPARE(m_view->accountCard()->objectName(), QStringLiteral("account"));
    }

    void screenshots_data()
    {
        Screenshot::addLooks();
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString suffix = Screenshot::applyLook(language, dark);
        *m_rig->axGranted = false;
        m_rig->permissions->checkPermissions();
        *m_rig->devices
            = { { QStringLiteral("mic.usb"), QStringLiteral("USB Microphone"), QStringLiteral("usb"), {} } };
        m_rig->microphones->refreshDevices();
        m_rig->microphones->setMode(MicrophoneMode::Specific);
        m_rig->microphones->setSpecificDeviceUID(QStringLiteral("mic.usb"));
        // Written before build(), like the devices and permissions above, so the new page is made
        // with the state that the picture should show.
        Preferences::shared().setValue(QStringLiteral("recognized.activeModel"), QStringLiteral("en_turbo"));
        build();
        m_view->resize(720, 1400);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(!Screenshot::save(m_view.get(), QStringLiteral("settings_") + suffix).isEmpty());
        QTest::mouseClick(m_view->aboutButton(), Qt::LeftButton);
        QTRY_VERIFY(m_view->aboutSheet() && m_view->aboutSheet()->isVisible());
        QVERIFY(!Screenshot::save(m_view->aboutSheet(), QStringLiteral("about_") + suffix).isEmpty());
        m_view->aboutSheet()->close();
        m_rig->microphones->setMode(MicrophoneMode::SystemDefault);
        Preferences::shared().remove(QStringLiteral("recognized.activeModel"));
        // The language is put back here because init() and cleanup() do not install a translator.
        // The colour scheme needs no such step, as init() sets it before each test.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }
};

// The slots run in the order of their declaration, with init() and cleanup() around each data row,
// so each of the six switches gets its own rig and page.
QTEST_MAIN(TstSettingsView)
#include "tst_settings_view.moc"
