// The floating windows under real window managers: the tests' own and, as separate runs, openbox and
// xfwm4 from Debian (BRIMVEL_TEST_WM_KIND). The capsule and a kit panel never become the active
// window, the capsule is a notification on every desktop, a dictation types into the application the
// user works in, and when that application's window closes during a recording the focus does not go to
// the capsule.
#include "app/AppFeedback.h"
#include "app/LuxurySoundSynth.h"
#include "app/NativeHotKeyManager.h"
#include "app/OverlayPanelManager.h"
#include "app/OverlayPanelPresenter.h"
#include "app/ui/OverlayPanelWindow.h"
#include "dictation/AudioCapture.h"
#include "dictation/FakeCaptureSession.h"
#include "dictation/Recorder.h"
#include "dictation/TextFieldHelper.h"
#include "dictation/Transcriber.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/FloatingPanel.h"
#include "interface/kit/UIDropdownPicker.h"
#include "platform/ActiveWindow.h"
#include "platform/PlatformServices.h"
#include "platform/test/TestHotKeyBackend.h"
#include "platform/x11/X11Connection.h"
#include "support/RecordingReporter.h"
#include "support/TestRecordingDevices.h"
#include "support/XProbe.h"

#include <QHBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// Every recording's words are a fixed text, handed to the engine's delivery as the real road does.
class FixedTextTranscriber : public Transcriber {
public:
    AudioCapture* engine = nullptr;
    QString text;
    void transcribeRecording(const QString&, double) override
    {
        QMetaObject::invokeMethod(engine, [e = engine, t = text] { e->pasteToActiveApp(t); });
    }
    void transcribeImport(const QString&, std::function<void()> completion) override { completion(); }
};

std::optional<unsigned long> activeWindowId()
{
    const auto a = ActiveWindow::current();
    return a ? std::optional<unsigned long>(a->windowId) : std::nullopt;
}

} // namespace

class TstCapsuleWmX11 : public QObject {
    Q_OBJECT
    XProbe m_x;
    QWidget* m_capsule = nullptr;
    std::unique_ptr<QWindow> m_marker;

