#include "app/ui/BrimvelApp.h"

#include "ai/AICache.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/AccountStore.h"
#include "ai/PromptStore.h"
#include "ai/ui/AIResultSheet.h"
#include "ai/ui/AISelectionToolbarBinding.h"
#include "app/AppDelegate.h"
#include "app/AppFeedback.h"
#include "app/AppReporter.h"
#include "app/AppTranslator.h"
#include "app/HotKeySettings.h"
#include "app/LanguageSettings.h"
#include "app/LuxurySoundSynth.h"
#include "app/NativeHotKeyManager.h"
#include "app/OverlayPanelManager.h"
#include "app/PermissionManager.h"
#include "app/StartupSoundSynth.h"
#include "app/StartupTasks.h"
#include "app/Telemetry.h"
#include "app/WriterLeftovers.h"
#include "app/ui/AppCommands.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OverlayPanelWindow.h"
#include "app/update/UpdateController.h"
#include "common/AppLogger.h"
#include "common/Preferences.h"
#include "dashboard/DashboardStatsStore.h"
#include "dictation/AudioCapture.h"
#include "dictation/MicrophoneStore.h"
#include "dictation/ModelStore.h"
#include "dictation/NoteFiles.h"
#include "dictation/ui/DesktopFilePanels.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/NoteAIActions.h"
#include "platform/PlatformServices.h"
#include "platform/pulse/PulseSources.h"
#include "platform/xdg/XdgOpen.h"
#include "screens/PromptEditorView.h"
#include "screens/PromptManagerView.h"
#include "screens/ScreenStores.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

static void initBrimvelResources()
{
    // The icons live in a static library: make sure its resources are linked and registered.
    Q_INIT_RESOURCE(brimvel);
}

