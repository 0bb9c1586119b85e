/*
 * Builds the main window's content, a sidebar beside a stack of tab pages, and lays the drop
 * overlay, splash and onboarding over it. User actions change MainWindowState, whose signals call
 * the refresh functions; these compare the state with the widgets that exist and create, swap or
 * remove what differs. The settings page, About sheet and start flow need the stores, so they
 * begin with setScreens. Dropped files take a separate path to the engine.
 */
#include "interface/main_window/ContentView.h"

#include "app/PermissionManager.h"
#include "common/Palette.h"
#include "dashboard/DashboardStatsStore.h"
#include "dashboard/ui/DashboardView.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/Kit.h"
#include "interface/kit/UICard.h"
#include "interface/main_window/FileDropOverlay.h"
#include "interface/main_window/NoteDetailPane.h"
#include "interface/main_window/SidebarView.h"
#include "interface/main_window/WelcomePane.h"
#include "interface/main_window/model/DroppedFiles.h"
#include "interface/main_window/model/MainWindowState.h"
#include "screens/AboutView.h"
#include "screens/OnboardingView.h"
#include "screens/SettingsView.h"
#include "screens/SplashView.h"

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The frame of a pane whose screen is not part of the window yet.
QWidget* paneFrame(const QString& name)
{
    auto* pane = new QWidget;
    pane->setObjectName(name);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(new UICard);
    return pane;
}

// The colour is resolved at each paint, so the line follows an appearance change when it is
// repainted.
class VerticalDivider : public QWidget {
public:
    VerticalDivider() { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::uiHairline().resolved()); }
};

} // namespace

ContentView::ContentView(AudioCapture& engine, std::function<QString()> hotKeyName, QWidget* parent)
    : QWidget(parent)
    , m_engine(engine)
    , m_state(std::make_unique<MainWindowState>(engine))
{
    Kit::ensureRepaintOnAppearanceChange();
    setAcceptDrops(true);
    setMinimumSize(840, 520);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SidebarView(*m_state, this);
    row->addWidget(m_sidebar);
    row->addWidget(new VerticalDivider);

    m_tabs = new QStackedWidget(this);
    m_historyPane = new QStackedWidget;
    auto* welcomeHolder = new QWidget;
    auto* welcomeLayout = new QVBoxLayout(welcomeHolder);
    // The same margins as the note's card, so the card stays in place when a note is picked.
    welcomeLayout->setContentsMargins(20, 20, 20, 20);
    m_welcome = new WelcomePane(*m_state, std::move(hotKeyName), welcomeHolder);
    welcomeLayout->addWidget(m_welcome);
    m_historyPane->addWidget(welcomeHolder);
    m_notePane = new NoteDetailPane(*m_state);
    m_notePane->setObjectName(QStringLiteral("notePane"));
    m_historyPane->addWidget(m_notePane);
    // The pages must stand in the order of MainTab's integer values, because refreshPanes uses the
    // tab as an index: history 0, dashboard 1, settings 2.
    m_tabs->addWidget(m_historyPane);
    m_tabs->addWidget(paneFrame(QStringLiteral("dashboardPane")));
    m_settingsPane = paneFrame(QStringLiteral("settingsPane"));
    m_tabs->addWidget(m_settingsPane);
    row->addWidget(m_tabs, 1);

    m_overlay = new FileDropOverlay(this);
    m_overlayOpacity = new QGraphicsOpacityEffect(m_overlay);
    m_overlayOpacity->setOpacity(0);
    m_overlay->setGraphicsEffect(m_overlayOpacity);
    m_overlayFade = new QPropertyAnimation(m_overlayOpacity, "opacity", this);
    m_overlayFade->setDuration(160);
    m_overlayFade->setEasingCurve(QEasingCurve::OutCubic);
    // A fade-in ends here too, so the overlay is hidden only if no drag is over the window by
    // then.
    connect(m_overlayFade, &QPropertyAnimation::finished, this, [this] {
        if (!m_state->isFileDropTargeted())
            m_overlay->hide();
    });
    m_overlay->hide();

    // Ctrl+Esc closes the transcript find while it is shown; plain Esc is left alone.
    auto* closeSearch = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this);
    closeSearch->setContext(Qt::WindowShortcut);
    connect(closeSearch, &QShortcut::activated, this, [this] {
        if (m_state->isSearchBarVisible())
            m_state->closeSearchBar();
    });

    connect(m_state.get(), &MainWindowState::currentTabChanged, this, &ContentView::refreshPanes);
    connect(m_state.get(), &MainWindowState::selectedItemIdChanged, this, &ContentView::refreshPanes);
    connect(&m_engine, &AudioCapture::historyChanged, this, &ContentView::refreshPanes);
    connect(m_state.get(), &MainWindowState::fileDropTargetedChanged, this,
        [this] { showOverlay(m_state->isFileDropTargeted()); });
    // The signals report only later changes, so the initial state is applied by hand.
    refreshPanes();
}

