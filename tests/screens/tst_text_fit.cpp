// Every screen at the window's default size, in Russian and English, with its menus and lists open,
// and the recording capsule in each of its phases: no label, button, pill or list row may show its
// text cut.
#include "../interface/Screenshot.h"
#include "../interface/TextFitCheck.h"
#include "ScreenRig.h"
#include "ai/AICache.h"
#include "ai/AIPromptDefaults.h"
#include "ai/PromptStore.h"
#include "ai/ui/AIResultSheet.h"
#include "ai/ui/AISelectionToolbarContent.h"
#include "app/AppFeedback.h"
#include "app/AppTranslator.h"
#include "app/OverlayPanelState.h"
#include "app/ui/FloatingWidgetView.h"
#include "common/Appearance.h"
#include "dashboard/DashboardStatsStore.h"
#include "dashboard/ui/DashboardCharts.h"
#include "dashboard/ui/DashboardView.h"
#include "dictation/EngineWarning.h"
#include "interface/kit/DropdownPresenter.h"
#include "interface/kit/UIDropdownMenu.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/NoteAIActions.h"
#include "interface/main_window/NoteDetailPane.h"
#include "interface/main_window/model/MainWindowState.h"
#include "screens/AboutView.h"
#include "screens/LogsView.h"
#include "screens/OnboardingView.h"
#include "screens/PromptEditorView.h"
#include "screens/PromptManagerView.h"
#include "screens/SettingsView.h"
#include "screens/SplashView.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QScrollArea>
#include <QtTest>

namespace {

// Brings up the screens one after another and gathers the texts that do not fit. walk() settles
// the layout, paints a widget and adds its findings to m_cut; walkList() does the same for a
// dropdown's list, which is reached through the shared DropdownPresenter. expectWhole() closes
// every test and fails with the whole list at once, so one run names all the places found. init()
// fills the rig with long device names and notes before any view is built, and each test installs
// its language first.
constexpr QSize kWindowSize(990, 710);

// Sample notes from long to short, in both languages. The long Russian one comes first, and
// mainWindow and sheets take first() as the note to show.
QList<TranscriptionItem> history()
{
    const struct {
        int daysAgo;
        const char* text;
        const char* duration;
    } notes[] = {
        { 0,
            "Созвон с командой: обсудили релиз, решили перенести демо на пятницу. Ёлка в офисе — за Машей, "
            "подарки — за Петей. Надо ещё раз проверить отчёт перед отправкой.",
            "4 мин" },
        { 1, "Купить молоко, хлеб и яйца", "8 сек" },
        { 3, "Идея для статьи: как локальное распознавание речи меняет работу с заметками.", "1 мин" },
        { 9, "Weekly sync: moved the demo to Friday and split the release notes.", "2 мин" },
    };
    QList<TranscriptionItem> items;
    // Read once, so all dates are counted back from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& n : notes) {
        TranscriptionItem item;
        // mainWindow chooses its note by this id, so every item needs its own.
        item.id = QUuid::createUuid();
        // The date is kept as finished text: the note with daysAgo 9 gets the day nine days before
        // now, with the same hour and minute.
        item.date = now.addDays(-n.daysAgo).toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
        item.text = QString::fromUtf8(n.text);
        item.duration = QString::fromUtf8(n.duration);
        item.speedup = 1.5;
        items << item;
    }
    return items;
}

} // namespace

