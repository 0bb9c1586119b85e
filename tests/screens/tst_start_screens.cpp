// The start of the window: the splash's timeline, the onboarding's rows and finish, the flow from the
// splash through the onboarding to the window's own interface, and the About sheet on "OpenAboutModal".
#include "../interface/Screenshot.h"
#include "support/TestAnimationClock.h"
#include "ScreenRig.h"
#include "app/AppTranslator.h"
#include "common/AppEvents.h"
#include "common/Appearance.h"
#include "interface/kit/PlainLabel.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/model/MainWindowState.h"
#include "screens/AboutView.h"
#include "screens/OnboardingView.h"
#include "screens/SettingsView.h"
#include "screens/SplashView.h"
#include "screens/ToggleSwitch.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QtTest>

// Drives the start screens as shown widgets with simulated clicks, on a new ScreenRig for every
// test. The rig's micGranted and axGranted flags play the system's answers; a changed flag reaches
// a view after the permissions are read again, and the microphone's answer arrives later, so tests
// wait for it. Addresses that a view opens land in the rig's opened list. Tests of timed screens
// create a TestAnimationClock before the widget, then step it by hand or let it run fast.
// Preferences, application version and environment belong to the whole process, so tests set them
// before building a view and put them back where later tests depend on them.
class TstStartScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenRig> m_rig;

