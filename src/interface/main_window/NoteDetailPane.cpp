/*
 * Builds the pane for the selected note and keeps it in step with MainWindowState. The buttons and
 * menu rows only call into the state or the engine; their change signals lead back to refresh(),
 * which fills the header, pills, menus and transcript from the state as it then stands. The sheets
 * and the delete alert work the same way: a value in the state opens or closes them, and finishing
 * one resets that value. The small widgets at the top paint themselves, so the numbers in each
 * sizeHint() must agree with those in its paintEvent().
 */
#include "interface/main_window/NoteDetailPane.h"

#include "ai/PromptStore.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"
#include "interface/kit/Kit.h"
#include "interface/kit/UICard.h"
#include "interface/kit/UIDestructiveButton.h"
#include "interface/kit/UIDropdownMenu.h"
#include "interface/main_window/CopyFeedbackButton.h"
#include "interface/main_window/EditToggleButton.h"
#include "interface/main_window/EditableTextView.h"
#include "interface/main_window/MetadataPill.h"
#include "interface/main_window/NativeTextView.h"
#include "interface/main_window/SyncedPlayerView.h"
#include "interface/main_window/TranscriptSearchBar.h"
#include "interface/main_window/model/DateFormattingHelper.h"
#include "interface/main_window/model/MainWindowState.h"
#include "interface/main_window/model/NoteFacts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The context "Brimvel" has to match the one given to QT_TRANSLATE_NOOP, or the lookup misses. The
// key is the source text itself, and Qt returns it unchanged when there is no translation.
QString translated(const char* key)
{
    return QCoreApplication::translate("Brimvel", key);
}

// The system colours of the metadata row, light and dark.
const DynamicColor kBlue(QColor(0, 122, 255), QColor(10, 132, 255));
const DynamicColor kOrange(QColor(255, 149, 0), QColor(255, 159, 10));
const DynamicColor kPurple(QColor(175, 82, 222), QColor(191, 90, 242));

// The note's date in bold with its time in a small badge beside it, on the date's baseline.
class DateGroup : public QWidget {
public:
    DateGroup()
    {
        Kit::ensureRepaintOnAppearanceChange();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setTexts(const QString& date, const QString& time)
    {
        // refresh() sets the texts on every state change, so equal texts return early and cost no
        // new layout or repaint.
        if (date == m_date && time == m_time)
            return;
        m_date = date;
        m_time = time;
        updateGeometry();
        update();
    }
    QString date() const { return m_date; }
    QString time() const { return m_time; }

    QSize sizeHint() const override
    {
        const QFontMetrics date(dateFont());
        int w = date.horizontalAdvance(m_date);
        // Without a time there is no badge, and its 6 px gap is not counted either; paintEvent()
        // makes the same distinction.
        if (!m_time.isEmpty())
            w += 6 + badgeSize().width();
        return QSize(w, std::max(date.height(), badgeSize().height()));
    }
    // The width may shrink to nothing because paintEvent() elides the date; the height does not
    // give.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics dm(dateFont());
        // Centres the date's line and takes its baseline, which the time shares although its font
        // is smaller. In a height of 24 with a line of 20 and an ascent of 16, the baseline is 2 +
        // 16 = 18.
        const int baseline = (height() - dm.height()) / 2 + dm.ascent();
        const int badgeWidth = m_time.isEmpty() ? 0 : 6 + badgeSize().width();
        // The time stays whole; a date too long for the room ends in "…".
        const QString date = dm.elidedText(m_date, Qt::ElideRight, std::max(0, width() - badgeWidth));
        p.setFont(dateFont());
        p.setPen(Palette::uiInk().resolved());
        p.drawText(0, baseline, date);
        if (m_time.isEmpty())
            return;
        const QFontMetrics tm(timeFont());
        const QSize badge = badgeSize();
        // The badge follows the date as drawn, after eliding, not its full width. Its top lies 2
        // px above the time's ascent, which is half of the 4 px that badgeSize() adds to the
        // height.
        const QRectF box(dm.horizontalAdvance(date) + 6, baseline - tm.ascent() - 2, badge.width(), badge.height());
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        p.fillPath(shape, Palette::uiCanvas().resolved());
        p.setFont(timeFont());
        p.setPen(Palette::uiMidGray().resolved());
        p.drawText(QPointF(box.left() + 6, baseline), m_time);
    }

private:
    static QFont dateFont() { return Kit::font(16, QFont::Bold); }
    static QFont timeFont() { return Kit::font(11, QFont::Medium); }
    QSize badgeSize() const
    {
        const QFontMetrics tm(timeFont());
        // 6 px of padding left and right, 2 px above and below the time.
        return QSize(tm.horizontalAdvance(m_time) + 12, tm.height() + 4);
    }