// The helpers stay outside the private slots, because Qt Test would run a slot without arguments
// as a test of its own.
class TstTextFit : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenRig> m_rig;
    // Owned here, while DashboardStatsStore keeps the raw pointer set by init; cleanup clears that
    // pointer before the store is destroyed.
    std::unique_ptr<DashboardStatsStore> m_dashboard;
    // Findings of all walks since the last expectWhole(), each with the place it was found in.
    QStringList m_cut;

    // Paints `root` and everything shown in it, then collects what is cut.
    void walk(QWidget* root, const QString& where)
    {
        // Pending layouts first: a widget that just changed its size hint is placed on the next turn.
        QCoreApplication::sendPostedEvents();
        // Handles what the posted events set off in turn, so the sizes are settled before the
        // painting.
        QCoreApplication::processEvents();
        // Paints the widget and its children off screen; the picture itself is dropped, the
        // painting is what counts.
        root->grab();
        // A scrolled page draws only what its viewport shows: draw the whole page too.
        for (QScrollArea* area : root->findChildren<QScrollArea*>()) {
            // isVisibleTo() leaves out areas on pages that are hidden inside the root, whose
            // layout may not be up to date.
            if (area->widget() && area->isVisibleTo(root))
                area->widget()->grab();
        }
        // The place goes in front, as in "settings: ...", because the same text can occur on
        // several screens.
        for (const QString& cut : TextFitCheck::cutTexts(root))
            m_cut << where + QStringLiteral(": ") + cut;
    }

    // Opens a dropdown's list with a click on its trigger and walks the list.
    void walkList(QAbstractButton* trigger, const QString& where)
    {
        // A failed check returns from this helper only. The test is marked as failed, but its
        // caller goes on with the next list.
        QVERIFY2(trigger->isVisible(), qPrintable(where));
        // Closes a list left open by an earlier step; otherwise isOpen() would be true at once and
        // the wrong list would be walked.
        DropdownPresenter::shared().close();
        QCoreApplication::processEvents();
        // A trigger that was just used swallows one click for a moment: wait for the list.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                // The macro evaluates this lambda again and again. It clicks only while no list is
                // open, so a repeated try cannot hit the trigger of a list that has just opened.
                if (!DropdownPresenter::shared().isOpen())
                    QTest::mouseClick(trigger, Qt::LeftButton);
                return DropdownPresenter::shared().isOpen();
            }(),
            qPrintable(where), 5000);
        // Walked as a root of its own, with its own painting.
        FloatingPanel* panel = DropdownPresenter::shared().panel();
        QVERIFY(panel);
        walk(panel, where + QStringLiteral(" (list)"));
        // Spaces become underscores: "AI menu" is saved as "fit_list_AI_menu". The result is not
        // checked, as the pictures are an extra and not the test.
        Screenshot::save(
            panel, QStringLiteral("fit_list_") + QString(where).replace(QLatin1Char(' '), QLatin1Char('_')));
        DropdownPresenter::shared().close();
    }

    // Call it last in a test: QFAIL returns from this helper only, so the lines after the call
    // would still run. The list is emptied before the failure is reported.
    void expectWhole()
    {
        const QStringList cut = std::exchange(m_cut, {});
        if (!cut.isEmpty())
            QFAIL(qPrintable(QStringLiteral("texts shown cut:\n  ") + cut.join(QStringLiteral("\n  "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        Appearance::shared().setOverride(Appearance::Scheme::Light);
    }
    // Order matters here: the devices and the history go into the rig first, then the dashboard is
    // computed from that history.
    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        *m_rig->devices = {
            MicrophoneDevice { QStringLiteral("alsa_input.pci-0000_00_1f.3.analog-stereo"),
                QStringLiteral("Встроенное аудио Аналоговый стерео"), QStringLiteral("pci"),
                QStringLiteral("internal") },
            MicrophoneDevice { QStringLiteral("bluez_input.AA_BB_CC_DD_EE_FF.0"), QStringLiteral("WH-1000XM4"),
                QStringLiteral("bluetooth"), QStringLiteral("headset") },
        };
        // The list was replaced after the rig had been built, so the microphones must read it
        // again. One name is long and one short, to try both in the pickers.
        m_rig->microphones->refreshDevices();
        m_rig->engine->setHistory(history());
        m_dashboard = std::make_unique<DashboardStatsStore>();
        // The shared store must be set before a window with a dashboard is created.
        DashboardStatsStore::setShared(m_dashboard.get());
        // The revision is passed with the history it belongs to.
        m_dashboard->refresh(m_rig->engine->history(), m_rig->engine->historyRevision());
    }
    // The open list goes first, while the rig still exists. The shared pointer is cleared before
    // the dashboard store is destroyed, so it is not left pointing at freed memory.
    void cleanup()
    {
        DropdownPresenter::shared().close();
        m_rig.reset();
        DashboardStatsStore::setShared(nullptr);
        m_dashboard.reset();
        // A test that stopped early has not reached expectWhole(), and its findings must not be
        // charged to the next one.
        m_cut.clear();
    }

    // The language rows; sheets and capsule reuse them through their own data functions.
    void mainWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << QStringLiteral("ru");
        QTest::newRow("en") << QStringLiteral("en");
    }
    // One window is taken through all its tabs, so the state left by one step is the start of the
    // next.
    void mainWindow()
    {
        QFETCH(QString, language);
        // Installed before any widget is made, so that the texts are created in this language.
        QVERIFY(AppTranslator::install(language));
        // With the onboarding done, the window goes from the splash to its working interface.
        m_rig->permissions->setOnboardingCompleted(true);
        // The cache and the prompts are declared before the window that uses them, so they are
        // destroyed after it.
        AICache cache;
        PromptStore prompts(cache);
        ContentView window(*m_rig->engine, [] { return QStringLiteral("Ctrl+Shift+D"); });
        // The AI menu needs a prompt store for its entries; the sheets behind them are replaced by
        // empty dialogs, since only the menu is looked at here.
        NoteAIActions actions;
        actions.prompts = &prompts;
        actions.resultSheet = [](const AIActionRequest&, std::function<void(const QUuid&)>, QWidget* parent) {
            return new QDialog(parent);
        };
        actions.promptManager = [](QWidget* parent) { return new QDialog(parent); };
        actions.newPromptEditor = [](QWidget* parent) { return new QDialog(parent); };
        window.setAIActions(actions);
        window.setScreens(m_rig->stores(), [] {});
        // Skips the splash's timeline instead of waiting for it.
        window.state().setSplashFinished(true);
        window.resize(kWindowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The splash fades out over the window, then goes.
        QTRY_VERIFY(!window.findChild<SplashView*>());
        MainWindowState& state = window.state();

        walk(&window, QStringLiteral("welcome"));
        Screenshot::save(&window, QStringLiteral("fit_welcome_") + language);

        // The first note is the longest one, which puts the most text into the pane.
        state.chooseNote(m_rig->engine->history().first().id);
        auto* pane = window.findChild<NoteDetailPane*>();
        QTRY_VERIFY(pane && pane->isVisible());
        walk(&window, QStringLiteral("note"));
        Screenshot::save(&window, QStringLiteral("fit_note_") + language);
        walkList(pane->aiMenu(), QStringLiteral("AI menu"));
        walkList(pane->exportMenu(), QStringLiteral("export menu"));

        state.chooseTab(MainTab::Settings);
        SettingsView* settings = window.settingsView();
        QTRY_VERIFY(settings && settings->isVisible());
        walk(&window, QStringLiteral("settings"));
        Screenshot::save(settings, QStringLiteral("fit_settings_") + language);
        // A fixed device with the long name is chosen in advance, so the device picker has a long
        // text to show.
        m_rig->microphones->setMode(MicrophoneMode::Specific);
        m_rig->microphones->setSpecificDeviceUID(m_rig->devices->first().uid);
        // Each mode is set through the picker itself and can change the rows around it, so the
        // whole window is walked again.
        for (const char* mode : { "toggle", "pushToTalk" }) {
            settings->modePicker()->setSelection(QString::fromLatin1(mode));
            walk(&window, QStringLiteral("settings, dictation mode ") + QLatin1String(mode));
            walkList(settings->modePicker(), QStringLiteral("dictation mode"));
        }
        for (const MicrophoneMode mode : MicrophoneModes::allCases()) {
            m_rig->microphones->setMode(mode);
            walk(&window, QStringLiteral("settings, microphone ") + MicrophoneModes::rawValue(mode));
            walkList(settings->micModePicker(), QStringLiteral("microphone list"));
        }
        // walkList() fails on a hidden trigger, so the mode that the loop above leaves behind must
        // be one that shows the device picker. A new mode at the end of allCases() could break
        // this step.
        walkList(settings->devicePicker(), QStringLiteral("device list"));
        walkList(settings->languagePicker(), QStringLiteral("language list"));
        // The picker shows the active model's name, so every model has to be active once to have
        // its name checked on the trigger as well as in the list.
        for (const RecognitionModel& model : m_rig->models->models()) {
            m_rig->models->setActiveModelID(model.id);
            walk(&window, QStringLiteral("settings, model ") + model.id);
            walkList(settings->modelPicker(), QStringLiteral("model list"));
        }

        state.chooseTab(MainTab::Dashboard);
        auto* dashboard = window.findChild<DashboardView*>();
        QTRY_VERIFY(dashboard && dashboard->isVisible());
        walk(&window, QStringLiteral("dashboard"));
        // Saves the page inside the scroll area, including what lies below the visible part.
        Screenshot::save(dashboard->widget(), QStringLiteral("fit_dashboard_") + language);
        walkList(dashboard->section()->tempo()->picker(), QStringLiteral("dashboard measure"));
        expectWhole();
    }

    // Same languages as for the main window.
    void sheets_data() { mainWindow_data(); }
    // Each block builds its views on its own and destroys them before the next, while the findings
    // add up until the end.
    void sheets()
    {
        QFETCH(QString, language);
        QVERIFY(AppTranslator::install(language));
        {
            *m_rig->micGranted = false;
            *m_rig->axGranted = false;
            m_rig->permissions->checkPermissions();
            // The view is built only after the refusal has arrived, so the first walk sees the
            // longer texts of the missing permissions.
            QTRY_VERIFY(!m_rig->permissions->isMicGranted());
            OnboardingView view(*m_rig->permissions, *m_rig->engine, m_rig->stores().openUrl);
            view.resize(kWindowSize);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            walk(&view, QStringLiteral("onboarding"));
            *m_rig->micGranted = true;
            m_rig->permissions->checkPermissions();
            // The answer comes later than the call. Walking earlier would check the previous state
            // again under the new name.
            QTRY_VERIFY(m_rig->permissions->isMicGranted());
            walk(&view, QStringLiteral("onboarding, microphone granted"));
            *m_rig->axGranted = true;
            m_rig->permissions->checkPermissions();
            QTRY_VERIFY(m_rig->permissions->isAccessibilityGranted());
            walk(&view, QStringLiteral("onboarding, all granted"));
        }
        {
            AboutView about(m_rig->stores().openUrl);
            about.show();
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            walk(&about, QStringLiteral("about"));
        }
        {
            // One plain entry and one error with details, so the viewer has both kinds of row to
            // draw.
            m_rig->logger->info(QStringLiteral("Engine"), QStringLiteral("Запись начата"));
            m_rig->logger->log(LogLevel::Error, QStringLiteral("Delivery"), QStringLiteral("Вставка не удалась"),
                QStringLiteral("подробности"));
            LogsView logs(*m_rig->logger, m_rig->stores().openFile);
            logs.show();
            QVERIFY(QTest::qWaitForWindowExposed(&logs));
            walk(&logs, QStringLiteral("log viewer"));
        }
        {
            AICache cache;
            PromptStore prompts(cache);
            PromptManagerView manager(prompts);
            manager.show();
            QVERIFY(QTest::qWaitForWindowExposed(&manager));
            walk(&manager, QStringLiteral("prompt manager"));
            // Without a template the editor opens for a new prompt; the one below gets an existing
            // template and so has its fields filled.
            PromptEditorView fresh(std::nullopt, prompts);
            fresh.show();
            QVERIFY(QTest::qWaitForWindowExposed(&fresh));
            walk(&fresh, QStringLiteral("new prompt"));
            PromptEditorView existing(prompts.templates().first(), prompts);
            existing.show();
            QVERIFY(QTest::qWaitForWindowExposed(&existing));
            walk(&existing, QStringLiteral("prompt editor"));
            // Lets the store's pending writes end before the prompts are used further.
            prompts.waitForWrites();

            AISelectionToolbarContent toolbar(prompts.templates(), [](const AIPromptTemplate&) {});
            // The toolbar is checked at the size it asks for itself, so a size hint that is too
            // small shows up as cut text.
            toolbar.resize(toolbar.sizeHint());
            toolbar.show();
            QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
            walk(&toolbar, QStringLiteral("selection toolbar"));

            // No provider answers here: the sheet goes from its loading page to its error page.
            const TranscriptionItem note = m_rig->engine->history().first();
            AIResultSheet::Services services;
            // The session gets plain pointers. The cache is declared earlier in this block and the
            // rest belongs to the rig, so all of them outlive the sheet.
            services.session = { m_rig->aiService.get(), m_rig->aiProvider.get(), &cache, m_rig->engine.get() };
            AIResultSheet sheet(
                AIActionRequest::forWholeNote(AIPromptDefaults::defaults().first(), note.id, note.text.toString()),
                services, {});
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            walk(&sheet, QStringLiteral("AI sheet"));
            // Any phase other than Loading ends the wait, for at most 10 s.
            QTRY_VERIFY_WITH_TIMEOUT(sheet.session().phase() != AIResultSession::Phase::Loading, 10000);
            walk(&sheet, QStringLiteral("AI sheet, answered"));
        }
        expectWhole();
    }

    void capsule_data() { mainWindow_data(); }
    // One capsule stays open while its state changes, as the view follows the state it was given.
    // walk() handles pending events first, so a new size is in place before the texts are
    // examined.
    void capsule()
    {
        QFETCH(QString, language);
        QVERIFY(AppTranslator::install(language));
        // Declared before the view, which keeps a pointer to it.
        OverlayPanelState state;
        FloatingWidgetView view(&state);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Processing gets a progress of 0.42, so that its text is checked with a value partway
        // through.
        const QList<std::pair<OverlayPhase, QString>> phases {
            { OverlayPhase::recording(), QStringLiteral("recording") },
            { OverlayPhase::processing(0.42), QStringLiteral("processing") },
            { OverlayPhase::success(), QStringLiteral("success") },
        };
        for (const auto& [phase, name] : phases) {
            state.setPhase(phase);
            walk(&view, QStringLiteral("capsule, ") + name);
        }
        // The second value is the name put into the message. MissingModel is listed with and
        // without one, because the two texts differ in length. A new warning has to be added here
        // by hand to be checked.
        const QList<std::pair<EngineWarning, QString>> warnings {
            { EngineWarning::NoSpeech, {} },
            { EngineWarning::NoAudio, {} },
            { EngineWarning::FileUnreadable, {} },
            { EngineWarning::UnsupportedFile, {} },
            { EngineWarning::NoMicrophone, {} },
            { EngineWarning::MicrophoneFailed, {} },
            { EngineWarning::MicrophoneLost, {} },
            { EngineWarning::MissingTool, QStringLiteral("transcribe-cli") },
            { EngineWarning::MissingModel, QStringLiteral("gigaam.gguf") },
            { EngineWarning::MissingModel, {} },
            { EngineWarning::ModelNotDownloaded, {} },
            { EngineWarning::ToolFailed, {} },
        };
        for (const auto& [warning, subject] : warnings) {
            // The text is built in the loop, after the language was installed, and comes from the
            // same function that the program's feedback offers.
            state.setPhase(OverlayPhase::warning(AppFeedback::warningText(warning, subject)));
            walk(&view, QStringLiteral("capsule, warning ") + describe(warning));
        }
        expectWhole();
    }
};

// Each of the two test sources has its own main() and becomes a separate program.
QTEST_MAIN(TstTextFit)
#include "tst_text_fit.moc"