private Q_SLOTS:
    // AboutView::currentVersionStr() is built from this value; aboutSheet expects "v2.0" and
    // restores 2.0 after trying an empty version.
    void initTestCase() { QApplication::setApplicationVersion(QStringLiteral("2.0")); }
    // Runs before every test and every data row. The language comes first, because views take
    // their texts from the installed translator and several tests compare Russian ones. The
    // onboarding flag is cleared before the rig is built, since onboardingRowsAndFinish leaves it
    // true in the shared preferences.
    void init()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        Preferences::shared().setValue(QStringLiteral("onboardingCompleted"), false);
        m_rig = std::make_unique<ScreenRig>();
    }
    // Views are locals of the tests, so they are gone before the rig whose permissions and engine
    // they refer to. This also runs after a test that returned early on a failed check.
    void cleanup() { m_rig.reset(); }

    // Pins each step between two clock readings. Added up from the show, the readings are 80, 120,
    // 980, 1020, 1780, 2780, 3580, 3620 and 5620 ms, so the chime must fall between 80 and 120 ms
    // and the finish between 3580 and 3620 ms. Changing one advance shifts every reading after it.
    void splashTimeline()
    {
        // Declared before the splash, so the clock is in place when the splash is built and
        // outlives it.
        TestAnimationClock clock;
        int chimes = 0;
        SplashView splash([&] { ++chimes; });
        QSignalSpy finished(&splash, &SplashView::finished);
        splash.resize(990, 710);
        // The start values hold from construction; the timeline itself begins with the show.
        QCOMPARE(splash.value(QStringLiteral("perspective3D")), 60.0);
        QCOMPARE(splash.value(QStringLiteral("phase")), 0.0);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // Every step comes at its own moment from the show, on the animation clock.
        clock.advance(80);
        // 80 ms after the show it is still too early for the chime.
        QCOMPARE(chimes, 0);
        // 120 ms in total: the chime is due.
        clock.advance(40);
        QCOMPARE(chimes, 1);
        // Rings and dots until 1.0 s, the tile after it.
        clock.advance(860);
        // 980 ms in total, just short of the tile's step.
        QCOMPARE(splash.value(QStringLiteral("phase")), 0.0);
        // 1020 ms in total, so the step at 1.0 s has run.
        clock.advance(40);
        QCOMPARE(splash.value(QStringLiteral("phase")), 2.0);
        clock.advance(760); // 1.78 s
        // The subtitle has not begun to appear at 1.78 s.
        QCOMPARE(splash.value(QStringLiteral("subtitleOpacity")), 0.0);
        // 2.78 s in total: logo and subtitle are fully opaque and the finish is still ahead, so
        // the picture below shows the complete splash.
        clock.advance(1000);
        QCOMPARE(splash.value(QStringLiteral("logoOpacity")), 1.0);
        QCOMPARE(splash.value(QStringLiteral("subtitleOpacity")), 1.0);
        QVERIFY(!splash.isFinished());
        QVERIFY(!Screenshot::save(&splash, QStringLiteral("splash_ru_light")).isEmpty());
        clock.advance(800); // 3.58 s
        QCOMPARE(finished.size(), 0);
        clock.advance(40);
        // 3.62 s in total. The signal and isFinished() must change together, and by then the
        // splash is already drawn larger than its own size.
        QCOMPARE(finished.size(), 1);
        QVERIFY(splash.isFinished());
        QVERIFY(splash.value(QStringLiteral("splashScale")) > 1.0);
        // Two more seconds past the end prove that neither the finish nor the chime is repeated.
        clock.advance(2000);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(chimes, 1);
    }

    void stepsThatFellDueTogetherRunInOrder()
    {
        // A main thread that was busy for the whole splash still runs every step, in order, and finishes once.
        TestAnimationClock clock;
        // Declared before the splash, because both callbacks write to it while the splash lives.
        QStringList order;
        SplashView splash([&] { order << QStringLiteral("chime"); });
        // The phase is read at the moment of the signal, so the entry shows whether the earlier
        // step had been applied before the finish.
        connect(&splash, &SplashView::finished, this, [&] {
            order << QStringLiteral("finished phase %1").arg(splash.value(QStringLiteral("phase")));
        });
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // A short first tick gets the timeline going before the long gap.
        clock.advance(1);
        // Five seconds arrive in one jump, past the finish at about 3.6 s, so all the steps are
        // overdue at once.
        clock.advance(5000, 5000);
        // QString::arg writes the double 2.0 as "2". A finish that overtook the tile's step would
        // give "finished phase 0".
        QCOMPARE(order, QStringList({ QStringLiteral("chime"), QStringLiteral("finished phase 2") }));
    }

    void onboardingRowsAndFinish()
    {
        *m_rig->micGranted = false;
        *m_rig->axGranted = false;
        // Setting the flags alone changes nothing in the permissions; this call reads them.
        m_rig->permissions->checkPermissions();
        // The microphone's answer comes back from a worker thread.
        QTRY_VERIFY(!m_rig->permissions->isMicGranted());
        // Switched on before the view is built, so the switch starts checked and the click further
        // down turns it off.
        m_rig->engine->setAnalyticsEnabled(true);
        OnboardingView view(*m_rig->permissions, *m_rig->engine, m_rig->stores().openUrl);
        // Counts the view's requests to be taken away; the early finish() must add none, the real
        // one exactly one.
        QSignalSpy presented(&view, &OnboardingView::presentedChanged);
        view.resize(990, 710);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.isPolling());
        // The microphone is required, and the disabled button says so in its own text.
        QVERIFY(!view.finishButton()->isEnabled());
        QCOMPARE(view.finishButton()->text(), QCoreApplication::translate("Brimvel", "Требуется доступ к микрофону"));
        QVERIFY(view.micButton()->isVisible());
        QVERIFY(view.accessibilityButton()->isVisible());
        QVERIFY(view.analyticsSwitch()->isChecked());
        // Without the microphone the finish does nothing, whoever calls it.
        view.finish();
        QVERIFY(presented.isEmpty());
        QVERIFY(!m_rig->permissions->onboardingCompleted());

        // The analytics switch writes at once.
        QTest::mouseClick(view.analyticsSwitch(), Qt::LeftButton);
        // The engine's value and the stored preference must both have changed by the time the
        // click returns.
        QVERIFY(!m_rig->engine->analyticsEnabled());
        QVERIFY(!Preferences::shared().boolValue(QStringLiteral("analyticsEnabled")));

        // A permission granted outside shows within the timer's ticks, without a click.
        *m_rig->axGranted = true;
        // No checkPermissions() call here: the view's own polling has to notice the flag, and the
        // badge then takes the button's place.
        QTRY_VERIFY_WITH_TIMEOUT(view.accessibilityBadge()->isVisible(), 3000);
        QVERIFY(!view.accessibilityButton()->isVisible());
        *m_rig->micGranted = true;
        // The flag is already true, so the click finds access granted. The answer is awaited
        // because it comes from a worker thread.
        QTest::mouseClick(view.micButton(), Qt::LeftButton);
        QTRY_VERIFY(view.finishButton()->isEnabled());
        QCOMPARE(view.finishButton()->text(), QCoreApplication::translate("Brimvel", "Начать использование"));
        QTest::mouseClick(view.finishButton(), Qt::LeftButton);
        // The signal is sent within the click, while the completed flag is allowed to follow a
        // little later.
        QCOMPARE(presented.size(), 1);
        QTRY_VERIFY(m_rig->permissions->onboardingCompleted());
        QVERIFY(Preferences::shared().boolValue(QStringLiteral("onboardingCompleted")));
        // Polling is tied to visibility: a hidden view must stop asking for permissions.
        view.hide();
        QVERIFY(!view.isPolling());
    }

    // Accessibility is optional. A new rig starts with the microphone granted, so the finish
    // button is enabled at once although axGranted is false.
    void onboardingFinishesWithoutAccessibility()
    {
        *m_rig->axGranted = false;
        m_rig->permissions->checkPermissions();
        OnboardingView view(*m_rig->permissions, *m_rig->engine, m_rig->stores().openUrl);
        view.show();
        QVERIFY(view.finishButton()->isEnabled());
        QTest::mouseClick(view.finishButton(), Qt::LeftButton);
        QTRY_VERIFY(m_rig->permissions->onboardingCompleted());
    }

    // Without a site the consent links open the licence and the privacy note shipped with the program;
    // with one, its pages.
    void consentLinks()
    {
        {
            // Built while no site address is set, in its own block so that it is gone before the
            // environment changes.
            OnboardingView view(*m_rig->permissions, *m_rig->engine, m_rig->stores().openUrl);
            const QString text = view.consentLabel()->text();
            // Collects the targets from the label's rich text, so the test follows whatever links
            // the label really carries.
            const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
            QStringList targets;
            for (auto it = link.globalMatch(text); it.hasNext();)
                targets << it.next().captured(1);
            QCOMPARE(targets.size(), 2);
            // The signal takes the same path as a click on a link, without having to find where
            // the link is drawn.
            for (const QString& target : targets)
                Q_EMIT view.consentLabel()->linkActivated(target);
            QCOMPARE(m_rig->opened.size(), 2);
            // The order follows the text: the licence is linked first, the privacy note second.
            const QUrl licence = m_rig->opened.at(0);
            const QUrl privacy = m_rig->opened.at(1);
            QVERIFY(licence.isLocalFile());
            QVERIFY(privacy.isLocalFile());
            QCOMPARE(QFileInfo(licence.toLocalFile()).fileName(), QStringLiteral("LICENSE"));
            QCOMPARE(QFileInfo(privacy.toLocalFile()).fileName(), QStringLiteral("PRIVACY.md"));
            // The name alone does not prove that the document was shipped: both files are opened
            // and checked for a known phrase.
            QFile licenceFile(licence.toLocalFile());
            QVERIFY(licenceFile.open(QIODevice::ReadOnly));
            QVERIFY(licenceFile.readLine().startsWith("MIT License"));
            QFile privacyFile(privacy.toLocalFile());
            QVERIFY(privacyFile.open(QIODevice::ReadOnly));
            QVERIFY(privacyFile.readAll().contains("What can leave the computer"));
        }
        // The count below must start from zero.
        m_rig->opened.clear();
        // Set before the second view is built. The address ends in a slash, and the expected links
        // show that it is joined to "docs/public-offer/" with a single slash.
        qputenv("BRIMVEL_SITE_URL", "https://example.test/");
        OnboardingView view(*m_rig->permissions, *m_rig->engine, m_rig->stores().openUrl);
        Q_EMIT view.consentLabel()->linkActivated(QStringLiteral("https://example.test/docs/public-offer/"));
        QVERIFY(
            view.consentLabel()->text().contains(QStringLiteral("href=\"https://example.test/docs/public-offer/\"")));
        QVERIFY(
            view.consentLabel()->text().contains(QStringLiteral("href=\"https://example.test/docs/privacy-policy/\"")));
        QCOMPARE(m_rig->opened.size(), 1);
        // Removed for the tests that follow: aboutSheet expects a build without a site at its
        // start.
        qunsetenv("BRIMVEL_SITE_URL");
    }

    // Walks the whole path in one window. The microphone is refused first, so that the onboarding
    // has something to wait for after the splash.
    void windowFlow()
    {
        *m_rig->micGranted = false;
        m_rig->permissions->checkPermissions();
        QTRY_VERIFY(!m_rig->permissions->isMicGranted());
        QVERIFY(!m_rig->permissions->onboardingCompleted());
        TestAnimationClock clock;
        // From here the clock runs by itself, faster than real time, so the splash can end while
        // the test waits.
        clock.runFast();
        int chimes = 0;
        ContentView window(*m_rig->engine, [] { return QStringLiteral("Ctrl+Alt+K"); });
        window.setScreens(m_rig->stores(), [&] { ++chimes; });
        window.resize(990, 710);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // During the splash the onboarding does not exist yet, rather than being hidden.
        QVERIFY(window.splashView());
        QVERIFY(!window.onboardingView());
        QTRY_VERIFY_WITH_TIMEOUT(window.state().isSplashFinished(), 6000);
        QCOMPARE(chimes, 1);
        // The state reports the finish first; the splash widget may take a little longer to go.
        QTRY_VERIFY(!window.splashView());
        QVERIFY(window.onboardingView());
        QVERIFY(window.onboardingView()->isVisible());
        *m_rig->micGranted = true;
        // Nothing here asks for the permissions again, so the onboarding's polling must pick up
        // the flag.
        QTRY_VERIFY(window.onboardingView()->finishButton()->isEnabled());
        QTest::mouseClick(window.onboardingView()->finishButton(), Qt::LeftButton);
        QTRY_VERIFY(!window.onboardingView());

        // The settings tab hosts the page while it is shown.
        QVERIFY(!window.settingsView());
        window.state().chooseTab(MainTab::Settings);
        QVERIFY(window.settingsView());
        // The accessor must name the very page that sits in the current pane.
        QCOMPARE(window.currentPane()->findChild<SettingsView*>(), window.settingsView());
        window.state().chooseTab(MainTab::History);
        QVERIFY(!window.settingsView());

        // "OpenAboutModal" shows the About sheet; closing it clears the window's flag.
        Q_EMIT AppEvents::shared().openAboutModal();
        // The sheet exists as soon as the signal returns, but it may become visible later.
        QVERIFY(window.aboutSheet());
        QTRY_VERIFY(window.aboutSheet()->isVisible());
        QCOMPARE(window.state().showAboutSheet(), true);
        QTest::mouseClick(window.aboutSheet()->closeButton(), Qt::LeftButton);
        // The flag and the sheet are both waited for, since closing need not be complete when the
        // click returns.
        QTRY_VERIFY(!window.state().showAboutSheet());
        QTRY_VERIFY(!window.aboutSheet());
    }

    // The working interface comes straight after the splash, and it reads the permissions again: what
    // changed while the splash ran (a microphone unplugged, another display) is what it shows.
    void completedOnboardingIsSkipped()
    {
        m_rig->permissions->setOnboardingCompleted(true);
        // The rig starts with both permissions granted, which gives the later refusals something
        // to change.
        QVERIFY(m_rig->permissions->isMicGranted());
        QVERIFY(m_rig->permissions->isAccessibilityGranted());
        // The animation clock stands still until the answers below have changed.
        TestAnimationClock clock;
        ContentView window(*m_rig->engine, [] { return QStringLiteral("Ctrl+Alt+K"); });
        window.setScreens(m_rig->stores(), [] {});
        window.show();
        *m_rig->micGranted = false;
        *m_rig->axGranted = false;
        // Work on the global thread pool ends first, then its queued answers are delivered.
        // Without both, the check that the microphone still counts as granted could pass merely
        // because an answer was on its way.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!window.state().isSplashFinished());
        // The flag is already false, so a true answer here means that nothing has read the
        // permissions since it changed.
        QVERIFY(m_rig->permissions->isMicGranted());
        clock.runFast();
        QTRY_VERIFY_WITH_TIMEOUT(window.state().isSplashFinished(), 6000);
        // The completed flag keeps the onboarding away even though the permissions are now
        // refused.
        QVERIFY(!window.onboardingView());
        QTRY_VERIFY(!m_rig->permissions->isMicGranted());
        QTRY_VERIFY(!m_rig->permissions->isAccessibilityGranted());
    }

    void aboutSheet()
    {
        QCOMPARE(AboutView::currentVersionStr(), QStringLiteral("v2.0"));
        QApplication::setApplicationVersion(QString());
        // An empty version leaves the bare prefix.
        QCOMPARE(AboutView::currentVersionStr(), QStringLiteral("v"));
        QApplication::setApplicationVersion(QStringLiteral("2.0"));
        {
            // A build without addresses links only to the licence shipped with it.
            AboutView about(m_rig->stores().openUrl);
            about.show();
            QCOMPARE(about.linkButtons().size(), 1);
            QCOMPARE(about.linkButtons().at(0)->text(), QStringLiteral("Лицензия"));
            QTest::mouseClick(about.linkButtons().at(0), Qt::LeftButton);
            QCOMPARE(m_rig->opened.size(), 1);
            QVERIFY(m_rig->opened.at(0).isLocalFile());
            QCOMPARE(QFileInfo(m_rig->opened.at(0).toLocalFile()).fileName(), QStringLiteral("LICENSE"));
            // The link must lead to a file that exists on disk, not just to a well-formed path.
            QVERIFY(QFileInfo(m_rig->opened.at(0).toLocalFile()).isFile());
        }
        m_rig->opened.clear();
        // All five values are set before the second sheet is built, which then has five links
        // instead of one.
        qputenv("BRIMVEL_RELEASE_API_URL", "https://api.example.test");
        qputenv("BRIMVEL_RELEASE_OWNER", "team");
        qputenv("BRIMVEL_RELEASE_REPOSITORY", "app");
        qputenv("BRIMVEL_SITE_URL", "https://example.test");
        qputenv("BRIMVEL_SUPPORT_URL", "mailto:help@example.test");
        AboutView about(m_rig->stores().openUrl);
        about.show();
        for (QAbstractButton* b : about.linkButtons())
            QTest::mouseClick(b, Qt::LeftButton);
        // The environment is put back before the comparisons, because a failed one returns from
        // the test at once. The clicks have already recorded their addresses.
        qputenv("BRIMVEL_RELEASE_API_URL", "http://127.0.0.1:1");
        for (const char* name : { "BRIMVEL_RELEASE_OWNER", "BRIMVEL_RELEASE_REPOSITORY", "BRIMVEL_SITE_URL", "BRIMVEL_SUPPORT_URL" })
            qunsetenv(name);
        QCOMPARE(m_rig->opened.size(), 5);
        // The project page is derived from the API address: the "api." prefix goes, and owner and
        // repository follow as the path, giving example.test/team/app. The releases link adds
        // "/releases" to it.
        QCOMPARE(m_rig->opened.at(0), QUrl(QStringLiteral("https://example.test/team/app")));
        QCOMPARE(m_rig->opened.at(1), QUrl(QStringLiteral("https://example.test")));
        QCOMPARE(m_rig->opened.at(2), QUrl(QStringLiteral("mailto:help@example.test")));
        QCOMPARE(m_rig->opened.at(3), QUrl(QStringLiteral("https://example.test/team/app/releases")));
        QVERIFY(m_rig->opened.at(4).isLocalFile());
        QVERIFY(about.isVisible()); // links leave the sheet open

        // 360 wide, the description wrapped within its 12 px insets and shown whole.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.width(), 360);
        auto* description = about.findChild<PlainLabel*>(QStringLiteral("aboutDescription"));
        QVERIFY(description);
        // 360 less 24 px margins on both sides and 12 px insets on both sides leaves 288 px.
        QCOMPARE(description->width(), 360 - 2 * 24 - 2 * 12);
        // More than one line is required, otherwise the checks on wrapping and height would prove
        // nothing.
        QVERIFY(description->visibleLines(description->width()).size() > 1);
        QVERIFY(!description->isElided(description->width()));
        QVERIFY(description->height() >= description->heightForWidth(description->width()));
        // The sheet must be at least as tall as its layout needs at this width, or the rows would
        // be squeezed.
        QVERIFY(about.height() >= about.layout()->heightForWidth(360));
    }

    void screenshots_data() { Screenshot::addLooks(); }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // Replaces the Russian and light look set by init; the suffix keeps the pictures of
        // different looks apart.
        const QString suffix = Screenshot::applyLook(language, dark);
        *m_rig->micGranted = false;
        *m_rig->axGranted = false;
        m_rig->permissions->checkPermissions();
        QTRY_VERIFY(!m_rig->permissions->isMicGranted());
        {
            OnboardingView view(*m_rig->permissions, *m_rig->engine, m_rig->stores().openUrl);
            view.resize(990, 710);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QVERIFY(!Screenshot::save(&view, QStringLiteral("onboarding_") + suffix).isEmpty());
            *m_rig->micGranted = true;
            m_rig->permissions->checkPermissions();
            QVERIFY(!Screenshot::save(&view, QStringLiteral("onboarding_granted_") + suffix).isEmpty());
        }
        {
            TestAnimationClock clock;
            clock.runFast();
            SplashView splash([] {});
            splash.resize(990, 710);
            splash.show();
            QVERIFY(QTest::qWaitForWindowExposed(&splash));
            // Waits for the subtitle to be fully opaque, so the picture does not catch it half
            // faded in.
            QTRY_COMPARE(splash.value(QStringLiteral("subtitleOpacity")), 1.0);
            QVERIFY(!Screenshot::save(&splash, QStringLiteral("splash_") + suffix).isEmpty());
        }
        {
            AboutView about(m_rig->stores().openUrl);
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            QVERIFY(!Screenshot::save(&about, QStringLiteral("about_sheet_") + suffix).isEmpty());
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstStartScreens)
#include "tst_start_screens.moc"