    QString m_date;
    QString m_time;
};

// The trigger of the AI and export menus: symbol, title and a small chevron in a paper pill.
class MenuTrigger : public QWidget {
public:
    // Only the pointer to the title key is kept, so it must outlive the widget, as a string
    // literal does. title() translates it on each call, both for measuring and for painting.
    MenuTrigger(const QString& symbol, const char* titleKey)
        : m_symbol(symbol)
        , m_titleKey(titleKey)
    {
        Kit::ensureRepaintOnAppearanceChange();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString title() const { return translated(m_titleKey); }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(Kit::font(13, QFont::Medium));
        // From left to right: 14 inset, 11 symbol, 4 gap, the title, 4 gap, 8 chevron, 14 inset. A
        // title 50 px wide makes 105. The height leaves 8 px above and below the taller of text
        // and symbol.
        return QSize(14 + 11 + 4 + fm.horizontalAdvance(title()) + 4 + 8 + 14, std::max(fm.height(), 11) + 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path, so the path is moved in by half a pixel; on the
        // widget's very edge, the outer half of the border would be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        // The radius is 18 but at most half the height, which gives round ends: a widget 32 px
        // high has a path of 31 and a radius of 15.5.
        shape.addRoundedRect(r, std::min(18.0, r.height() / 2), std::min(18.0, r.height() / 2));
        p.fillPath(shape, Palette::uiPaper().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1));
        p.drawPath(shape);
        const QColor ink = Palette::uiInk().resolved();
        qreal x = 14;
        Kit::drawSymbol(p, QRectF(x, (height() - 11) / 2.0, 11, 11), m_symbol, 11, ink);
        x += 11 + 4;
        const QFont f = Kit::font(13, QFont::Medium);
        p.setFont(f);
        p.setPen(ink);
        const int w = QFontMetrics(f).horizontalAdvance(title());
        p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, title());
        x += w + 4;
        Kit::drawSymbol(p, QRectF(x, (height() - 8) / 2.0, 8, 8), QStringLiteral("chevron.down"), 8,
            Palette::uiMidGray().resolved());
    }

private:
    QString m_symbol;
    const char* m_titleKey;
};