ContentView::~ContentView() = default;

// Page 0 of the history pane is the holder that gives the welcome pane its margins; callers get
// the welcome pane itself.
QWidget* ContentView::currentPane() const
{
    QWidget* tab = m_tabs->currentWidget();
    if (tab == m_historyPane)
        return m_historyPane->currentIndex() == 0 ? static_cast<QWidget*>(m_welcome) : m_notePane;
    return tab;
}

void ContentView::setAIActions(const NoteAIActions& actions)
{
    m_notePane->setAIActions(actions);
}

// Call it once, after construction: each call adds connections and another splash.
void ContentView::setScreens(const ScreenStores& stores, std::function<void()> playChime)
{
    m_stores = stores;
    // The settings tab's frame gives way to the page, which exists while the tab is shown.
    delete m_settingsPane->layout();
    // Deleting a layout leaves its widgets alive, so they go separately. Only direct children are
    // listed, since each one takes its own children with it and a recursive list would delete
    // those twice.
    qDeleteAll(m_settingsPane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* layout = new QVBoxLayout(m_settingsPane);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_state.get(), &MainWindowState::showAboutSheetChanged, this, &ContentView::refreshAboutSheet);

    m_splash = new SplashView(std::move(playChime), this);
    m_splash->setGeometry(rect());
    m_splash->raise();
    connect(m_splash, &SplashView::finished, this, [this] { m_state->setSplashFinished(true); });
    connect(m_state.get(), &MainWindowState::splashFinishedChanged, this, &ContentView::refreshStartFlow);
    connect(
        m_stores->permissions, &PermissionManager::onboardingCompletedChanged, this, &ContentView::refreshStartFlow);
    refreshPanes();
    refreshAboutSheet();
    // Runs last, so the splash is shown and raised above what was built before it.
    refreshStartFlow();
}

// Moves the window from splash to onboarding, if that is still due, and then to its own interface.
// Either signal may trigger it, and steps already taken are skipped.
void ContentView::refreshStartFlow()
{
    if (!m_stores)
        return;
    if (m_state->isSplashFinished() && m_splash) {
        // The splash fades out over 0.3 s to what comes after it.
        auto* fade = new QGraphicsOpacityEffect(m_splash);
        m_splash->setGraphicsEffect(fade);
        auto* out = new QPropertyAnimation(fade, "opacity", m_splash);
        out->setDuration(300);
        out->setStartValue(1.0);
        out->setEndValue(0.0);
        out->setEasingCurve(QEasingCurve::InOutQuad);
        // The window may be torn down during the fade, so the handler checks the splash first.
        // deleteLater is needed because the animation that sends the signal is a child of the
        // splash.
        QPointer<SplashView> splash = m_splash;
        connect(out, &QPropertyAnimation::finished, this, [splash] {
            if (splash)
                splash->deleteLater();
        });
        out->start(QAbstractAnimation::DeleteWhenStopped);
        // Cleared at once, so a later run neither starts a second fade nor raises the fading
        // splash again.
        m_splash = nullptr;
    }
    if (m_state->isSplashFinished() && !m_contentShown) {
        // What comes after the splash shows the permissions as they are now, not as they were at
        // start-up: a microphone plugged in or a display changed meanwhile counts. Read off the main
        // thread, as the sound server may be slow to answer.
        m_contentShown = true;
        // The flag is set before this call, so a signal sent from within it cannot lead here a
        // second time.
        m_stores->permissions->refreshPermissions();
    }
    const bool onboarding = m_state->isSplashFinished() && !m_stores->permissions->onboardingCompleted();
    if (onboarding && !m_onboarding) {
        m_onboarding = new OnboardingView(*m_stores->permissions, *m_stores->engine, m_stores->openUrl, this);
        m_onboarding->setGeometry(rect());
        m_onboarding->show();
        m_onboarding->raise();
        if (m_splash)
            m_splash->raise();
    } else if (!onboarding && m_onboarding) {
        m_onboarding->hide();
        // Deferred, because the completion that leads here may come from an event this view is
        // still handling.
        m_onboarding->deleteLater();
        m_onboarding = nullptr;
    }
    // The splash and the onboarding cover the window's own interface until they are done.
    if (m_splash) {
        m_splash->show();
        m_splash->raise();
    }
}