    // Waits until the window manager has handled everything asked of it so far, without a change of
    // focus: it moves a window of ours, and handles requests in order, so once the move shows every
    // earlier map has been handled.
    bool roundTrip()
    {
        const QPoint before = m_x.rootPosition(m_marker->winId());
        m_marker->setPosition(m_marker->x() == 50 ? 60 : 50, 50);
        return QTest::qWaitFor([&] { return m_x.rootPosition(m_marker->winId()) != before; }, 10000);
    }
    // The same, through the focus: `via` and then `app` are activated, in order.
    bool settle(unsigned long via, const ActiveWindow& app)
    {
        X11Connection x;
        x.activate(via);
        if (!QTest::qWaitFor([&] { return activeWindowId() == via; }, 10000))
            return false;
        x.activate(app.windowId);
        return QTest::qWaitFor([&] { return activeWindowId() == app.windowId; }, 10000);
    }
    bool settle(const ActiveWindow& app) { return settle(m_marker->winId(), app); }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("BRIMVEL_TEST_WM_MISSING"))
            QSKIP(qPrintable(qEnvironmentVariable("BRIMVEL_TEST_WM_MISSING") + QStringLiteral(" is not installed")));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_x.isOpen());
        OverlayPanelManager::shared().setSoundGate([] { return false; });
        OverlayPanelManager::shared().setPanelFactory(
            OverlayPanelWindow::factory(PlatformServices::shared().windowHints()));
        // The capsule's window exists from its first showing on; watched from before it is shown again.
        OverlayPanelPresenter::showRecording();
        m_capsule = dynamic_cast<OverlayPanelWindow*>(OverlayPanelManager::shared().panel());
        QVERIFY(m_capsule);
        // Hidden once the window manager has shown it: a hide before it handled the map would be undone.
        QTRY_VERIFY(m_x.isViewable(m_capsule->winId()));
        OverlayPanelPresenter::hide();
        QTRY_VERIFY(!m_x.isViewable(m_capsule->winId()));
        m_x.watch(m_capsule->winId());
        m_marker = std::make_unique<QWindow>();
        m_marker->setSurfaceType(QSurface::RasterSurface);
        m_marker->setGeometry(50, 50, 120, 80);
        m_marker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_marker.get()));
    }

    void capsuleStaysOutOfTheWay()
    {
        TextFieldHelper app(QStringLiteral("app"));
        QVERIFY(app.start());
        m_x.focusedSinceLastLook();
        // Shown twice: the hints are asked for again before every show.
        for (int round = 0; round < 2; ++round) {
            OverlayPanelPresenter::showRecording();
            QTRY_VERIFY(m_x.isViewable(m_capsule->winId()));
            QVERIFY(roundTrip());
            QCOMPARE(activeWindowId(), std::optional<unsigned long>(app.window().windowId));
            QVERIFY(settle(app.window()));
            QVERIFY(!m_x.focusedSinceLastLook().contains(m_capsule->winId()));
            QVERIFY(!m_x.protocols(m_capsule->winId()).contains(QStringLiteral("WM_TAKE_FOCUS")));
            QCOMPARE(m_x.windowTypes(m_capsule->winId()).value(0), QStringLiteral("_NET_WM_WINDOW_TYPE_NOTIFICATION"));
            QCOMPARE(m_x.cardinal(m_capsule->winId(), "_NET_WM_DESKTOP"), std::optional<quint32>(0xFFFFFFFFu));
            OverlayPanelPresenter::hide();
            QTRY_VERIFY(!m_x.isViewable(m_capsule->winId()));
        }

        // Switching desktops during a recording leaves the capsule on screen. (The tests' own window
        // manager has no desktops.)
        const quint32 desktops = m_x.cardinal(m_x.root(), "_NET_NUMBER_OF_DESKTOPS").value_or(1);
        if (desktops < 2)
            return;
        OverlayPanelPresenter::showRecording();
        QTRY_VERIFY(m_x.isViewable(m_capsule->winId()));
        m_x.unmappedSinceLastLook();
        for (quint32 desktop : { 1u, 0u }) {
            m_x.switchToDesktop(desktop);
            QTRY_COMPARE(m_x.cardinal(m_x.root(), "_NET_CURRENT_DESKTOP"), std::optional<quint32>(desktop));
        }
        QVERIFY(settle(app.window()));
        QVERIFY(m_x.unmappedSinceLastLook().isEmpty());
        QVERIFY(m_x.isViewable(m_capsule->winId()));
        QVERIFY(!m_x.focusedSinceLastLook().contains(m_capsule->winId()));
        OverlayPanelPresenter::hide();
    }

    void kitPanelNeverTakesTheFocus()
    {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* picker = new UIDropdownPicker;
        picker->setOptions({ { QStringLiteral("Один"), {}, 1 }, { QStringLiteral("Два"), {}, 2 } });
        picker->setSelection(1);
        layout->addWidget(picker, 0, Qt::AlignTop | Qt::AlignLeft);
        window.setGeometry(300, 200, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        X11Connection().activate(window.winId());
        QTRY_COMPARE(activeWindowId(), std::optional<unsigned long>(window.winId()));
        QTRY_VERIFY(!picker->isSuppressingOpen());
        QTest::mouseClick(picker, Qt::LeftButton);
        QVERIFY(picker->isOpen());
        FloatingPanel* list = DropdownPresenter::shared().panel();
        QVERIFY(list && list->isVisible());
        QTRY_VERIFY(m_x.isViewable(list->winId()));
        QVERIFY(!m_x.protocols(list->winId()).contains(QStringLiteral("WM_TAKE_FOCUS")));
        // Had the window manager activated the list when it mapped it, the window would no longer be active.
        QVERIFY(roundTrip());
        QCOMPARE(activeWindowId(), std::optional<unsigned long>(window.winId()));
        QVERIFY(list->isVisible());
        DropdownPresenter::shared().close();
    }

    // A dictation from start to typed text, with the application's own capsule and delivery; the
    // microphone is a stand-in session and the words a fixed text, since the windows are what is tested.
    void dictationTypesIntoTheApplication()
    {
        RecordingReporter reports;
        NativeHotKeyManager hotKey(std::make_unique<TestHotKeyBackend>(), reports);
        AppFeedback feedback(reports, OverlayPanelManager::shared(), LuxurySoundSynth::shared(), hotKey);
        TestRecordingDevices devices;
        const auto control = useFakeMicrophone(devices);
        FixedTextTranscriber transcriber;
        const std::unique_ptr<PlatformServices> platform = PlatformServices::create(PlatformServices::Kind::X11);
        AudioCapture engine({ .feedback = &feedback,
            .platform = platform.get(),
            .recordingDevices = &devices,
            .transcriber = &transcriber });
        transcriber.engine = &engine;
        transcriber.text = QStringLiteral("Текст диктовки");
        engine.setSoundEnabled(false);
        engine.setAutoPasteEnabled(true);
        engine.setCopyTranscriptionEnabled(true);

        TextFieldHelper app(QStringLiteral("app"));
        QVERIFY(app.start());
        m_x.focusedSinceLastLook();
        engine.toggleRecording();
        QVERIFY(engine.isRecording());
        QTRY_VERIFY(m_x.isViewable(m_capsule->winId()));
        QVERIFY(settle(app.window()));
        engine.toggleRecording();
        QTRY_VERIFY(app.text().startsWith(QStringLiteral("Текст диктовки")));
        QCOMPARE(engine.recorder().pasteTarget().value_or(ActiveWindow {}).windowId, app.window().windowId);
        QCOMPARE(activeWindowId(), std::optional<unsigned long>(app.window().windowId));
        QVERIFY(!m_x.focusedSinceLastLook().contains(m_capsule->winId()));
        OverlayPanelPresenter::hide();
    }

    // The application's window closes while the capsule shows a recording: the window manager gives the
    // focus elsewhere (here, to the other application), never to the capsule.
    void closingTheActiveWindowDuringARecording()
    {
        TextFieldHelper other(QStringLiteral("other"));
        QVERIFY(other.start());
        auto app = std::make_unique<TextFieldHelper>(QStringLiteral("app"));
        QVERIFY(app->start());
        OverlayPanelPresenter::showRecording();
        QTRY_VERIFY(m_x.isViewable(m_capsule->winId()));
        // The other application was active just before, so a window manager that falls back to the window
        // focused last picks it.
        QVERIFY(settle(other.window().windowId, app->window()));
        m_x.focusedSinceLastLook();
        const unsigned long closed = app->window().windowId;
        app.reset();
        QTRY_VERIFY(activeWindowId() != closed);
        QTRY_COMPARE(activeWindowId(), std::optional<unsigned long>(other.window().windowId));
        QVERIFY(!m_x.focusedSinceLastLook().contains(m_capsule->winId()));
        QVERIFY(m_x.isViewable(m_capsule->winId()));
        OverlayPanelPresenter::hide();
    }

    // Where the focused window lies, as the capsule asks before it appears (the same place Qt gives it,
    // inside any frame the window manager draws).
    void focusedWindowFrame()
    {
        QWindow window;
        window.setSurfaceType(QSurface::RasterSurface);
        window.setGeometry(400, 300, 320, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        X11Connection().activate(window.winId());
        QTRY_COMPARE(activeWindowId(), std::optional<unsigned long>(window.winId()));
        QTRY_COMPARE(ActiveWindow::currentFrame(), std::optional<QRect>(window.geometry()));
    }
};

QTEST_MAIN(TstCapsuleWmX11)
#include "tst_capsule_wm_x11.moc"