// "Слушать голос" / "Пауза": plays the audio of a note without word timings.
class AudioButton : public QAbstractButton {
public:
    AudioButton()
    {
        Kit::ensureRepaintOnAppearanceChange();
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Gives the button its first label; m_playing already starts as false, but text() would
        // still be empty.
        setPlaying(false);
    }
    // The label lives in QAbstractButton's text and the symbol is derived from m_playing, so both
    // change here together. The two labels differ in width, and the size is fixed by sizeHint(),
    // hence the geometry update.
    void setPlaying(bool playing)
    {
        m_playing = playing;
        setText(playing ? translated(QT_TRANSLATE_NOOP("Brimvel", "Пауза"))
                        : translated(QT_TRANSLATE_NOOP("Brimvel", "Слушать голос")));
        updateGeometry();
        update();
    }
    QString symbol() const { return m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"); }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(Kit::font(10, QFont::Bold));
        return QSize(8 + 9 + 4 + fm.horizontalAdvance(text()) + 8, fm.height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        // QAbstractButton repaints when it is pressed and released, so reading isDown() here is
        // enough to show the stronger tint while the button is held.
        p.fillPath(shape, kBlue.resolved(isDown() ? 0.2 : 0.12));
        const QColor fg = kBlue.resolved();
        Kit::drawSymbol(p, QRectF(8, (height() - 9) / 2.0, 9, 9), symbol(), 9, fg);
        p.setFont(Kit::font(10, QFont::Bold));
        p.setPen(fg);
        p.drawText(QRectF(8 + 9 + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_playing = false;
};

// "Поиск ⌘F": opens the find bar.
class FindButton : public QAbstractButton {
public:
    FindButton()
    {
        Kit::ensureRepaintOnAppearanceChange();
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setText(translated(QT_TRANSLATE_NOOP("Brimvel", "Поиск")));
        setToolTip(translated(QT_TRANSLATE_NOOP("Brimvel", "Поиск по стенограмме (⌘F)")));
    }
    QString keyCap() const { return translated(QT_TRANSLATE_NOOP("Brimvel", "⌘F")); }
    QSize sizeHint() const override
    {
        const QFontMetrics text(Kit::font(10, QFont::Medium));
        const QFontMetrics cap(Kit::font(9, QFont::DemiBold));
        // 9 symbol, 5 gap, text, 5 gap, key cap with 10 of padding, and 1 for the cap's border.
        // With a text of 40 and a cap text of 20 the width is 90.
        return QSize(9 + 5 + text.horizontalAdvance(this->text()) + 5 + cap.horizontalAdvance(keyCap()) + 10 + 1,
            std::max(text.height(), cap.height() + 2) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor gray = Palette::uiMidGray().resolved();
        Kit::drawSymbol(p, QRectF(0, (height() - 9) / 2.0, 9, 9), QStringLiteral("magnifyingglass"), 9, gray);
        const QFont tf = Kit::font(10, QFont::Medium);
        const int tw = QFontMetrics(tf).horizontalAdvance(text());
        p.setFont(tf);
        p.setPen(gray);
        p.drawText(QRectF(14, 0, tw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        const QFont cf = Kit::font(9, QFont::DemiBold);
        const QFontMetrics cm(cf);
        // Starts half a pixel in, so that the hairline has room on both sides: with a text of 40
        // and a cap text of 20 the cap runs from 59.5 to 89.5 in a width of 90.
        const QRectF cap(14 + tw + 5 + 0.5, (height() - cm.height() - 2) / 2.0, cm.horizontalAdvance(keyCap()) + 10,
            cm.height() + 2);
        QPainterPath shape;
        shape.addRoundedRect(cap, 4, 4);
        p.fillPath(shape, Palette::uiCanvas().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 0.5));
        p.drawPath(shape);
        p.setFont(cf);
        p.setPen(gray);
        p.drawText(cap, Qt::AlignCenter, keyCap());
    }
};

class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::uiHairline().resolved()); }
};

} // namespace

// The header: the date group and the action row side by side, or, when they do not fit, the date above
// the actions, which keep to the trailing edge. The actions are never squeezed.
class NoteHeader : public QWidget {
public:
    // Takes both widgets as children, which also makes it their owner. There is no layout inside;
    // relayout() places them by hand.
    NoteHeader(DateGroup* date, QWidget* actions)
        : m_date(date)
        , m_actions(actions)
    {
        date->setParent(this);
        actions->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    DateGroup* date() const { return m_date; }
    bool stacked() const { return stackedAt(width()); }
    // Compares the full, unelided date with the room. With a date of 200 and actions of 400, 612
    // px still fit side by side and 611 px stack.
    bool stackedAt(int width) const { return m_date->sizeHint().width() + 12 + m_actions->sizeHint().width() > width; }
    // Makes the surrounding column ask heightForWidth(), so the row grows when the header stacks
    // and shrinks again when it does not.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int d = m_date->sizeHint().height();
        const int a = m_actions->sizeHint().height();
        // With a date 24 px high and actions 32 px high this gives 32 side by side, and 24 + 10 +
        // 32 = 66 stacked.
        return stackedAt(width) ? d + 10 + a : std::max(d, a);
    }
    QSize sizeHint() const override
    {
        const int w = m_date->sizeHint().width() + 12 + m_actions->sizeHint().width();
        return QSize(w, heightForWidth(w));
    }
    QSize minimumSizeHint() const override
    {
        // The narrowest header is as wide as its actions. At that width the date cannot fit beside
        // them, so the height is the stacked one.
        return QSize(m_actions->sizeHint().width(), heightForWidth(m_actions->sizeHint().width()));
    }
    // Runs on a resize and at the end of refresh(), because a new date or a hidden button changes
    // the size hints without resizing the header.
    void relayout()
    {
        const QSize a = m_actions->sizeHint();
        const int d = m_date->sizeHint().height();
        if (stacked()) {
            m_date->setGeometry(0, 0, width(), d);
            m_actions->setGeometry(width() - a.width(), d + 10, a.width(), a.height());
        } else {
            const int h = std::max(d, a.height());
            // Side by side, the date gets at least its full width, since stacked() has just ruled
            // out less; a date is therefore elided only when stacked. The lower of the two widgets
            // is centred in the height of the other.
            m_date->setGeometry(0, (h - d) / 2, width() - a.width() - 12, d);
            m_actions->setGeometry(width() - a.width(), (h - a.height()) / 2, a.width(), a.height());
        }
        // The new hints may call for another height. This does not go round in circles: a layout
        // that assigns the same size sends no further resize event.
        updateGeometry();
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    DateGroup* m_date;
    QWidget* m_actions;
};

NoteDetailPane::NoteDetailPane(MainWindowState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    Kit::ensureRepaintOnAppearanceChange();
    AudioCapture& engine = state.engine();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    auto* card = new UICard;
    outer->addWidget(card);
    QVBoxLayout* column = card->contentLayout();
    column->setSpacing(16);

    // Header: date and actions.
    auto* actions = new QWidget;
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    // Starts with an empty text; refresh() hands over the selected note's text.
    m_copy = new CopyFeedbackButton(engine, QString());
    m_edit = new EditToggleButton(false);
    // QT_TRANSLATE_NOOP only marks the key for the translation tools and passes it on untouched;
    // MenuTrigger does the translating.
    m_aiMenu = new UIDropdownMenu(new MenuTrigger(QStringLiteral("sparkles"), QT_TRANSLATE_NOOP("Brimvel", "ИИ")));
    m_aiMenu->setMinWidth(220);
    m_exportMenu = new UIDropdownMenu(
        new MenuTrigger(QStringLiteral("square.and.arrow.up"), QT_TRANSLATE_NOOP("Brimvel", "Экспорт")));
    m_exportMenu->setMinWidth(220);
    m_delete = new UIDestructiveButton(translated(QT_TRANSLATE_NOOP("Brimvel", "Удалить")));
    for (QWidget* w : std::initializer_list<QWidget*> { m_copy, m_edit, m_aiMenu, m_exportMenu, m_delete })
        actionRow->addWidget(w, 0, Qt::AlignVCenter);
    m_header = new NoteHeader(new DateGroup, actions);
    column->addWidget(m_header);

    // Metadata row.
    m_metaRow = new QWidget;
    auto* meta = new QHBoxLayout(m_metaRow);
    meta->setContentsMargins(0, 0, 0, 0);
    meta->setSpacing(8);
    // The order matters: refresh() fills the pills by index with the duration, the speed, the
    // character count and the reading time.
    m_pills = { new MetadataPill(QStringLiteral("waveform"), QString(), kBlue),
        new MetadataPill(QStringLiteral("bolt.fill"), QString(), kOrange),
        new MetadataPill(QStringLiteral("text.alignleft"), QString(), Palette::uiSuccess()),
        new MetadataPill(QStringLiteral("book.fill"), QString(), kPurple) };
    for (MetadataPill* pill : m_pills)
        meta->addWidget(pill, 0, Qt::AlignVCenter);
    m_audio = new AudioButton;
    meta->addWidget(m_audio, 0, Qt::AlignVCenter);
    // The stretch takes up the free width and so pushes the find button to the trailing edge.
    meta->addStretch(1);
    meta->addSpacing(8);
    m_find = new FindButton;
    meta->addWidget(m_find, 0, Qt::AlignVCenter);
    column->addWidget(m_metaRow);

    // The divider, 4 px clear above and below (within the column's spacing).
    auto* divider = new QWidget;
    auto* dividerLayout = new QVBoxLayout(divider);
    dividerLayout->setContentsMargins(0, 4, 0, 4);
    dividerLayout->addWidget(new Divider);
    column->addWidget(divider);

    m_searchBar = new TranscriptSearchBar(state);
    column->addWidget(m_searchBar);

    // Holds the three forms of the transcript, of which one shows at a time; refreshTranscript()
    // chooses it.
    m_area = new QStackedWidget;
    m_editor = new EditableTextView;
    m_player = new SyncedPlayerView(engine);
    m_text = new NativeTextView;
    m_area->addWidget(m_editor);
    m_area->addWidget(m_player);
    m_area->addWidget(m_text);
    column->addWidget(m_area, 1);

    // Actions.
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        // The note is read at the click rather than captured, as the selection changes during the
        // pane's life. The button does not switch itself: refresh() sets its look from
        // isEditing().
        const std::optional<TranscriptionItem> item = m_state.selectedItem();
        if (!item)
            return;
        if (m_state.isEditing())
            m_state.commitEditing(*item);
        else
            m_state.beginEditing(*item);
    });
    // Only asks. The note is deleted after the confirmation in presentDeleteAlert().
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        if (const auto item = m_state.selectedItem())
            m_state.askToDelete(item->id);
    });
    connect(m_audio, &QAbstractButton::clicked, this, [this] {
        if (const auto item = m_state.selectedItem())
            m_state.engine().toggleAudioPlayback(*item);
    });
    connect(m_find, &QAbstractButton::clicked, &m_state, &MainWindowState::toggleSearchBar);
    connect(m_editor, &EditableTextView::textEdited, this, [this](const QString& text) {
        // Text that arrives while no edit is open is ignored, so it can neither change the state
        // nor start a save.
        if (!m_state.isEditing())
            return;
        // The state takes the new text before the save is scheduled, so the save is not set up
        // ahead of the text it is for.
        m_state.setEditableText(text);
        if (!m_state.selectedItemId().isNull())
            m_state.scheduleEditSave(m_state.selectedItemId());
    });
    connect(m_text, &TranscriptTextView::noteSelectionChanged, &m_state, &MainWindowState::handleNoteSelectionChange);
    connect(m_player->textView(), &TranscriptTextView::noteSelectionChanged, &m_state,
        &MainWindowState::handleNoteSelectionChange);

    // What the pane follows.
    connect(&engine, &AudioCapture::historyChanged, this, &NoteDetailPane::refresh);
    // A change of the playing note touches only the audio button, so the menus and the transcript
    // are not rebuilt for it.
    connect(&engine, &AudioCapture::playingItemIdChanged, this, &NoteDetailPane::refreshAudioButton);
    // The list has one element type, so the signals in it must share a signature; a signal with
    // other parameters needs a connect() of its own.
    for (auto signal : { &MainWindowState::selectedItemIdChanged, &MainWindowState::editingChanged,
             &MainWindowState::searchBarChanged, &MainWindowState::transcriptMatchesChanged,
             &MainWindowState::currentMatchChanged, &MainWindowState::selectedTimingsChanged })
        connect(&m_state, signal, this, &NoteDetailPane::refresh);
    connect(&m_state, &MainWindowState::aiRequestChanged, this, &NoteDetailPane::presentAISheet);
    connect(&m_state, &MainWindowState::showPromptManagerChanged, this, &NoteDetailPane::presentPromptManager);
    connect(&m_state, &MainWindowState::showCreatePromptChanged, this, &NoteDetailPane::presentCreatePrompt);
    connect(&m_state, &MainWindowState::deleteAlertChanged, this, &NoteDetailPane::presentDeleteAlert);
    // The signals report later changes only, so the first state is read here.
    refresh();
}

