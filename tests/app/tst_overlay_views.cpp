#include "app/AppFeedback.h"
#include "app/AppTranslator.h"
#include "app/OverlayPanelManager.h"
#include "app/OverlayPanelPresenter.h"
#include "app/ui/FloatingWidgetView.h"
#include "app/ui/LiquidWaveform.h"
#include "app/ui/OverlayPanelWindow.h"
#include "app/ui/ProcessingOverlayContent.h"
#include "app/ui/RecordingOverlayContent.h"
#include "app/ui/SuccessCheckView.h"
#include "app/ui/WarningOverlayContent.h"
#include "app/ui/WaveformBars.h"
#include "platform/test/TestWindowHints.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QtTest>

namespace {

// Renders the widget into an image file for a person to look at; nothing is compared with it.
// Without BRIMVEL_TEST_OUTPUT it returns at once, so an ordinary run leaves no files.
void saveGrab(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRIMVEL_TEST_OUTPUT");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Twice the size, on a light backdrop, so the dark capsule and its border are easy to see.
    QPixmap shot(w.size() * 2);
    // With a ratio of 2 the painting stays in widget units: a 240 × 40 view fills a pixmap of 480
    // × 80 pixels.
    shot.setDevicePixelRatio(2);
    shot.fill(QColor(0xE8, 0xE8, 0xEC));
    // DrawChildren alone leaves out the window background, which would otherwise cover the light
    // backdrop.
    w.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    shot.save(QDir(dir).filePath(name));
}

} // namespace

class TstOverlayViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The gate refuses sounds, so the warning that the panel test shows through the presenter
        // stays silent.
        OverlayPanelManager::shared().setSoundGate([] { return false; });
    }

    void timeText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << QStringLiteral("00:00");
        QTest::newRow("a minute and a second") << 61 << QStringLiteral("01:01");
        QTest::newRow("just under an hour") << 3599 << QStringLiteral("59:59");
        // Minutes are not turned into hours: 6000 / 60 = 100, and the field grows to three digits.
        QTest::newRow("a hundred minutes") << 6000 << QStringLiteral("100:00");
    }
    void timeText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(RecordingOverlayContent::timeText(seconds), text);
    }

    void percentText_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << QStringLiteral("0%");
        // The percentage is cut, not rounded: 0.999 gives 99.9 and shows 99%, so 100% appears only
        // when the work is complete.
        QTest::newRow("0.999 is not rounded up") << 0.999 << QStringLiteral("99%");
        QTest::newRow("1") << 1.0 << QStringLiteral("100%");
    }
    void percentText()
    {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QCOMPARE(ProcessingOverlayContent::percentText(progress), text);
    }

    void bars_data()
    {
        QTest::addColumn<float>("sample");
        QTest::addColumn<qreal>("height");
        // A bar is the sample times the area's height, held between a minimum and the full height.
        // Here 0.15 × 16 = 2.4 is raised to 3, while 0.5 × 16 = 8 stays as it is.
        QTest::newRow("idle, raised to the minimum") << 0.15f << 3.0;
        QTest::newRow("zero") << 0.0f << 3.0;
        QTest::newRow("negative") << -2.0f << 3.0;
        QTest::newRow("half") << 0.5f << 8.0;
        // The sample is limited to 1 before it counts, so 5.0 gives the full 16 and not 80.
        QTest::newRow("beyond full") << 5.0f << 16.0;
    }
    void bars()
    {
        QFETCH(float, sample);
        QFETCH(qreal, height);
        const QList<QRectF> rects = WaveformBars::barRects(QList<float>(18, sample), 90, 16);
        QCOMPARE(rects.size(), 18);
        QCOMPARE(rects[0].height(), height);
        // Bars grow both ways from the middle line, at 16 / 2 = 8, whatever their height.
        QCOMPARE(rects[0].center().y(), 8.0);
        QCOMPARE(rects[0].width(), 2.4); // 5 × 0.48
        // 18 bars share a width of 90, so each one starts 5 after the one before it.
        QCOMPARE(rects[1].left() - rects[0].left(), 5.0);
        // No samples means no bars, and the count must not end up as a divisor of the width.
        QVERIFY(WaveformBars::barRects({}, 90, 16).isEmpty());
        // A tall area: a zero level is 8 % of the height.
        QCOMPARE(WaveformBars::barRects({ 0.0f }, 10, 100)[0].height(), 8.0);
    }

    void waves()
    {
        const QList<LiquidWaveform::Wave> table { { 0.58, 0.0 }, { 0.76, 2.1 }, { 0.47, 4.2 } };
        const auto segments = LiquidWaveform::segments(table, 92, 18, 0);
        // Three waves give 90 segments in one flat list. The opacity check below takes index 15 as
        // the middle of the first 30.
        QCOMPARE(segments.size(), 90);
        // Faint at the ends, strongest in the middle.
        QVERIFY(segments[0].color.alphaF() < segments[15].color.alphaF());
        // The line starts at the left edge at half the height, 18 / 2 = 9.
        QCOMPARE(segments[0].line.p1(), QPointF(0, 9));
        // Still picture (reduced motion): the same frame every time; moving picture: not.
        QCOMPARE(LiquidWaveform::segments(table, 92, 18, 0)[40].line, segments[40].line);
        // A different last argument must move the line, or the waveform would stand still while it
        // is meant to animate.
        QVERIFY(LiquidWaveform::segments(table, 92, 18, 1.5e9)[40].line != segments[40].line);
        // A view that has no width yet must give an empty list.
        QVERIFY(LiquidWaveform::segments(table, 0, 18, 0).isEmpty());
    }

    void phasesAndTheirPictures()
    {
        // The view holds a pointer to the state, so the state is declared first and therefore
        // destroyed last.
        OverlayPanelState state;
        FloatingWidgetView view(&state);
        view.show();
        // Children report themselves visible only while their window is shown, so the isVisible()
        // checks below depend on this.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QCOMPARE(view.capsuleRect(), QRect(0, 0, 240, 40));
        QVERIFY(!view.recordingContent()->isVisible());

        state.setPhase(OverlayPhase::recording());
        QList<float> bars;
        // A sine wave between 0.15 and 0.95, so that the saved picture has bars of different
        // heights.
        for (int i = 0; i < 18; ++i)
            bars << float(0.55 + 0.4 * std::sin(i * 0.52));
        state.updateRecording(83, bars);
        // The recording capsule is smaller, centred across the 240 × 40 view and resting on its
        // bottom edge: (240 - 158) / 2 = 41 and 40 - 32 = 8.
        QCOMPARE(view.capsuleRect(), QRect(41, 8, 158, 32));
        QVERIFY(view.recordingContent()->isVisible());
        // 83 seconds are one minute and 23 seconds.
        QCOMPARE(view.recordingContent()->findChild<QLabel*>()->text(), QStringLiteral("01:23"));
        saveGrab(view, QStringLiteral("capsule-recording.png"));

        state.setPhase(OverlayPhase::processing(0.42));
        // Leaving the recording phase must bring back the full-size capsule.
        QCOMPARE(view.capsuleRect(), QRect(0, 0, 240, 40));
        QVERIFY(view.processingContent()->isVisible() && !view.recordingContent()->isVisible());
        QCOMPARE(view.processingContent()->shownText(), QStringLiteral("42%"));
        saveGrab(view, QStringLiteral("capsule-processing.png"));

        state.setPhase(OverlayPhase::warning(QStringLiteral("Речь не распознана")));
        QCOMPARE(view.warningContent()->shownText(), QStringLiteral("Речь не распознана"));
        saveGrab(view, QStringLiteral("capsule-warning.png"));
        const QString longText
            = QStringLiteral("Не удалось преобразовать файл: формат не поддерживается\nвторая строка");
        state.setPhase(OverlayPhase::warning(longText));
        const QString shown = view.warningContent()->shownText();
        // Text that is too long ends in an ellipsis, and the line break must not reach the single
        // line of the capsule.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(!shown.contains(QLatin1Char('\n')));
        saveGrab(view, QStringLiteral("capsule-warning-long.png"));

        state.setPhase(OverlayPhase::success());
        QVERIFY(view.successContent()->isVisible());
        // No event has been processed since the phase changed, so the animation is still at its
        // start. QTRY_COMPARE then runs the event loop until the mark is fully there.
        QCOMPARE(view.successContent()->appearance(), 0.0);
        QTRY_COMPARE(view.successContent()->appearance(), 1.0);
        saveGrab(view, QStringLiteral("capsule-success.png"));
        // Each time the phase becomes success, the mark springs in again.
        state.setPhase(OverlayPhase::processing(0.9));
        state.setPhase(OverlayPhase::success());
        // The mark had reached 1.0 above, so a value under one half can only come from a new start
        // of the animation.
        QVERIFY(view.successContent()->appearance() < 0.5);

        state.setPhase(OverlayPhase::idle());
        QVERIFY(!view.successContent()->isVisible());
    }

    // The warnings a person has to act on, in both languages: the whole text fits, so the name of what is
    // missing is never cut off.
    void failureWarnings_data()
    {
        QTest::addColumn<QString>("language");
        // The enum travels as an int, which QTest can store and print without registering a
        // metatype.
        QTest::addColumn<int>("warningCase");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        const struct {
            EngineWarning warning;
            const char* subject;
            const char* ru;
            const char* en;
        } cases[] = {
            { EngineWarning::MissingTool, "whisper-cli", "Не найден whisper-cli", "whisper-cli not found" },
            { EngineWarning::MissingTool, "transcribe-cli", "Не найден transcribe-cli", "transcribe-cli not found" },
            { EngineWarning::MissingModel, "gigaam.gguf", "Нет модели gigaam.gguf", "Model gigaam.gguf missing" },
            { EngineWarning::MissingModel, "", "Модель не выбрана", "No model chosen" },
            { EngineWarning::ModelNotDownloaded, "", "Модель не скачана", "Model not downloaded" },
            { EngineWarning::ToolFailed, "", "Сбой распознавания", "Recognition failed" },
            { EngineWarning::NoMicrophone, "", "Нет микрофона", "No microphone" },
            { EngineWarning::MicrophoneFailed, "", "Микрофон не включился", "Microphone did not start" },
            { EngineWarning::MicrophoneLost, "", "Микрофон отключён", "Microphone disconnected" },
            { EngineWarning::UnsupportedFile, "", "Не аудио и не видео", "Not audio or video" },
            { EngineWarning::NoSpeech, "", "Речь не распознана", "No speech recognized" },
        };
        // Each case makes one row per language, so 11 cases give 22 rows.
        for (const QString& language : { QStringLiteral("ru"), QStringLiteral("en") }) {
            for (const auto& c : cases) {
                const QString subject = QString::fromLatin1(c.subject);
                // The subject is part of the row name because MissingTool and MissingModel each
                // occur twice, and their rows must stay distinct.
                QTest::addRow("%s %s%s%s", qPrintable(language), qPrintable(describe(c.warning)),
                    subject.isEmpty() ? "" : " ", c.subject)
                    << language << int(c.warning) << subject
                    << QString::fromUtf8(language == QLatin1String("ru") ? c.ru : c.en);
            }
        }
    }
    void failureWarnings()
    {
        QFETCH(QString, language);
        QFETCH(int, warningCase);
        const auto warning = EngineWarning(warningCase);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        // The wording is looked up when warningText() runs, so the language has to be installed
        // before it. Each row installs its own, since the previous row's translator stays in
        // place.
        QVERIFY(AppTranslator::install(language));
        const QString text = AppFeedback::warningText(warning, subject);
        QCOMPARE(text, expected);

        OverlayPanelState state;
        FloatingWidgetView view(&state);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        state.setPhase(OverlayPhase::warning(text));
        // A text too wide for the capsule would come back shortened, so equality proves that it
        // fits whole.
        QCOMPARE(view.warningContent()->shownText(), text);
        // Warning, subject and language all go into the name, so no row overwrites the picture of
        // another. The three-argument arg() fills the places in one pass and does not read a
        // percent sign inside a value as a place marker.
        saveGrab(view,
            QStringLiteral("capsule-warning-%1%2-%3.png")
                .arg(describe(warning), subject.isEmpty() ? QString() : QLatin1Char('-') + subject, language));
    }

    void springOvershootsAndSettles()
    {
        QCOMPARE(SuccessCheckView::spring(0), 0.0);
        qreal top = 0;
        // Samples the curve every 0.01 over the range up to 1.2 to find its highest point.
        for (qreal t = 0; t < 1.2; t += 0.01)
            top = std::max(top, SuccessCheckView::spring(t));
        // The peak must pass the final size by more than 5 % to be seen as a spring, but stay
        // under 30 %.
        QVERIFY(top > 1.05 && top < 1.3);
        // By 1.2 the curve must be within 1 % of full size.
        QVERIFY(std::fabs(SuccessCheckView::spring(1.2) - 1) < 0.01);
    }

    void thePanelNeverTakesTheFocus()
    {
        // Static because the shared manager keeps the panel after this function returns, and the
        // panel reports to this object.
        static TestWindowHints hints;
        // The factory must be set before the first show, since the manager makes the panel once
        // and then reuses it.
        OverlayPanelManager::shared().setPanelFactory(OverlayPanelWindow::factory(hints));
        OverlayPanelPresenter::showRecording();
        // The manager hands out the general host type; the window checks below need the concrete
        // class, and a null result from the cast stops the test.
        auto* panel = dynamic_cast<OverlayPanelWindow*>(OverlayPanelManager::shared().panel());
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        // The window manager is asked before the panel is shown, and again at each show after a hide.
        const QList<const QWindow*> once { panel->windowHandle() };
        QCOMPARE(hints.neverTakeFocusWindows, once);
        QCOMPARE(hints.allDesktopsWindows, once);
        QCOMPARE(hints.notificationWindows, once);
        QCOMPARE(hints.keptOnAllDesktops, once); // asked again once shown
        const Qt::WindowFlags f = panel->windowFlags();
        QVERIFY(f.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.testFlag(Qt::FramelessWindowHint));
        QVERIFY(f.testFlag(Qt::WindowTransparentForInput));
        QVERIFY(panel->testAttribute(Qt::WA_ShowWithoutActivating));
        // Showing the panel must not make it the active window, or typing would go to it instead
        // of the program in use.
        QVERIFY(QApplication::activeWindow() != panel);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::bottom() is the last row inside the rectangle. With a screen bottom of 1079, the
        // panel covers rows 1028 to 1067, which leaves 12 rows free below it.
        QCOMPARE(panel->geometry().bottom(), screen.bottom() - 12);
        QCOMPARE(panel->geometry().size(), QSize(240, 40));

        OverlayPanelPresenter::hide();
        QVERIFY(!panel->isVisible());
        OverlayPanelPresenter::showWarning(QStringLiteral("Нет доступа к микрофону"));
        QVERIFY(panel->isVisible());
        QCOMPARE(OverlayPanelManager::shared().panel(), panel); // made once, reused
        // Two entries for the same window: one from the first show, one from the show after the
        // hide.
        QCOMPARE(hints.neverTakeFocusWindows, once + once);
        QCOMPARE(hints.allDesktopsWindows, once + once);
        QCOMPARE(hints.notificationWindows, once + once);
        QCOMPARE(hints.keptOnAllDesktops, once + once);
        // These hints must reach the window manager while the window is still hidden; the repeat
        // once it is shown is recorded apart, in keptOnAllDesktops.
        QCOMPARE(hints.callsOnShownWindows, 0);
        // Closes the warning and cancels its delayed hide, so that no timer is left pending in the
        // shared manager.
        OverlayPanelPresenter::hide();
    }
};

// Widgets need a full QApplication, which QTEST_MAIN creates here, unlike the variant without a
// GUI.
QTEST_MAIN(TstOverlayViews)
#include "tst_overlay_views.moc"
