/*
 * Runs one AI request and shows it as a dialog with a loading, an error and a result page. The
 * constructor builds all the widgets once, and the first show event starts the session. From then
 * on the session's changed signal drives `refresh`, which alone decides from the phase what is
 * visible. Buttons don't switch pages themselves: they call the session and let its signal do
 * that. A successful `apply` closes the dialog, while a failed one leaves it open with a message.
 */
#include "ai/ui/AIResultSheet.h"

#include "ai/ui/AIMarkdownView.h"
#include "ai/ui/AIThinkingOrb.h"
#include "app/LuxurySoundSynth.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/Kit.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "interface/main_window/FeedbackPillButton.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(const QString& text, int pixelSize, QFont::Weight weight, const DynamicColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Template titles and error texts pass through here; plain text keeps any markup in them from
    // being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Kit::font(pixelSize, weight));
    Kit::setPaletteColor(label, QPalette::WindowText, color);
    return label;
}

class Hairline : public QWidget {
public:
    explicit Hairline(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is resolved at paint time, so a repaint is enough to follow an appearance
        // change.
        QPainter p(this);
        p.fillRect(rect(), Palette::uiHairline().resolved());
    }
};

// A text in a rounded pill with a 1 px border of the same shape.
class Pill : public QWidget {
public:
    // Colours are held by pointer and resolved on each paint, so they must outlive the pill. Pass
    // the palette's own objects, never a temporary.
    struct Look {
        const DynamicColor* text;
        const DynamicColor* fill;
        const DynamicColor* border;
        int pixelSize;
        QFont::Weight weight;
        qreal letterSpacing;
        int vertical;
        int horizontal;
        qreal radius;
    };