NoteDetailPane::~NoteDetailPane() = default;

// May be called again with another set. The earlier prompt store is disconnected first, or its
// changes would go on refreshing the pane, and setting the same store twice would refresh twice
// per change. That store must still exist at this point.
void NoteDetailPane::setAIActions(const NoteAIActions& actions)
{
    if (m_ai.prompts)
        disconnect(m_ai.prompts, nullptr, this, nullptr);
    m_ai = actions;
    if (m_ai.prompts)
        connect(m_ai.prompts, &PromptStore::templatesChanged, this, &NoteDetailPane::refresh);
    refresh();
}

// The full date as set, even where the header paints it elided.
QString NoteDetailPane::dateText() const
{
    return m_header->date()->date();
}

QString NoteDetailPane::timeText() const
{
    return m_header->date()->time();
}

bool NoteDetailPane::isHeaderStacked() const
{
    return m_header->stacked();
}

QMessageBox* NoteDetailPane::deleteAlert() const
{
    return m_deleteAlert;
}

QDialog* NoteDetailPane::aiSheet() const
{
    return m_aiSheet;
}

QWidget* NoteDetailPane::transcript() const
{
    return m_area->currentWidget();
}

void NoteDetailPane::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiCanvas().resolved());
}

// Asks for the word timings when the pane is shown. selectedTimingsChanged is connected to
// refresh(), which can then replace the plain text with the player.
void NoteDetailPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_state.loadSelectedTimings();
}

