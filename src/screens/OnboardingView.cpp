/*
 * Presents the first-run screen: microphone and accessibility permissions, the analytics switch,
 * the consent text and the button that ends onboarding. Controls pass requests to the permission
 * manager or the audio engine, whose change signals lead to refresh(), the one place that turns
 * their state into dots, badges, buttons and text. While the screen is visible a timer has the
 * permission manager check again, so a permission granted elsewhere is noticed. finish() completes
 * onboarding once the microphone is granted and then announces that the screen can go.
 */
#include "screens/OnboardingView.h"

#include "app/AboutLinks.h"
#include "app/PermissionManager.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UICard.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "screens/SettingsParts.h"
#include "screens/ToggleSwitch.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using namespace SettingsParts;

namespace {

// A small filled circle. It has no valid colour until setColor() is called, which refresh() does
// at the end of the constructor.
class StatusDot : public QWidget {
public:
    StatusDot() { setFixedSize(10, 10); }
    void setColor(const QColor& c)
    {
        m_color = c;
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QColor green()
{
    // Returns a finished colour, not a dynamic one, so a dot keeps it until the next refresh().
    return DynamicColor::hex(QStringLiteral("#10B981")).resolved();
}

QColor dimmed()
{
    return Palette::uiMidGray().resolved(0.4);
}

// The indigo of the screen's links, the same in both appearances.
DynamicColor linkColor()
{
    return DynamicColor::hex(QStringLiteral("#6366F1"));
}

// A permission row: dot, title with its tag over the description, and the trailing controls.
QWidget* permissionRow(
    StatusDot* dot, const QString& title, QWidget* tag, const QString& description, const QList<QWidget*>& controls)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    h->addWidget(dot, 0, Qt::AlignVCenter);
    auto* titleLine = new QWidget;
    auto* th = new QHBoxLayout(titleLine);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(6);
    th->addWidget(label(title, 14, QFont::Medium, Palette::uiInk()));
    // The tag may be null, as in the analytics row; the title then stands alone.
    if (tag)
        th->addWidget(tag);
    th->addStretch(1);
    // The card has a fixed width: the description keeps the height its wrapped lines need there.
    PlainLabel* text = label(description, 12, QFont::Normal, Palette::uiMidGray());
    text->setMinimumHeight(text->heightForWidth(280));
    h->addWidget(titleStack(titleLine, text), 1);
    // A permission's badge and button are both added here; refresh() shows one and hides the
    // other, and the layout closes the gap.
    for (QWidget* c : controls)
        h->addWidget(c, 0, Qt::AlignVCenter);
    return w;
}

} // namespace

OnboardingView::OnboardingView(
    PermissionManager& permissions, AudioCapture& engine, std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QWidget(parent)
    , m_permissions(permissions)
    , m_engine(engine)
    , m_openUrl(std::move(openUrl))
{
    Kit::ensureRepaintOnAppearanceChange();
    setObjectName(QStringLiteral("onboarding"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(40, 40, 40, 40);
    v->setSpacing(24);
    v->addStretch(1);

    auto* header = new QWidget;
    header->setFixedWidth(420);
    auto* hv = new QVBoxLayout(header);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(8);
    auto* title
        = label(QCoreApplication::translate("Brimvel", "Давайте начнём"), 22, QFont::DemiBold, Palette::uiInk());
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hv->addWidget(title);
    auto* subtitle = label(QCoreApplication::translate("Brimvel",
                               "Разрешите доступ к микрофону для записи речи.\nОстальные опции можно настроить позже."),
        13, QFont::Normal, Palette::uiMidGray());
    subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hv->addWidget(subtitle);
    v->addWidget(header, 0, Qt::AlignHCenter);

    auto* mic = new StatusDot;
    auto* ax = new StatusDot;
    auto* an = new StatusDot;
    // StatusDot is known in this file alone, so the members hold the dots as a more general type
    // and are cast back where a colour is set or read.
    m_micDot = mic;
    m_axDot = ax;
    m_analyticsDot = an;
    m_micButton = new UIPrimaryButton(QCoreApplication::translate("Brimvel", "Разрешить"));
    m_micBadge = new UIBadge(QCoreApplication::translate("Brimvel", "Готово"));
    m_axButton = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Включить"));
    m_axBadge = new UIBadge(QCoreApplication::translate("Brimvel", "Готово"));
    m_analytics = new ToggleSwitch;
    // The click just asks. The button stays until the manager reports the permission as granted
    // and refresh() swaps it for the badge.
    connect(m_micButton, &QAbstractButton::clicked, this, [this] { m_permissions.requestMicPermission(); });
    connect(m_axButton, &QAbstractButton::clicked, this, [this] { m_permissions.requestAccessibilityPermission(); });
    connect(m_analytics, &QAbstractButton::toggled, this, [this](bool on) { m_engine.setAnalyticsEnabled(on); });

    auto* card = new UICard;
    card->setFixedWidth(480);
    auto* content = new QWidget;
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(18);
    cv->addWidget(permissionRow(mic, QCoreApplication::translate("Brimvel", "Доступ к микрофону"),
        label(QCoreApplication::translate("Brimvel", "Требуется"), 10, QFont::Bold, Palette::uiWarn()),
        QCoreApplication::translate("Brimvel", "Запись голоса для распознавания моделью"),
        { m_micBadge, m_micButton }));
    cv->addWidget(new Divider);
    cv->addWidget(permissionRow(ax, QCoreApplication::translate("Brimvel", "Вставка под курсор"),
        label(QCoreApplication::translate("Brimvel", "Опционально"), 10, QFont::Normal, Palette::uiMidGray()),
        QCoreApplication::translate("Brimvel", "Мгновенная вставка распознанного текста в активное окно"),
        { m_axBadge, m_axButton }));
    cv->addWidget(new Divider);
    cv->addWidget(permissionRow(an, QCoreApplication::translate("Brimvel", "Делиться аналитикой"), nullptr,
        QCoreApplication::translate(
            "Brimvel", "Автоматическая отправка данных диагностики поможет совершенствовать продукт"),
        { m_analytics }));
    card->setContent(content);
    v->addWidget(card, 0, Qt::AlignHCenter);

    // The text is left empty because refresh() sets it according to the microphone permission.
    m_finish = new UIPrimaryButton(QString());
    // refresh() fetches this effect through graphicsEffect() and casts it without a check, so it
    // must stay an opacity effect.
    m_finish->setGraphicsEffect(new QGraphicsOpacityEffect(m_finish));
    connect(m_finish, &QAbstractButton::clicked, this, &OnboardingView::finish);
    v->addWidget(m_finish, 0, Qt::AlignHCenter);

    // The documents are the site's pages when a site is set, else the files shipped with the program; the
    // addresses are escaped into the Markdown so that a setting can never add links or markup of its own.
    auto escaped = [](const QUrl& url) {
        // URL encoding leaves a closing bracket as it is, and in Markdown that would end the
        // link's address early: "a(1)" becomes "a(1%29".
        return QString::fromLatin1(url.toEncoded()).replace(QLatin1Char(')'), QStringLiteral("%29"));
    };
    m_consent = new QLabel;
    // Both addresses go into a single arg() call, which fills the placeholders in one pass. With
    // two chained calls, a "%20" inside the first address could be taken for a placeholder by the
    // second.
    Kit::setMarkdownText(m_consent,
        QCoreApplication::translate("Brimvel",
            "Нажимая «Начать использовать», вы принимаете [Условия лицензии](%1) и "
            "[Политику конфиденциальности](%2).")
            .arg(escaped(AboutLinks::licence()), escaped(AboutLinks::privacyPolicy())),
        linkColor());
    m_consent->setWordWrap(true);
    m_consent->setAlignment(Qt::AlignHCenter);
    m_consent->setFixedWidth(440);
    m_consent->setMinimumHeight(m_consent->heightForWidth(440));
    m_consent->setFont(Kit::font(11));
    // With this on, QLabel would open the links itself and not emit linkActivated, so m_openUrl
    // would be bypassed.
    m_consent->setOpenExternalLinks(false);
    m_consent->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Kit::setPaletteColor(m_consent, QPalette::WindowText, Palette::uiMidGray());
    connect(m_consent, &QLabel::linkActivated, this, [this](const QString& link) {
        // Without a callback, a click on a link does nothing.
        if (m_openUrl)
            m_openUrl(QUrl(link));
    });
    v->addWidget(m_consent, 0, Qt::AlignHCenter);
    v->addStretch(1);

    connect(&m_permissions, &PermissionManager::isMicGrantedChanged, this, &OnboardingView::refresh);
    connect(&m_permissions, &PermissionManager::isAccessibilityGrantedChanged, this, &OnboardingView::refresh);
    connect(&m_engine, &AudioCapture::analyticsEnabledChanged, this, &OnboardingView::refresh);
    // The status dots take their colours when the state is read.
    Kit::onAppearanceChange(this, [this] { refresh(); });

    // Half a second between checks; the timer is started by showEvent(), not here.
    m_poll.setInterval(500);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, [this] { m_permissions.refreshPermissions(); });
    // Comes last because refresh() uses nearly every widget created above, including the effect on
    // the finish button.
    refresh();
}

void OnboardingView::finish()
{
    // Checked again here, so onboarding cannot end without the microphone even if finish() is
    // reached while the button is out of date.
    if (!m_permissions.isMicGranted())
        return;
    // Completed before the signal goes out, so a listener that asks the manager finds onboarding
    // already finished.
    m_permissions.completeOnboarding();
    Q_EMIT presentedChanged(false);
}

QColor OnboardingView::micDotColor() const
{
    // The cast holds because the constructor stores nothing but StatusDot objects in these
    // members.
    return static_cast<StatusDot*>(m_micDot)->color();
}

QColor OnboardingView::accessibilityDotColor() const
{
    return static_cast<StatusDot*>(m_axDot)->color();
}

QColor OnboardingView::analyticsDotColor() const
{
    return static_cast<StatusDot*>(m_analyticsDot)->color();
}

void OnboardingView::refresh()
{
    const bool mic = m_permissions.isMicGranted();
    const bool ax = m_permissions.isAccessibilityGranted();
    const bool an = m_engine.analyticsEnabled();
    // A missing microphone permission gets the warning colour because it blocks the finish button;
    // the two optional settings just turn grey.
    static_cast<StatusDot*>(m_micDot)->setColor(mic ? green() : Palette::uiWarn().resolved());
    static_cast<StatusDot*>(m_axDot)->setColor(ax ? green() : dimmed());
    static_cast<StatusDot*>(m_analyticsDot)->setColor(an ? green() : dimmed());
    m_micBadge->setVisible(mic);
    m_micButton->setVisible(!mic);
    m_axBadge->setVisible(ax);
    m_axButton->setVisible(!ax);
    {
        // Without the blocker, setChecked() would emit toggled and send the value just read back
        // to the engine as if the user had switched it. The inner braces end the blocking right
        // after the call.
        const QSignalBlocker block(m_analytics);
        m_analytics->setChecked(an);
    }
    // While the microphone is missing, the disabled button itself says what is needed, faded to
    // 40%.
    m_finish->setText(mic ? QCoreApplication::translate("Brimvel", "Начать использование")
                          : QCoreApplication::translate("Brimvel", "Требуется доступ к микрофону"));
    m_finish->setEnabled(mic);
    static_cast<QGraphicsOpacityEffect*>(m_finish->graphicsEffect())->setOpacity(mic ? 1.0 : 0.4);
}

void OnboardingView::showEvent(QShowEvent* event)
{
    // Polling is tied to visibility, so a hidden screen does not keep querying permissions.
    m_poll.start();
    QWidget::showEvent(event);
}

void OnboardingView::hideEvent(QHideEvent* event)
{
    m_poll.stop();
    QWidget::hideEvent(event);
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiCanvas().resolved());
}
