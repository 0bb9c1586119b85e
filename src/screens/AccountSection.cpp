/*
 * Shows the account's state and passes the user's actions on to the account store. The constructor
 * builds every part once; after that refresh() reads the store and decides what is visible,
 * enabled and faded, and it runs again on each of the store's three signals. The buttons and the
 * token field do not change the card themselves: they call the store, and the card follows when
 * the store reports a change. The fades share animate(), which keeps one running animation per
 * faded part, so a new state can take over from a half-finished one.
 */
#include "screens/AccountSection.h"

#include "ai/AccountStore.h"
#include "ai/ProductServer.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "screens/AccountProgressBar.h"
#include "screens/FieldFrame.h"
#include "screens/PulsingDot.h"
#include "screens/SettingsParts.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace SettingsParts;

namespace {

constexpr int kAnimationMs = 220;
// An expiry closer than this is not worth a date: the plan is simply active.
constexpr qint64 kExpiryShownAfterSeconds = 129'600;

const DynamicColor& green()
{
    return Palette::uiSuccess();
}

// The state dot: a filled 8 px circle, glowing when connected; the room around it is the pulsing
// dot's, so both take the same place in the row.
class StateDot : public QWidget {
public:
    // Both fields are set directly by refresh(), which must call update() afterwards for the
    // change to be seen.
    DynamicColor color = Palette::uiMidGray();
    bool glow = false;
    StateDot()
    {
        setFixedSize(20, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        p.setPen(Qt::NoPen);
        if (glow) {
            // A soft halo of radius 3 around the dot.
            QRadialGradient halo(c, 4 + 3);
            halo.setColorAt(4.0 / 7.0, color.resolved(0.7));
            halo.setColorAt(1.0, color.resolved(0.0));
            p.setBrush(halo);
            p.drawEllipse(c, 7.0, 7.0);
        }
        p.setBrush(color.resolved());
        p.drawEllipse(c, 4.0, 4.0);
    }
};

// The plan badge: the plan's name in green on a faint green capsule.
class TierBadge : public QWidget {
public:
    QString text;
    TierBadge() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Resizes the badge to the new text, with 10 px at each side and 4 px above and below. The
    // font must stay the same as in paintEvent, or the text will no longer fit its capsule.
    void setText(const QString& t)
    {
        text = t;
        const QFontMetrics fm(Kit::font(10, QFont::Bold));
        setFixedSize(fm.horizontalAdvance(text) + 20, fm.height() + 8);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(shape, green().resolved(0.12));
        p.setPen(QPen(green().resolved(0.25), 1));
        p.drawPath(shape);
        p.setFont(Kit::font(10, QFont::Bold));
        p.setPen(green().resolved());
        p.drawText(rect(), Qt::AlignCenter, text);
    }
};

// Dims the token row while a check runs: the card's paper laid over it, so the row looks drawn at a
// lower opacity. (An opacity effect on the row would hide the buttons' own pressed-look effect.)
class DimOverlay : public QWidget {
public:
    double amount = 0;
    // The overlay is a child of the row but not part of its layout, so nothing resizes it by
    // itself; it watches the row's events to keep covering it. Mouse events pass through to the
    // widgets below.
    explicit DimOverlay(QWidget* covered)
        : QWidget(covered)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        covered->installEventFilter(this);
        setGeometry(covered->rect());
        raise();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        // The events are only observed: returning true would keep the row from handling its own
        // resize and layout.
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        // Paper laid on with opacity a leaves 1 - a of the row's look, so an amount of 0.4 shows
        // the row at 0.6.
        if (amount > 0)
            QPainter(this).fillRect(rect(), Palette::uiPaper().resolved(amount));
    }
};

// Spaces and tabs at both ends.
bool isBlank(const QString& text)
{
    // Empty text counts as blank, and so does text made up of spaces and tabs alone. Any other
    // character, a line break included, makes it not blank.
    for (QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

AccountSection::AccountSection(AccountStore& store, std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : UICard(nullptr, parent)
    , m_store(store)
    , m_openUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("account"));
    auto* content = new QWidget;
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->addWidget(cardHeader(QCoreApplication::translate("Brimvel", "АККАУНТ")), 0, Qt::AlignVCenter);
    header->addStretch(1);
    // Kept at no size until refresh() gives it a text, and shown only while connected.
    m_badge = new TierBadge;
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    v->addLayout(header);

    // The dots leave room around themselves for the pulse's ring: the row's spacing makes up for it.
    auto* status = new QHBoxLayout;
    status->setSpacing(6);
    // The two dots stand side by side in the row, but refresh() shows one at a time, so the texts
    // beside them do not move when a check starts.
    m_dot = new StateDot;
    status->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_pulsingDot = new PulsingDot(green());
    status->addWidget(m_pulsingDot, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = label(QString(), 13, QFont::Medium, Palette::uiInk());
    texts->addWidget(m_title);
    m_detail = label(QString(), 11, QFont::Normal, Palette::uiMidGray());
    m_detail->setMaximumLines(2);
    texts->addWidget(m_detail);
    status->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_verify = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Проверить"));
    connect(m_verify, &QAbstractButton::clicked, this, [this] { m_store.verify(); });
    buttons->addWidget(m_verify);
    m_signOut = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Отключить"));
    connect(m_signOut, &QAbstractButton::clicked, this, [this] { m_store.signOut(); });
    buttons->addWidget(m_signOut);
    m_login = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Войти на сайте"));
    connect(m_login, &QAbstractButton::clicked, this, [this] {
        // The address is asked for at each click, and an invalid or empty one opens nothing.
        const QUrl url = AccountStore::loginURL();
        if (url.isValid() && !url.isEmpty() && m_openUrl)
            m_openUrl(url);
    });
    buttons->addWidget(m_login);
    status->addLayout(buttons);
    v->addLayout(status);

    m_keychainError = label(QString(), 11, QFont::Normal, Palette::uiEmber());
    v->addWidget(m_keychainError);

    // The token goes from the field to the store and nowhere else; the field is emptied at once.
    m_tokenRow = new QWidget;
    auto* tokenLayout = new QHBoxLayout(m_tokenRow);
    tokenLayout->setContentsMargins(0, 0, 0, 0);
    tokenLayout->setSpacing(8);
    // The helper hands back the line edit through the last argument, so this has to come before
    // the connections that use m_tokenField.
    tokenLayout->addWidget(FieldFrame::lineEdit(QStringLiteral("brv_…"), true, &m_tokenField), 1);
    m_connect = new UIPrimaryButton(QCoreApplication::translate("Brimvel", "Подключить"));
    tokenLayout->addWidget(m_connect, 0, Qt::AlignVCenter);
    connect(m_connect, &QAbstractButton::clicked, this, &AccountSection::connectToken);
    // Enter bypasses the button, so it tests the button's state: a blank field, or a row disabled
    // during a check, sends nothing.
    connect(m_tokenField, &QLineEdit::returnPressed, this, [this] {
        if (m_connect->isEnabled())
            connectToken();
    });
    connect(m_tokenField, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_connect->setEnabled(!isBlank(text)); });
    // An empty field has not sent textChanged yet, so the starting state is set by hand.
    m_connect->setEnabled(false);
    // Created after the field and the button are in the row, so that it lies above them.
    m_tokenRowDim = new DimOverlay(m_tokenRow);
    v->addWidget(m_tokenRow);

    m_progress = new AccountProgressBar(green());
    m_progress->setFixedHeight(4);
    // The bar is faded out and not hidden, so its 4 px stay reserved and the card keeps its height
    // when a check begins or ends.
    m_progressFade = new QGraphicsOpacityEffect(m_progress);
    m_progressFade->setOpacity(0);
    m_progress->setGraphicsEffect(m_progressFade);
    v->addWidget(m_progress);

    m_intro = new QWidget;
    auto* intro = new QHBoxLayout(m_intro);
    intro->setContentsMargins(0, 0, 0, 0);
    intro->setSpacing(8);
    auto* sparkles = new SymbolView(QStringLiteral("sparkles"), 11, Palette::uiMidGray());
    sparkles->setFixedSize(12, 13);
    sparkles->setContentsMargins(0, 1, 0, 0);
    intro->addWidget(sparkles, 0, Qt::AlignTop);
    intro->addWidget(rowSubtitle(QCoreApplication::translate("Brimvel",
                         "Подключите аккаунт, чтобы использовать облачный ИИ «Бримвел+» без собственного API-ключа.")),
        1, Qt::AlignTop);
    m_introFade = new QGraphicsOpacityEffect(m_intro);
    m_introFade->setOpacity(1);
    m_intro->setGraphicsEffect(m_introFade);
    v->addWidget(m_intro);
    setContent(content);

    // Status and token changes fade; a changed keychain error is applied at once.
    connect(&m_store, &AccountStore::statusChanged, this, [this] { refresh(true); });
    connect(&m_store, &AccountStore::tokenChanged, this, [this] { refresh(true); });
    connect(&m_store, &AccountStore::keychainErrorChanged, this, [this] { refresh(false); });
    refresh(false);
    // Until this is set, refresh() applies everything without animation, whatever its caller asks
    // for.
    m_built = true;
}

QString AccountSection::statusTitle(const AccountStatus& status)
{
    switch (status.kind()) {
    case AccountStatus::Kind::Connected:
        // One subscription value gets the plus name; any other connected account is titled as the
        // basic plan.
        return status.subscription() == u"echo" ? QCoreApplication::translate("Brimvel", "Бримвел+")
                                                : QCoreApplication::translate("Brimvel", "Базовый");
    case AccountStatus::Kind::Invalid:
        return QCoreApplication::translate("Brimvel", "Токен не принят");
    case AccountStatus::Kind::NotConnected:
        return QCoreApplication::translate("Brimvel", "Не подключён");
    case AccountStatus::Kind::Verifying:
        return QCoreApplication::translate("Brimvel", "Проверка токена…");
    }
    return QString();
}

// The current time is a parameter, so the result depends on the arguments and the locale's date
// format alone. An empty result makes refresh() hide the line.
QString AccountSection::statusDetail(const AccountStatus& status, const QDateTime& now)
{
    switch (status.kind()) {
    case AccountStatus::Kind::Connected: {
        // The expiry is optional, and without one the plan is simply called active. The date is
        // that of the user's own time zone: an expiry on 31 May at 22:30 UTC reads as 1 June in a
        // zone three hours ahead.
        const auto expires = status.expiresAt();
        if (expires && now.secsTo(*expires) > kExpiryShownAfterSeconds)
            return QCoreApplication::translate("Brimvel", "До") + u' '
                + QLocale().toString(expires->toLocalTime().date(), QStringLiteral("d MMMM yyyy"));
        return QCoreApplication::translate("Brimvel", "Подписка активна");
    }
    case AccountStatus::Kind::Invalid:
        return status.message();
    case AccountStatus::Kind::NotConnected:
        return QCoreApplication::translate("Brimvel", "Войдите на сайте и вставьте токен приложения");
    case AccountStatus::Kind::Verifying:
        return QString();
    }
    return QString();
}

// Read from the effect itself, so during a fade it gives the value reached so far.
double AccountSection::progressOpacity() const
{
    return m_progressFade->opacity();
}

double AccountSection::tokenRowOpacity() const
{
    // The row has no opacity effect to ask, so the number is kept beside the overlay's amount,
    // which is one minus it.
    return m_tokenRowOpacity;
}

void AccountSection::connectToken()
{
    // The text is copied before the field is cleared. Clearing also disables the button through
    // textChanged, so a second press cannot send the token again, and whatever the store signals
    // from save() finds the field already empty. The token is passed on as typed, with any spaces
    // around it.
    const QString token = m_tokenField->text();
    m_tokenField->clear();
    m_store.save(token);
}

// Moves one value from its present state to a target through the set callback, then calls done if
// there is one. Callers pass the value reached so far as the start, so a change of direction
// halfway continues from there without a jump.
void AccountSection::animate(QPointer<QVariantAnimation>& animation, double from, double to, bool animated,
    std::function<void(double)> set, std::function<void()> done)
{
    // The old animation must stop first, or it would go on writing over the new values. Stopped
    // before its end it does not send finished, so its done callback is dropped. The QPointer
    // becomes null when the object is deleted, so a finished animation is not touched here.
    if (animation) {
        animation->stop();
        animation->deleteLater();
    }
    // With nothing to watch, because the card is hidden or the value is already there, the end
    // state is applied at once, and done runs before this returns.
    if (!animated || !isVisible() || qFuzzyCompare(from, to)) {
        set(to);
        if (done)
            done();
        return;
    }
    animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QVariantAnimation::valueChanged, this, [set](const QVariant& v) { set(v.toDouble()); });
    // Sets the target once more, so the value ends exactly on it before done runs.
    connect(animation, &QVariantAnimation::finished, this, [set, to, done] {
        set(to);
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AccountSection::refresh(bool animated)
{
    animated = animated && m_built;
    const AccountStatus status = m_store.status();
    const auto kind = status.kind();
    const bool connected = kind == AccountStatus::Kind::Connected;
    const bool verifying = kind == AccountStatus::Kind::Verifying;
    const bool notConnected = kind == AccountStatus::Kind::NotConnected;

    const QString keychainError = m_store.keychainError();
    m_keychainError->setText(keychainError);
    m_keychainError->setVisible(!keychainError.isEmpty());

    if (!ProductServer::isConfigured()) {
        // Nothing here could reach a server: no sign-in, no token field; a token kept from before can
        // still be removed.
        m_indicator = Indicator::Gray;
        // m_dot was made as a StateDot in the constructor, and the cast relies on that.
        auto* dot = static_cast<StateDot*>(m_dot);
        dot->color = Palette::uiMidGray();
        dot->glow = false;
        dot->show();
        dot->update();
        m_pulsingDot->hide();
        m_title->setText(QCoreApplication::translate("Brimvel", "Сервер Бримвела не настроен"));
        m_detail->setText(QCoreApplication::translate("Brimvel", "Вход в аккаунт недоступен в этой сборке"));
        m_detail->show();
        m_badge->hide();
        m_verify->hide();
        m_login->hide();
        // In this state the button depends on the stored token and not on the status.
        m_signOut->setVisible(!m_store.token().isEmpty());
        m_tokenRow->hide();
        m_progress->setRunning(false);
        // Unanimated, this both stops a fade still running and sets the opacity to 0.
        animate(
            m_progressMotion, m_progressFade->opacity(), 0, false, [this](double v) { m_progressFade->setOpacity(v); });
        m_intro->hide();
        return;
    }

    auto* dot = static_cast<StateDot*>(m_dot);
    switch (kind) {
    case AccountStatus::Kind::Connected:
        m_indicator = Indicator::Glowing;
        dot->color = green();
        dot->glow = true;
        break;
    case AccountStatus::Kind::Invalid:
        m_indicator = Indicator::Ember;
        dot->color = Palette::uiEmber();
        dot->glow = false;
        break;
    case AccountStatus::Kind::NotConnected:
        m_indicator = Indicator::Gray;
        dot->color = Palette::uiMidGray();
        dot->glow = false;
        break;
    // The plain dot is hidden during a check, so its colour and glow are left as they were.
    case AccountStatus::Kind::Verifying:
        m_indicator = Indicator::Pulsing;
        break;
    }
    dot->setVisible(!verifying);
    dot->update();
    m_pulsingDot->setVisible(verifying);

    m_title->setText(statusTitle(status));
    const QString detail = statusDetail(status, QDateTime::currentDateTimeUtc());
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    // The text is set in every state, so the badge has its right size by the time it is shown.
    static_cast<TierBadge*>(m_badge)->setText(m_store.tierName());
    m_badge->setVisible(connected);

    // Hidden during a check as well, so the button cannot start a second one on top of the first.
    m_verify->setVisible(connected);
    m_signOut->setVisible(connected);
    m_login->setVisible(kind == AccountStatus::Kind::Invalid || notConnected);

    // The row stays in view during a check but is disabled, which also disables the field and the
    // button in it.
    m_tokenRow->setVisible(!connected);
    m_tokenRow->setEnabled(!verifying);
    // The row's opacity goes to 0.6 during a check, which the overlay draws as an amount of 0.4.
    animate(m_tokenRowMotion, m_tokenRowOpacity, verifying ? 0.6 : 1.0, animated, [this](double v) {
        m_tokenRowOpacity = v;
        static_cast<DimOverlay*>(m_tokenRowDim)->amount = 1.0 - v;
        m_tokenRowDim->update();
    });

    // When a check ends the bar stops first and then fades, so it stands still while it
    // disappears.
    m_progress->setRunning(verifying);
    animate(m_progressMotion, m_progressFade->opacity(), verifying ? 1.0 : 0.0, animated,
        [this](double v) { m_progressFade->setOpacity(v); });

    if (notConnected) {
        // isHidden() tells whether the text itself was hidden, even when the whole card is off
        // screen; isVisible() would be false in both cases. A hidden text fades in from 0, while
        // one caught fading out at 0.4 rises again from 0.4.
        const bool appearing = m_intro->isHidden();
        m_intro->show();
        const auto set = [this](double v) { m_introFade->setOpacity(v); };
        animate(m_introMotion, appearing ? 0.0 : m_introFade->opacity(), 1, animated, set);
    } else if (!m_intro->isHidden()) {
        // The text keeps its place until the fade is over and is hidden only then. The callback
        // runs later than this refresh, so it asks the store for the status again: an account that
        // is not connected by then still needs the text.
        animate(
            m_introMotion, m_introFade->opacity(), 0, animated, [this](double v) { m_introFade->setOpacity(v); },
            [this] {
                if (m_store.status().kind() != AccountStatus::Kind::NotConnected)
                    m_intro->hide();
            });
    }
}