// Fills the whole pane from the state and keeps nothing of its own, so it can run after any
// change. Without a selection the widgets keep their last content.
void NoteDetailPane::refresh()
{
    const std::optional<TranscriptionItem> item = m_state.selectedItem();
    if (!item)
        return; // the window shows the welcome pane instead
    const auto [date, time] = DateFormattingHelper::formatRussianDate(item->date);
    m_header->date()->setTexts(date, time);
    const QString text = item->text.toString();
    m_copy->setTextToCopy(text);
    m_edit->setEditing(m_state.isEditing());

    // Counted once and used for both the character count and the reading time.
    const qsizetype characters = NoteFacts::characterCount(text);
    m_pills.at(0)->setText(item->duration);
    m_pills.at(1)->setText(NoteFacts::speedText(item->speedup));
    m_pills.at(2)->setText(NoteFacts::characterText(characters));
    m_pills.at(3)->setText(NoteFacts::readingTimeText(characters));
    refreshAudioButton();
    // The button and the bar take turns: the button shows while the bar is closed, the bar while
    // it is open, and neither during an edit.
    m_find->setVisible(!m_state.isEditing() && !m_state.isSearchBarVisible());

    refreshMenus(*item);
    m_searchBar->setVisible(m_state.isSearchBarVisible() && !m_state.isEditing());
    refreshTranscript(*item);
    // Comes last, because the date set above and an AI menu shown or hidden by refreshMenus()
    // decide whether the header stacks.
    m_header->relayout();
}