// The page lives only while its tab is shown: leaving the tab deletes it, and coming back builds a
// new one.
void ContentView::refreshSettingsPage()
{
    if (!m_stores)
        return;
    const bool shown = m_state->currentTab() == MainTab::Settings;
    if (shown && !m_settings) {
        m_settings = new SettingsView(*m_stores, m_settingsPane);
        m_settingsPane->layout()->addWidget(m_settings);
    } else if (!shown && m_settings) {
        delete m_settings;
    }
}

// State and dialog follow each other: the flag opens or closes the dialog, and a dialog closed by
// the user resets the flag, so that it can be set again. Closing also destroys the dialog, and the
// next showing builds a new one.
void ContentView::refreshAboutSheet()
{
    if (!m_stores)
        return;
    if (m_state->showAboutSheet() && !m_about) {
        m_about = new AboutView(m_stores->openUrl, this);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_about, &QDialog::finished, this, [this] { m_state->setShowAboutSheet(false); });
        m_about->open();
    } else if (!m_state->showAboutSheet() && m_about) {
        m_about->close();
    }
}

// Also runs when the selection or the history changes, so it must leave an open dashboard alone:
// the index test below allows the rebuild only on entering the tab.
void ContentView::refreshPanes()
{
    refreshSettingsPage();
    const int tab = int(m_state->currentTab());
    // The dashboard is built anew each time its tab is selected, so its charts rise again.
    if (tab == int(MainTab::Dashboard) && m_tabs->currentIndex() != tab) {
        // Fetched first, because the insertion shifts it: the new view takes index 1 and the old
        // page moves to 2, until its removal brings settings back to 2. removeWidget does not
        // delete the page, so that is done separately.
        QWidget* old = m_tabs->widget(tab);
        m_tabs->insertWidget(tab, new DashboardView(m_engine, DashboardStatsStore::shared()));
        m_tabs->removeWidget(old);
        old->deleteLater();
    }
    m_tabs->setCurrentIndex(tab);
    // The welcome pane shows while the selection matches no note of the history (also after the shown
    // note was deleted).
    m_historyPane->setCurrentIndex(m_state->selectedItem() ? 1 : 0);
}

void ContentView::showOverlay(bool on)
{
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    if (on)
        m_overlay->show();
    // The fade starts from the present opacity, so a drag that leaves at 0.4 fades from 0.4 to 0
    // without a jump. Hiding is left to the finished handler.
    m_overlayFade->stop();
    m_overlayFade->setStartValue(m_overlayOpacity->opacity());
    m_overlayFade->setEndValue(on ? 1.0 : 0.0);
    m_overlayFade->start();
}

// Returns true once the import is queued, not when it is done. Queuing lets the drop handler
// return before the import starts; the call carries its own copy of the URLs and checks that the
// engine still exists.
bool ContentView::handleDroppedMimeData(const QMimeData* mime)
{
    const QList<QUrl> urls = DroppedFiles::localFileUrls(mime);
    if (urls.isEmpty())
        return false;
    QPointer<AudioCapture> engine(&m_engine);
    QMetaObject::invokeMethod(
        this,
        [engine, urls] {
            if (engine)
                engine->importFiles(urls);
        },
        Qt::QueuedConnection);
    return true;
}

void ContentView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFiles::accepts(event->mimeData())) {
        event->ignore();
        return;
    }
    // Without acceptance here Qt would send no move or drop events for this drag.
    event->acceptProposedAction();
    m_state->setFileDropTargeted(true);
}

void ContentView::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedFiles::accepts(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContentView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_state->setFileDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void ContentView::dropEvent(QDropEvent* event)
{
    // A drop arrives instead of a leave event, so the overlay has to be dismissed here as well.
    m_state->setFileDropTargeted(false);
    if (handleDroppedMimeData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    // Overlay, splash and onboarding are not in the row layout, so they are fitted to the window
    // by hand.
    m_overlay->setGeometry(rect());
    if (m_splash)
        m_splash->setGeometry(rect());
    if (m_onboarding)
        m_onboarding->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void ContentView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiCanvas().resolved());
}

SettingsView* ContentView::settingsView() const
{
    return m_settings;
}

// Null as soon as the fade starts, although the splash stays on screen for another 0.3 s.
SplashView* ContentView::splashView() const
{
    return m_splash;
}

OnboardingView* ContentView::onboardingView() const
{
    return m_onboarding;
}

AboutView* ContentView::aboutSheet() const
{
    return m_about;
}