BrimvelApp::BrimvelApp(QObject* parent)
    : QObject(parent)
{
    initBrimvelResources();
    buildServices();
    m_delegate = new AppDelegate(*m_engine, *m_permissions, *m_hotKey, this);
    LanguageSettings::shared(); // applies the stored language when made
    AppTranslator::install(LanguageSettings::currentInterfaceLanguage(Preferences::shared()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/brimvel.svg")));
    // The product's AI service learns the installation's anonymous identifier from the telemetry client.
    Telemetry* telemetry = m_telemetry.get();
    AIService::shared().setDeviceIDSource([telemetry] { return telemetry->deviceID(); });

    m_commands = new AppCommands(*m_engine, this);
    NativeHotKeyManager* hotKey = m_hotKey.get();
    m_window = new MainWindow(*m_engine, [hotKey] { return hotKey->displayName(); });
    m_commands->setMainWindow(m_window);
    m_window->contentView()->setScreens(
        ScreenStores { m_engine.get(), &MicrophoneStore::shared(), m_permissions.get(), &LanguageSettings::shared(),
            m_models.get(), &HotKeySettings::shared(), &AppLogger::shared(),
            [](const QUrl& url) { QDesktopServices::openUrl(url); }, &AIProviderStore::shared(),
            &AccountStore::shared(), &XdgOpen::openFile },
        &StartupSoundSynth::playStartupChime);
    connectAIActions();
    m_commands->populateMenuBar(m_window->menuBar());
    createTrayIcon();
}

void BrimvelApp::connectAIActions()
{
    // The note pane's AI menu and the selection toolbar, with the sheets they open.
    PromptStore& prompts = PromptStore::shared();
    AIResultSheet::Services sheet;
    sheet.session = { &AIService::shared(), &AIProviderStore::shared(), &AICache::shared(), m_engine.get() };
    sheet.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    NoteAIActions actions;
    actions.prompts = &prompts;
    actions.resultSheet = AIResultSheet::factory(sheet);
    actions.promptManager = [&prompts](QWidget* parent) { return new PromptManagerView(prompts, parent); };
    actions.newPromptEditor
        = [&prompts](QWidget* parent) { return new PromptEditorView(std::nullopt, prompts, parent); };
    ContentView* content = m_window->contentView();
    content->setAIActions(actions);
    AISelectionToolbarBinding::follow(content->state(), prompts);
}

void BrimvelApp::buildServices()
{
    // The preferences and the log come first: every service below reads or writes them. The desktop's
    // services (X11) come next.
    Preferences& preferences = Preferences::shared();
    AppLogger& log = AppLogger::shared();
    PlatformServices& platform = PlatformServices::shared();
    // The sound server is connected on libpulse's thread while the rest is built.
    PulseSources::shared().startConnecting();

    m_telemetry.reset(Telemetry::createForApplication());
    Telemetry::setShared(m_telemetry.get());
    m_reporter = std::make_unique<AppReporter>(log, *m_telemetry);

    m_sounds = std::make_unique<LuxurySoundSynth>();
    LuxurySoundSynth::setShared(m_sounds.get());
    m_capsule = std::make_unique<OverlayPanelManager>(OverlayPanelWindow::factory(platform.windowHints()));
    OverlayPanelManager::setShared(m_capsule.get());
    m_hotKey = std::make_unique<NativeHotKeyManager>(platform.createHotKeyBackend(), *m_reporter);
    NativeHotKeyManager::setShared(m_hotKey.get());
    // Its creation checks both permissions.
    m_permissions = std::make_unique<PermissionManager>();
    PermissionManager::setShared(m_permissions.get());

    // The microphone store is made at its first use (MicrophoneStore::shared()): asking the sound server
    // for its devices here would hold the window back.
    m_models = std::make_unique<ModelStore>(*m_reporter);
    ModelStore::setShared(m_models.get());
    m_updates = std::make_unique<UpdateController>();

    // Before any run can start: what a killed run left in the temporary, Audio and Models folders goes.
    NoteFiles::removeLeftovers();
    m_models->removeLeftovers();
    WriterLeftovers::remove(preferences.filePath(), processStartTime());
    m_filePanels = std::make_unique<DesktopFilePanels>();
    m_feedback = std::make_unique<AppFeedback>(*m_reporter, *m_capsule, *m_sounds, *m_hotKey);
    m_engine = std::make_unique<AudioCapture>(EngineLinks { .feedback = m_feedback.get(),
        .filePanels = m_filePanels.get(),
        .updates = m_updates.get(),
        .platform = &platform,
        .models = m_models.get() });
    AudioCapture::setShared(m_engine.get());
    AudioCapture* engine = m_engine.get();
    m_capsule->setSoundGate([engine] { return engine->soundEnabled(); });

    m_dashboard = std::make_unique<DashboardStatsStore>();
    DashboardStatsStore::setShared(m_dashboard.get());
    m_dashboard->follow(*m_engine);

    StartupTasks::schedule(this,
        StartupTasks::applicationSteps(
            *m_updates, preferences, *m_permissions, *m_models, *m_reporter, *m_dashboard, *m_engine));
}

BrimvelApp::~BrimvelApp()
{
    delete m_tray;
    delete m_trayMenu;
    delete m_window;
    delete m_commands;
    delete m_delegate;

    // The services go in reverse order, each unregistered before it goes.
    DashboardStatsStore::setShared(nullptr);
    m_dashboard.reset();
    AudioCapture::setShared(nullptr);
    m_engine.reset();
    m_feedback.reset();
    m_filePanels.reset();
    m_updates.reset();
    ModelStore::setShared(nullptr);
    m_models.reset();
    PermissionManager::setShared(nullptr);
    m_permissions.reset();
    NativeHotKeyManager::setShared(nullptr);
    m_hotKey.reset();
    OverlayPanelManager::setShared(nullptr);
    m_capsule.reset();
    LuxurySoundSynth::setShared(nullptr);
    m_sounds.reset();
    m_reporter.reset();
    Telemetry::setShared(nullptr);
    m_telemetry.reset();
}

void BrimvelApp::createTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Started with the session, we may come up before the panel that holds the tray: look again for
        // a minute before leaving the menu bar as the only place of these commands.
        if (m_trayRetries++ < 30)
            QTimer::singleShot(2000, this, &BrimvelApp::createTrayIcon);
        return;
    }
    m_trayMenu = new QMenu;
    m_commands->populateTrayMenu(m_trayMenu);
    m_tray = new QSystemTrayIcon(menuBarIcon());
    const auto refreshToolTip
        = [this] { m_tray->setToolTip(trayToolTip(m_hotKey->displayName(), m_engine->speechToolsWarning())); };
    refreshToolTip();
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showMainWindow();
    });
    // A hot key chosen in the settings, and a speech tool or model found missing or put in place, show in
    // the tooltip at once.
    connect(&Preferences::shared(), &Preferences::changed, m_tray, [refreshToolTip](const QString& key) {
        if (key.startsWith(QLatin1String(PreferenceKeys::hotKeyPrefix)))
            refreshToolTip();
    });
    connect(m_engine.get(), &AudioCapture::speechToolsWarningChanged, m_tray, refreshToolTip);
    m_tray->show();
}

QIcon BrimvelApp::menuBarIcon()
{
    return QIcon(QStringLiteral(":/icons/brimvel.svg"));
}

QString BrimvelApp::trayToolTip(const QString& hotKeyName, const std::optional<EngineNotice>& missing)
{
    QString text = QCoreApplication::translate("Brimvel", "Бримвел") + QLatin1Char('\n')
        + QCoreApplication::translate("Brimvel", "Горячая клавиша: %1").arg(hotKeyName);
    if (missing)
        text += QLatin1Char('\n') + AppFeedback::warningText(missing->warning, missing->subject);
    return text;
}

void BrimvelApp::launch()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), m_window->size());
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_delegate->applicationDidFinishLaunching();
}

void BrimvelApp::showMainWindow()
{
    m_commands->showMainWindow();
}