void NoteDetailPane::refreshAudioButton()
{
    // Fetches the note itself, as it is called from refresh() and also directly by the engine's
    // signal.
    const std::optional<TranscriptionItem> item = m_state.selectedItem();
    if (!item)
        return;
    AudioCapture& engine = m_state.engine();
    // A note with timings is shown in the player, so the button is left for notes without timings
    // whose audio file exists.
    m_audio->setVisible(!m_state.selectedTimings() && engine.hasAudioFile(item->id));
    // The constructor creates m_audio as an AudioButton, which is what makes this cast valid.
    static_cast<AudioButton*>(m_audio)->setPlaying(engine.playingItemId() == item->id);
}

void NoteDetailPane::refreshMenus(const TranscriptionItem& item)
{
    const QUuid id = item.id;
    // The menus act on the note as it is stored when they are used, not on an edit in progress.
    auto stored = [this, id]() -> std::optional<TranscriptionItem> {
        // Only the id is captured and the note is looked up at the click. A note that is gone by
        // then has a negative index, and the menu row does nothing.
        const qsizetype index = m_state.engine().notes().indexOf(id);
        if (index < 0)
            return std::nullopt;
        return m_state.engine().history().at(index);
    };

    QList<UIDropdownItem> exports;
    // The rows name the file types; the two with a word in them speak the interface's language.
    const std::pair<const char*, const char*> formats[] = { { "Markdown (.md)", "md" },
        { QT_TRANSLATE_NOOP("Brimvel", "Текст (.txt)"), "txt" }, { "Excel (.csv)", "csv" }, { "JSON (.json)", "json" },
        { nullptr, nullptr }, { QT_TRANSLATE_NOOP("Brimvel", "Субтитры (.srt)"), "srt" },
        { QT_TRANSLATE_NOOP("Brimvel", "Субтитры (.vtt)"), "vtt" } };
    // The pair without a text stands for a divider, which here separates the subtitle formats from
    // the others.
    for (const auto& [text, format] : formats) {
        if (!text) {
            exports << UIDropdownItem::divider();
            continue;
        }
        const QString name = QString::fromLatin1(format);
        // Names without a translation, such as "Markdown (.md)", come back from translate() as
        // they are. The format name is captured by value because the loop's variables are gone
        // when the row is used.
        exports << UIDropdownItem::action(
            QCoreApplication::translate("Brimvel", text), QString(), [this, stored, name] {
                if (const auto note = stored())
                    m_state.engine().exportTranscription(*note, name);
            });
    }
    m_exportMenu->setItems(exports);

    m_aiMenu->setVisible(m_ai.offersActions());
    // Must return before the loop below: without actions on offer, the prompt store may be null.
    if (!m_ai.offersActions())
        return;
    QList<UIDropdownItem> ai;
    for (const AIPromptTemplate& t : m_ai.prompts->templates()) {
        // A custom template shows its title as stored; any other title serves as a translation
        // key. The UTF-8 copy is a temporary that lives until the end of this statement, long
        // enough for the call.
        const QString title
            = t.isCustom ? t.title : QCoreApplication::translate("Brimvel", t.title.toUtf8().constData());
        // The template is captured by value, so the row keeps its own copy whatever happens to the
        // list. A change of the library rebuilds the rows through refresh().
        ai << UIDropdownItem::action(title, t.icon, [this, stored, t] {
            if (const auto note = stored())
                m_state.requestWholeNoteAction(*note, t);
        });
    }
    // The divider is added only when at least one row follows it.
    if (m_ai.newPromptEditor || m_ai.promptManager)
        ai << UIDropdownItem::divider();
    // The row sets a value in the state instead of opening the editor; presentCreatePrompt()
    // reacts to the change.
    if (m_ai.newPromptEditor)
        ai << UIDropdownItem::action(QCoreApplication::translate("Brimvel", "Новый промпт…"), QStringLiteral("plus"),
            [this] { m_state.setShowCreatePrompt(true); });
    if (m_ai.promptManager)
        ai << UIDropdownItem::action(QCoreApplication::translate("Brimvel", "Управлять промптами…"),
            QStringLiteral("slider.horizontal.3"), [this] { m_state.setShowPromptManager(true); });
    m_aiMenu->setItems(ai);
}

