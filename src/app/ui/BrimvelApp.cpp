#include "app/ui/BrimvelApp.h"

#include "ai/AIService.h"
#include "app/AppDelegate.h"
#include "app/AppTranslator.h"
#include "app/LanguageSettings.h"
#include "app/Telemetry.h"
#include "app/ui/AppCommands.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OverlayPanelWindow.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "dictation/ui/FileSavePanel.h"
#include "dictation/ui/MediaFileDialog.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

static void initBrimvelResources()
{
    // The icons live in a static library: make sure its resources are linked and registered.
    Q_INIT_RESOURCE(brimvel);
}

// The engine is created after the widget hooks it reaches are in place: the import's open panel, the
// export's save panel and the recording capsule.
static AudioCapture& engineAfterHooks()
{
    MediaFileDialog::install();
    FileSavePanel::install();
    OverlayPanelWindow::install(PlatformServices::shared().windowHints());
    return AudioCapture::shared();
}

BrimvelApp::BrimvelApp(QObject* parent)
    : QObject(parent)
    , m_engine(engineAfterHooks())
{
    initBrimvelResources();
    m_delegate = new AppDelegate(m_engine, this);
    LanguageSettings::shared(); // applies the stored language when made
    AppTranslator::install(LanguageSettings::currentInterfaceLanguage(Preferences::shared()));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/brimvel.svg")));
    // The product's AI service learns the installation's anonymous identifier from the telemetry client.
    AIService::shared().setDeviceIDSource([] { return Telemetry::shared().deviceID(); });

    m_commands = new AppCommands(m_engine, this);
    m_window = new MainWindow;
    m_commands->setMainWindow(m_window);
    m_commands->populateMenuBar(m_window->menuBar());
    createTrayIcon();
}

BrimvelApp::~BrimvelApp()
{
    delete m_tray;
    delete m_trayMenu;
    delete m_window;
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
    m_tray->setToolTip(QStringLiteral("Brimvel"));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showMainWindow();
    });
    m_tray->show();
}

QIcon BrimvelApp::menuBarIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QApplication::palette().color(QPalette::WindowText));
    painter.drawEllipse(QRectF(2, 2, 18, 18));
    painter.end();
    return QIcon(pixmap);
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