    Pill(const QString& text, const Look& look, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
        , m_look(look)
    {
        QFont f = Kit::font(look.pixelSize, look.weight);
        // Set before setFont so that `sizeHint` measures the spacing too: at 0.6 px, the 19
        // characters of the header pill add 11.4 px.
        f.setLetterSpacing(QFont::AbsoluteSpacing, look.letterSpacing);
        setFont(f);
        // The layout may neither stretch nor squeeze the pill, so `sizeHint` is its real size. A
        // text 60 px wide with 8 px at each side gives 76.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        return QSize(fm.horizontalAdvance(m_text) + 2 * m_look.horizontal, fm.height() + 2 * m_look.vertical);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
        p.fillPath(shape, m_look.fill->resolved());
        p.setPen(QPen(m_look.border->resolved(), 1.0));
        p.drawPath(shape);
        p.setFont(font());
        p.setPen(m_look.text->resolved());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    Look m_look;
};

// The round close button: "xmark" on the sidebar colour in a hairline ring, 28 × 28.
class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        // The button can be reached with Tab, but a click doesn't move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setToolTip(QCoreApplication::translate("Brimvel", "Закрыть"));
        TactileButtonStyle::apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen, so the ring's outer edge meets the widget's 28 px bounds.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(Palette::uiSidebar().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
        p.drawEllipse(r);
        Kit::drawSymbol(p, QRectF(rect()), QStringLiteral("xmark"), 11, Palette::uiMidGray().resolved());
    }
};

// A button that is only its text (12 px medium, ink).
class PlainTextButton : public QAbstractButton {
public:
    PlainTextButton(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setFont(Kit::font(12, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // The 2 px leave one spare pixel at each side of the centred text.
        return QSize(fm.horizontalAdvance(text()) + 2, fm.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        // With no background to change, the press shows as ink at 0.6 opacity.
        p.setPen(isDown() ? Palette::uiInk().resolved(0.6) : Palette::uiInk().resolved());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// The cache bar's rounded background.
class CacheBar : public QWidget {
public:
    explicit CacheBar(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(shape, Palette::uiSidebar().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
        p.drawPath(shape);
    }
};

class CopyButton : public FeedbackPillButton {
public:
    explicit CopyButton(QWidget* parent)
        : FeedbackPillButton(parent)
    {
        // Gives the button its resting icon and caption at once; without this it would have
        // neither until the first copy.
        setCopiedLook(false);
    }
    void setCopiedLook(bool copied)
    {
        setLook(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
            copied ? QCoreApplication::translate("Brimvel", "Готово!")
                   : QCoreApplication::translate("Brimvel", "Копировать"),
            copied);
    }
};

} // namespace

// The order matters: the build helpers read the request from `m_session`, and `refresh` touches
// widgets from all of them, so it comes last. Nothing is generated here; that waits for the first
// show.
AIResultSheet::AIResultSheet(const AIActionRequest& request, const Services& services,
    std::function<void(const QUuid&)> onOpenNewNote, QWidget* parent)
    : QDialog(parent)
    , m_session(request, services.session)
    , m_services(services)
    , m_onOpenNewNote(std::move(onOpenNewNote))
{
    Kit::ensureRepaintOnAppearanceChange();
    setWindowModality(Qt::WindowModal);
    // The title serves as its own translation key. A title with no entry in the catalogue, such as
    // one the user typed, comes back unchanged.
    setWindowTitle(QCoreApplication::translate("Brimvel", request.promptTemplate.title.toUtf8().constData()));
    const bool selection = request.scope.isSelection();
    // A selection shows two columns side by side. At 760 px, less 48 of margins and 12 between the
    // columns, each gets 350; the single view has 512 of 560.
    setMinimumSize(selection ? QSize(760, 480) : QSize(560, 400));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    buildHeader(column);
    column->addWidget(new Hairline(this));

    m_cacheBar = new CacheBar(this);
    auto* bar = new QHBoxLayout(m_cacheBar);
    bar->setContentsMargins(10, 6, 10, 6);
    bar->setSpacing(8);
    bar->addWidget(new SymbolView(QStringLiteral("clock.arrow.circlepath"), 11, Palette::uiMidGray(), m_cacheBar));
    bar->addWidget(makeLabel(
        QCoreApplication::translate("Brimvel", "Взято из кэша"), 12, QFont::Normal, Palette::uiMidGray(), m_cacheBar));
    bar->addStretch(1);
    m_regenerate = new PlainTextButton(QCoreApplication::translate("Brimvel", "Перегенерировать"), m_cacheBar);
    // Calls generate(), whereas the first show and the retry button call run().
    connect(m_regenerate, &QAbstractButton::clicked, this, [this] { m_session.generate(); });
    bar->addWidget(m_regenerate);
    column->addWidget(m_cacheBar);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildLoadingPage());
    m_pages->addWidget(buildErrorPage());
    m_pages->addWidget(buildDonePage());
    // The pages have the only stretch in the column, so extra height goes to the text and not to
    // the bars around it.
    column->addWidget(m_pages, 1);

    buildFooter(column);

    connect(&m_session, &AIResultSession::changed, this, &AIResultSheet::refresh);
    // Brings the widgets in line with the session's starting phase, for which no signal has
    // arrived.
    refresh();
}

void AIResultSheet::buildHeader(QVBoxLayout* column)
{
    const AIActionRequest& request = m_session.request();
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new SymbolView(request.promptTemplate.icon, 13, Palette::uiInk(), this));
    row->addWidget(makeLabel(QCoreApplication::translate("Brimvel", request.promptTemplate.title.toUtf8().constData()),
        15, QFont::Bold, Palette::uiInk(), this));
    if (request.scope.isSelection()) {
        row->addWidget(new Pill(QCoreApplication::translate("Brimvel", "ВЫДЕЛЕННЫЙ ФРАГМЕНТ"),
            Pill::Look { &Palette::uiMidGray(), &Palette::uiCanvas(), &Palette::uiHairline(), 10, QFont::DemiBold, 0.6,
                4, 8, 10 },
            this));
    }
    // Pushes the close button to the right edge, with or without the selection pill.
    row->addStretch(1);
    m_closeButton = new CloseButton(this);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(m_closeButton);
    column->addLayout(row);
}

// Only the caption is made here. `refresh` inserts the orb above it at index 0, which is why the
// column is kept in a member. The equal stretches above and below centre the pair vertically.
QWidget* AIResultSheet::buildLoadingPage()
{
    m_loadingPage = new QWidget(this);
    auto* outer = new QVBoxLayout(m_loadingPage);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    m_loadingColumn = new QVBoxLayout;
    // The orb's widget is larger than the orb by its overflow; the spacing under it is 16 from the orb.
    m_loadingColumn->setSpacing(16 - AIThinkingOrb::kOverflow);
    m_loadingColumn->setContentsMargins(0, 0, 0, 0);
    auto* caption = makeLabel(
        QCoreApplication::translate("Brimvel", "Генерация…"), 12, QFont::Normal, Palette::uiMidGray(), m_loadingPage);
    caption->setAlignment(Qt::AlignHCenter);
    m_loadingColumn->addWidget(caption, 0, Qt::AlignHCenter);
    outer->addLayout(m_loadingColumn);
    outer->addStretch(1);
    return m_loadingPage;
}

QWidget* AIResultSheet::buildErrorPage()
{
    m_errorPage = new QWidget(this);
    auto* outer = new QVBoxLayout(m_errorPage);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(14);
    outer->addStretch(1);
    outer->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 24, Palette::uiEmber(), m_errorPage), 0,
        Qt::AlignHCenter);
    // Empty until `refresh` fills in the session's error. It is added without a layout alignment
    // so that it takes the full width and long messages can wrap.
    m_errorLabel = makeLabel(QString(), 13, QFont::Medium, Palette::uiInk(), m_errorPage);
    m_errorLabel->setAlignment(Qt::AlignHCenter);
    m_errorLabel->setWordWrap(true);
    outer->addWidget(m_errorLabel);
    m_retry = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Повторить"), m_errorPage);
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_session.run(); });
    outer->addWidget(m_retry, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return m_errorPage;
}

// For a whole note the page holds just the answer. For a selection it shows the original on the
// left and the answer on the right, and `m_sourceView` is created only in this case.
QWidget* AIResultSheet::buildDonePage()
{
    m_donePage = new QWidget(this);
    const AIActionRequest& request = m_session.request();
    // Made without a parent; adding it to a layout below gives it `m_donePage` as its parent.
    m_resultView = new AIMarkdownView(m_services.openUrl);
    if (!request.scope.isSelection()) {
        auto* single = new QVBoxLayout(m_donePage);
        single->setContentsMargins(0, 0, 0, 0);
        single->addWidget(m_resultView);
        return m_donePage;
    }
    auto* split = new QHBoxLayout(m_donePage);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(12);
    m_sourceView = new AIMarkdownView(m_services.openUrl);
    // Set once, as the request stays the same while the dialog lives. The answer's view is filled
    // by `refresh`, because regenerating can change it.
    m_sourceView->setMarkdown(request.noteText);
    const auto addColumn = [&](const QString& title, bool accented, AIMarkdownView* view) {
        auto* col = new QVBoxLayout;
        col->setSpacing(8);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(6);
        // The answer's pill is filled with ink so that it stands out from the outlined one over
        // the original.
        const Pill::Look look = accented
            ? Pill::Look { &Palette::uiOnInk(), &Palette::uiInk(), &Palette::uiInk(), 11, QFont::Bold, 0.7, 3, 8, 8 }
            : Pill::Look { &Palette::uiInk(), &Palette::uiCanvas(), &Palette::uiHairline(), 11, QFont::Bold, 0.7, 3, 8,
                  8 };
        titleRow->addWidget(new Pill(title, look, m_donePage));
        titleRow->addStretch(1);
        col->addLayout(titleRow);
        col->addWidget(view, 1);
        // Equal stretch keeps both columns the same width, whatever the length of their texts.
        split->addLayout(col, 1);
    };
    addColumn(QCoreApplication::translate("Brimvel", "Было"), false, m_sourceView);
    addColumn(QCoreApplication::translate("Brimvel", "Стало"), true, m_resultView);
    return m_donePage;
}

void AIResultSheet::buildFooter(QVBoxLayout* column)
{
    m_footerDivider = new Hairline(this);
    column->addWidget(m_footerDivider);
    // Sits above the buttons and stays hidden until `refresh` or `apply` has a message to show.
    m_applyError = makeLabel(QString(), 12, QFont::Medium, Palette::uiEmber(), this);
    m_applyError->setWordWrap(true);
    column->addWidget(m_applyError);
    m_footer = new QWidget(this);
    auto* row = new QHBoxLayout(m_footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    bool first = true;
    // The actions are read once, so the set of buttons is fixed for the dialog's lifetime. The
    // first in the list becomes the primary button, which makes the session's order matter.
    for (const AIResultSession::Action action : m_session.actions()) {
        // The two button classes are different pointer types; casting one arm to the base gives
        // the conditional a common type.
        QAbstractButton* button = first
            ? static_cast<QAbstractButton*>(new UIPrimaryButton(actionTitle(action), m_footer))
            : new UIOutlineButton(actionTitle(action), m_footer);
        first = false;
        // The action is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, action] { apply(action); });
        row->addWidget(button);
        m_applyButtons.insert(action, button);
    }
    row->addStretch(1);
    auto* copy = new CopyButton(m_footer);
    connect(copy, &QAbstractButton::clicked, this, &AIResultSheet::copy);
    m_copyButton = copy;
    row->addWidget(copy);
    column->addWidget(m_footer);
}

// Lets a caller open the sheet knowing only QDialog. The services are copied into the returned
// function, which may therefore outlive the argument. The dialog it makes is not shown yet, and so
// hasn't started its request.
std::function<QDialog*(const AIActionRequest&, std::function<void(const QUuid&)>, QWidget*)> AIResultSheet::factory(
    const Services& services)
{
    return [services](const AIActionRequest& request, std::function<void(const QUuid&)> openNewNote, QWidget* parent) {
        return new AIResultSheet(request, services, std::move(openNewNote), parent);
    };
}

QString AIResultSheet::actionTitle(AIResultSession::Action action)
{
    // Without a default branch the compiler can warn when a new action has no title; the return
    // after the switch covers values outside the enum.
    switch (action) {
    case AIResultSession::Action::ReplaceSelection:
        return QCoreApplication::translate("Brimvel", "Заменить выделение");
    case AIResultSession::Action::InsertBelow:
        return QCoreApplication::translate("Brimvel", "Вставить ниже");
    case AIResultSession::Action::ReplaceNote:
        return QCoreApplication::translate("Brimvel", "Заменить");
    case AIResultSession::Action::NewNote:
        return QCoreApplication::translate("Brimvel", "Новая заметка");
    }
    return {};
}

QString AIResultSheet::errorMessage(const AIError& error)
{
    // This kind gets a text that tells the user where in the settings to add a key; other kinds
    // use the error's own description.
    if (error.kind() == AIError::Kind::NotConfigured)
        return QCoreApplication::translate(
            "Brimvel", "ИИ-провайдер не настроен. Добавьте ключ в Настройках → ИИ-провайдер.");
    return error.errorDescription();
}

QWidget* AIResultSheet::currentContent() const
{
    return m_pages->currentWidget();
}

void AIResultSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again. The flag limits the automatic start
    // to the first, and is set before run() so that an event arriving during the call can't start
    // a second one.
    if (m_ran)
        return;
    m_ran = true;
    m_session.run();
}

// Can be called at any time and as often as the session signals, because it sets the visibility of
// each part from the current phase instead of relying on what was shown before. Only the orb
// depends on the previous phase.
void AIResultSheet::refresh()
{
    using Phase = AIResultSession::Phase;
    const Phase phase = m_session.phase();
    // Entering the loading phase brings a new orb, whose ring starts its cycle afresh.
    if (phase == Phase::Loading && (m_shownPhase != Phase::Loading || !m_orb)) {
        // Repeated signals within the loading phase keep the existing orb, so its ring doesn't
        // jump. The check for a missing orb covers the first call, when the remembered phase may
        // already be Loading. Deleting a null pointer does nothing.
        delete m_orb;
        m_orb = new AIThinkingOrb(m_session.request().promptTemplate.icon, m_loadingPage);
        m_loadingColumn->insertWidget(0, m_orb, 0, Qt::AlignHCenter);
    } else if (phase != Phase::Loading && m_orb) {
        delete m_orb;
        // The pointer must be cleared, or the next loading phase would delete the same orb again.
        m_orb = nullptr;
    }
    // Stored after the comparison above, which needs the phase of the previous call.
    m_shownPhase = phase;

    m_cacheBar->setVisible(phase == Phase::Done && m_session.fromCache());
    const bool done = phase == Phase::Done;
    m_footerDivider->setVisible(done);
    m_footer->setVisible(done);
    // Drops the message of an earlier failed `apply`; the Done branch below puts one back if the
    // new answer can't be used.
    m_applyError->clear();
    m_applyError->setVisible(false);
    switch (phase) {
    case Phase::Loading:
        m_pages->setCurrentWidget(m_loadingPage);
        break;
    case Phase::Error:
        // An error phase without error details still gets a general message, so the page is never
        // blank.
        m_errorLabel->setText(
            m_session.error() ? errorMessage(*m_session.error()) : QCoreApplication::translate("Brimvel", "Ошибка"));
        m_pages->setCurrentWidget(m_errorPage);
        break;
    case Phase::Done:
        m_resultView->setMarkdown(m_session.resultText());
        m_pages->setCurrentWidget(m_donePage);
        // If the answer can't be applied, all the action buttons are disabled together, the one
        // for a new note included, and the message below says why. The copy button isn't in this
        // map and stays enabled.
        for (QAbstractButton* button : std::as_const(m_applyButtons))
            button->setEnabled(m_session.canApply());
        if (!m_session.canApply()) {
            m_applyError->setText(
                QCoreApplication::translate("Brimvel", "Модель вернула пустой ответ: вставлять в заметку нечего."));
            m_applyError->setVisible(true);
        }
        break;
    }
}

// A synthesiser passed in with the services takes precedence over the shared one.
LuxurySoundSynth& AIResultSheet::sounds() const
{
    return m_services.sounds ? *m_services.sounds : LuxurySoundSynth::shared();
}

// Each failure shows its reason and returns before accept(), so the answer stays on screen and can
// still be copied or applied another way. The message is set after the session's apply() has
// returned; a `refresh` triggered during that call would otherwise clear it.
void AIResultSheet::apply(AIResultSession::Action action)
{
    const AIResultSession::ApplyOutcome outcome = m_session.apply(action);
    switch (outcome.failure) {
    case AIResultSession::ApplyFailure::None:
        break;
    case AIResultSession::ApplyFailure::EmptyAnswer:
        m_applyError->setText(
            QCoreApplication::translate("Brimvel", "Модель вернула пустой ответ: вставлять в заметку нечего."));
        m_applyError->setVisible(true);
        return;
    case AIResultSession::ApplyFailure::SelectionChanged:
        m_applyError->setText(QCoreApplication::translate("Brimvel",
            "Текст заметки изменился: выделенного фрагмента больше нет на прежнем месте. Выделите его заново."));
        m_applyError->setVisible(true);
        return;
    case AIResultSession::ApplyFailure::NoteGone:
        m_applyError->setText(QCoreApplication::translate(
            "Brimvel", "Заметка удалена: ответ некуда вставить. Скопируйте его или сохраните новой заметкой."));
        m_applyError->setVisible(true);
        return;
    }
    if (m_services.session.engine->soundEnabled())
        sounds().playExclusive(LuxurySoundSynth::Sound::Success);
    // The dialog is closed before the new note opens, so the note doesn't appear behind a modal
    // window. Members are still used after this call: a slot on accepted or finished may call
    // deleteLater, but must not delete the dialog directly.
    accept();
    // The new note's id is used for this action alone, and a caller that passed no callback simply
    // gets the note created.
    if (action == AIResultSession::Action::NewNote && m_onOpenNewNote)
        m_onOpenNewNote(outcome.newNoteID);
}

void AIResultSheet::copy()
{
    auto* mime = new QMimeData;
    // This is the answer's Markdown source, not the formatted text from the view.
    mime->setText(m_session.resultText());
    // The clipboard takes ownership of the data, so it isn't deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    if (m_services.session.engine->soundEnabled())
        sounds().playExclusive(LuxurySoundSynth::Sound::Copy);
    // With copies at 0 and 1.5 seconds, the first reset restores the caption at 2.0, half a second
    // after the second copy, and the reset at 3.5 changes nothing more. The dialog is the timer's
    // context, so a reset still pending when it is destroyed never runs.
    setCopied(true);
    // Every copy schedules its own reset; an earlier one is not cancelled.
    QTimer::singleShot(2000, this, [this] { setCopied(false); });
}

void AIResultSheet::setCopied(bool copied)
{
    m_copied = copied;
    // The cast relies on `buildFooter` having stored a CopyButton here. The member has a base type
    // because CopyButton is local to this source file.
    static_cast<CopyButton*>(m_copyButton)->setCopiedLook(copied);
}

void AIResultSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Covers the whole dialog; the bars, pills and text panels paint their own shapes on top.
    p.fillRect(rect(), Palette::uiPaper().resolved());
}