// Chooses one of three views: the editor during an edit, the player for a note with timings, the
// plain text otherwise. An edit comes first, even when the note has timings.
void NoteDetailPane::refreshTranscript(const TranscriptionItem& item)
{
    if (m_state.isEditing()) {
        if (m_area->currentWidget() != m_editor) {
            // resetText() runs once, when the editor comes up; later refreshes during the same
            // edit take the setText() branch.
            m_editor->resetText(m_state.editableText());
            m_area->setCurrentWidget(m_editor);
        } else {
            m_editor->setText(m_state.editableText());
        }
        return;
    }
    if (const auto& timings = m_state.selectedTimings()) {
        m_player->setNote(item.text.toString(), timings->words, timings->duration, item.id);
        const QList<int>& matches = m_state.cachedSyncedMatchIndices();
        // With no matches the position is passed as -1, whatever the state still holds: an empty
        // list and position 2 give -1. The note is set before its matches, which index into it.
        m_player->setSearchMatches(matches, matches.isEmpty() ? -1 : int(m_state.currentMatchPosition()));
        m_area->setCurrentWidget(m_player);
        return;
    }
    const QList<TextFolding::Range>& ranges = m_state.cachedNativeMatchRanges();
    m_text->update(item.text.toString(), ranges, ranges.isEmpty() ? -1 : int(m_state.currentMatchPosition()));
    m_area->setCurrentWidget(m_text);
}

// ---- Sheets and the confirmation ----

void NoteDetailPane::presentAISheet()
{
    // Runs on each change of the request, its removal included: closes a sheet that no longer
    // fits, then opens one if there is a request and a factory for it.
    const std::optional<AIActionRequest>& request = m_state.aiRequest();
    if (m_aiSheet) {
        // One sheet per request: a new request replaces the sheet of the old one.
        if (request && m_aiSheet->property("requestId").toUuid() == request->id)
            return;
        // The member is cleared before close(), so whatever runs during the closing already finds
        // no sheet here.
        QDialog* old = m_aiSheet;
        m_aiSheet = nullptr;
        old->close();
    }
    if (!request || !m_ai.resultSheet)
        return;
    // The sheet keeps the callback and may call it late; the QPointer turns null if the state has
    // been destroyed by then.
    QPointer<MainWindowState> state(&m_state);
    QDialog* sheet = m_ai.resultSheet(
        *request,
        [state](const QUuid& id) {
            if (state)
                state->openNewNote(id);
        },
        this);
    if (!sheet)
        return;
    // A copy of the id, since the state's request may have been replaced by the time the sheet
    // finishes. Stored as a property, it also lets the check above recognise the sheet.
    const QUuid id = request->id;
    sheet->setProperty("requestId", id);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // Clears the request only if it is still this sheet's own. When request B replaces A, closing
    // A's sheet finds B's id and leaves B in place.
    connect(sheet, &QDialog::finished, this, [this, id] {
        if (m_state.aiRequest() && m_state.aiRequest()->id == id)
            m_state.setAiRequest(std::nullopt);
    });
    m_aiSheet = sheet;
    // open() returns at once instead of waiting for an answer, so the outcome arrives through
    // finished.
    sheet->open();
}

void NoteDetailPane::presentPromptManager()
{
    // Follows the flag in both directions: off closes an open sheet, on opens one unless it is
    // already there or no factory was handed in.
    if (!m_state.showPromptManager()) {
        if (m_promptManager)
            m_promptManager->close();
        return;
    }
    if (m_promptManager || !m_ai.promptManager)
        return;
    m_promptManager = m_ai.promptManager(this);
    if (!m_promptManager)
        return;
    m_promptManager->setAttribute(Qt::WA_DeleteOnClose);
    m_promptManager->setWindowModality(Qt::WindowModal);
    // Covers closing by the user: without it the flag would stay on after the sheet is gone.
    connect(m_promptManager, &QDialog::finished, this, [this] { m_state.setShowPromptManager(false); });
    m_promptManager->open();
}

void NoteDetailPane::presentCreatePrompt()
{
    // The same scheme as presentPromptManager(), driven by the flag that the row for a new prompt
    // sets.
    if (!m_state.showCreatePrompt()) {
        if (m_createPrompt)
            m_createPrompt->close();
        return;
    }
    if (m_createPrompt || !m_ai.newPromptEditor)
        return;
    m_createPrompt = m_ai.newPromptEditor(this);
    // The factory may return null; then there is nothing to open.
    if (!m_createPrompt)
        return;
    m_createPrompt->setAttribute(Qt::WA_DeleteOnClose);
    m_createPrompt->setWindowModality(Qt::WindowModal);
    connect(m_createPrompt, &QDialog::finished, this, [this] { m_state.setShowCreatePrompt(false); });
    m_createPrompt->open();
}

void NoteDetailPane::presentDeleteAlert()
{
    if (!m_state.showingDeleteAlert()) {
        if (m_deleteAlert)
            m_deleteAlert->close();
        return;
    }
    // One alert at a time: a further change while it is open leaves it as it is.
    if (m_deleteAlert)
        return;
    auto* alert = new QMessageBox(this);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(translated(QT_TRANSLATE_NOOP("Brimvel", "Удалить запись?")));
    alert->setInformativeText(translated(QT_TRANSLATE_NOOP("Brimvel", "Это действие нельзя отменить.")));
    QPushButton* cancel = alert->addButton(translated(QT_TRANSLATE_NOOP("Brimvel", "Отмена")), QMessageBox::RejectRole);
    QPushButton* remove
        = alert->addButton(translated(QT_TRANSLATE_NOOP("Brimvel", "Удалить")), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteConfirm"));
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    // Return and Escape both lead to cancelling, so deleting takes a deliberate choice of the
    // other button.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // Lowers the flag first, which brings presentDeleteAlert() to its closing branch, and then
    // deletes if the delete button was clicked. The captured button is only compared, not used
    // otherwise.
    connect(alert, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        m_state.setShowingDeleteAlert(false);
        if (button == remove)
            m_state.deleteConfirmed();
    });
    // Also lowers the flag when the alert closes without a click on a button, for example through
    // its window's close control.
    connect(alert, &QDialog::finished, this, [this] { m_state.setShowingDeleteAlert(false); });
    m_deleteAlert = alert;
    alert->open();
}
