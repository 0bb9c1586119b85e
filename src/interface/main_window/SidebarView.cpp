/*
 * Builds the sidebar and keeps it in step with the window state. User input goes one way: tabs,
 * search field, buttons, clicks and keys call MainWindowState, and none of them changes the list
 * or the tabs directly. The state, the search, the engine and the notes store answer with signals,
 * and refreshTabs, refreshList and refreshStatus read the current values again. The constructor
 * builds the widgets first, connects the signals next and runs the three refreshes last, since the
 * refreshes use nearly every widget pointer.
 */
#include "interface/main_window/SidebarView.h"

#include "app/AppFeedback.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "dictation/NotesStore.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/main_window/HistoryCard.h"
#include "interface/main_window/HistorySkeletonCard.h"
#include "interface/main_window/SidebarTabButton.h"
#include "interface/main_window/model/HistoryListModel.h"
#include "interface/main_window/model/MainWindowState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {

// A 1 px line in the hairline colour.
class Divider : public QWidget {
public:
    // Only the thickness is fixed; the layout stretches the line along its other axis.
    explicit Divider(Qt::Orientation o, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        if (o == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    // The colour is resolved during painting rather than stored, so a repaint picks up the
    // palette's current value.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::uiHairline().resolved()); }
};

// The application's logo, clipped to a rounded square.
class LogoView : public QWidget {
public:
    LogoView(int size, qreal radius, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_radius(radius)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        // The clip has to be set before the icon is painted, because the icon covers the full
        // square and only the clip cuts its corners.
        p.setClipPath(clip);
        QIcon(QStringLiteral(":/icons/brimvel.svg")).paint(&p, rect());
    }

private:
    qreal m_radius;
};

// The small spinning indicator that stands in for the magnifier while a search is pending.
class Spinner : public QWidget {
public:
    // The animation drives the repaints: each value change calls update(), and paintEvent turns
    // the current value into the arc's start angle. The loop count of -1 repeats the 900 ms turn
    // until it is stopped.
    explicit Spinner(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
        m_turn.setStartValue(0.0);
        m_turn.setEndValue(360.0);
        m_turn.setDuration(900);
        m_turn.setLoopCount(-1);
        QObject::connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

protected:
    // Tying the animation to visibility means a hidden spinner requests no repaints; refreshList
    // only has to show or hide it.
    void showEvent(QShowEvent*) override { m_turn.start(); }
    void hideEvent(QHideEvent*) override { m_turn.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Palette::uiMidGray().resolved(), 1.6, Qt::SolidLine, Qt::RoundCap));
        // The 2 px inset leaves room for the stroke: half of the 1.6 px pen, 0.8 px, falls outside
        // the arc's rectangle and would otherwise be cut at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock,
        // so the minus sign makes the arc turn clockwise. A quarter into the turn, at 225 ms, the
        // value is 90 and the start is -1440, which is six o'clock. The span of 270 degrees leaves
        // a quarter open, which makes the turning visible.
        p.drawArc(r, int(-m_turn.currentValue().toDouble() * 16), 270 * 16);
    }

private:
    QVariantAnimation m_turn;
};

// A symbol as a flat button (the clear button and the new-note button's inner symbol).
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(const QString& symbol, int pixelSize, const DynamicColor& color, QSize size, bool framed,
        QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_pixelSize(pixelSize)
        , m_color(color)
        , m_framed(framed)
    {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it was, so the user can go on typing in the
        // search field after pressing the clear button.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_framed) {
            Kit::drawFramedRect(p, QRectF(rect()), 8, Palette::uiPaper().resolved(), Palette::uiHairline().resolved());
        }
        Kit::drawSymbol(p, QRectF(rect()), m_symbol, m_pixelSize, m_color.resolved());
    }

private:
    QString m_symbol;
    int m_pixelSize;
    DynamicColor m_color;
    bool m_framed;
};

// The search field's frame: paper, radius 8, hairline outline.
class FieldFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Kit::drawFramedRect(p, QRectF(rect()), 8, Palette::uiPaper().resolved(), Palette::uiHairline().resolved());
    }
};

// The status dot of the footer. Its flags are plain fields that do not repaint by themselves, so
// whoever sets them must call update() afterwards, as refreshStatus does. When both are set,
// recording wins over missing.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(8, 8);
    }
    bool recording = false;
    // Something the chosen model needs is missing.
    bool missing = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Ember while recording, the warning colour while a dictation cannot run, the system green otherwise.
        p.setBrush(recording ? Palette::uiEmber().resolved()
                             : missing ? Palette::uiWarn().resolved() : QColor(52, 199, 89));
        p.drawEllipse(QRectF(rect()));
    }
};

// Makes a one-line label owned by the given parent; the header, the footer and the empty page
// share it.
PlainLabel* label(const QString& text, int px, QFont::Weight weight, const DynamicColor& color, QWidget* parent)
{
    auto* l = new PlainLabel(text, parent);
    l->setPixelSize(px, weight);
    l->setColor(color);
    l->setMaximumLines(1);
    return l;
}

} // namespace

SidebarView::SidebarView(MainWindowState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    Kit::ensureRepaintOnAppearanceChange();
    setFixedWidth(270);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(makeHeader());

    auto* tabs = new QWidget(this);
    auto* tabColumn = new QVBoxLayout(tabs);
    tabColumn->setContentsMargins(8, 0, 8, 0);
    tabColumn->setSpacing(4);
    const struct {
        const char* title;
        const char* icon;
        MainTab tab;
    } rows[] = {
        { QT_TRANSLATE_NOOP("Brimvel", "История"), "clock.fill", MainTab::History },
        { QT_TRANSLATE_NOOP("Brimvel", "Борд"), "chart.bar.fill", MainTab::Dashboard },
        { QT_TRANSLATE_NOOP("Brimvel", "Настройки"), "gearshape.fill", MainTab::Settings },
    };
    // The table's order is the order on screen, while the enum value decides the slot in m_tabs,
    // so the two may differ.
    for (const auto& row : rows) {
        auto* button = new SidebarTabButton(
            QCoreApplication::translate("Brimvel", row.title), QString::fromLatin1(row.icon), tabs);
        // Copied into a local so that the lambda holds the value itself; the table and the loop
        // variable are gone by the time a click arrives.
        const MainTab tab = row.tab;
        connect(button, &QAbstractButton::clicked, this, [this, tab] { m_state.chooseTab(tab); });
        // The value of MainTab is the index here, and refreshTabs compares it with 0 to 2. The
        // three tabs must therefore keep the values 0, 1 and 2; a fourth needs a larger array and
        // a longer loop there.
        m_tabs[int(tab)] = button;
        tabColumn->addWidget(button);
    }
    column->addWidget(tabs);
    column->addWidget(new Divider(Qt::Horizontal, this));

    m_historyArea = new QWidget(this);
    auto* area = new QVBoxLayout(m_historyArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(makeSearchRow());

    // Pages are addressed by the order in which they are added: skeletons 0, empty text 1, list 2.
    // refreshList switches by these numbers and listFace returns them, so a new page belongs at
    // the end.
    m_listStack = new QStackedWidget(m_historyArea);
    auto* skeletons = new QWidget;
    auto* skeletonColumn = new QVBoxLayout(skeletons);
    skeletonColumn->setContentsMargins(8, 0, 8, 0);
    skeletonColumn->setSpacing(8);
    for (int i = 0; i < 4; ++i)
        skeletonColumn->addWidget(new HistorySkeletonCard(skeletons));
    // The stretch takes the spare height, so the placeholders stay together at the top instead of
    // spreading over the page.
    skeletonColumn->addStretch();
    m_listStack->addWidget(skeletons);

    auto* emptyPage = new QWidget;
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(8, 20, 8, 20);
    m_empty = label(QString(), 13, QFont::Normal, Palette::uiMidGray(), emptyPage);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch();
    m_listStack->addWidget(emptyPage);

    m_model = new HistoryListModel(this);
    m_list = new QListView;
    m_list->setModel(m_model);
    auto* delegate = new HistoryCardDelegate(m_list);
    m_list->setItemDelegate(delegate);
    // Mouse events arrive at the viewport and key events at the list itself, so this filter is
    // installed on both; eventFilter tells the two apart by the watched object.
    m_list->viewport()->installEventFilter(this);
    // eventFilter reads m_delegate on every viewport event, so it has to be set before the first
    // one is delivered.
    m_delegate = delegate;
    // Every card has the same height: the view never measures 50,000 rows.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(24);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view's own selection stays off because the chosen note is marked through the model's
    // selected id, which follows MainWindowState. Two kinds of selection could disagree.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->setAcceptDrops(false);
    m_list->viewport()->setAcceptDrops(false);
    // The list is walked with the keyboard; Tab reaches it from the search field.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->installEventFilter(this);
    // The click hands over the note's id, not its row, since a row means something only until the
    // list is filled again.
    connect(m_list, &QListView::clicked, this,
        [this](const QModelIndex& index) { m_state.chooseNote(index.data(HistoryListModel::IdRole).toUuid()); });
    m_listStack->addWidget(m_list);
    area->addWidget(m_listStack, 1);
    column->addWidget(m_historyArea, 1);

    // Takes the free height while the history area is hidden, which keeps the footer at the
    // bottom. Both have stretch 1, and refreshTabs shows exactly one of them.
    m_spacer = new QWidget(this);
    column->addWidget(m_spacer, 1);
    column->addWidget(makeFooter());
    setTabOrder(m_searchField, m_list);

    HistorySearch& search = m_state.search();
    connect(&search, &HistorySearch::isSearchingChanged, this, &SidebarView::refreshList);
    connect(&search, &HistorySearch::filteredResultsChanged, this, &SidebarView::refreshList);
    // Runs for typed text as well as for text set from elsewhere, such as the clear button. While
    // typing, the field already holds the new text, and the comparison skips setText, which would
    // move the cursor to the end in the middle of an edit.
    connect(&search, &HistorySearch::searchTextChanged, this, [this] {
        if (m_searchField->text() != m_state.searchText())
            m_searchField->setText(m_state.searchText());
        m_clearButton->setVisible(!m_state.searchText().isEmpty());
        refreshList();
    });
    connect(&m_state.engine(), &AudioCapture::historyChanged, this, &SidebarView::refreshList);
    connect(&m_state.engine().notes(), &NotesStore::isLoadingHistoryChanged, this, &SidebarView::refreshList);
    // A new choice only moves the mark in the model; the items are not set again.
    connect(&m_state, &MainWindowState::selectedItemIdChanged, this,
        [this] { m_model->setSelectedId(m_state.selectedItemId()); });
    connect(&m_state, &MainWindowState::currentTabChanged, this, &SidebarView::refreshTabs);
    connect(&m_state.engine(), &AudioCapture::isRecordingChanged, this, &SidebarView::refreshStatus);
    connect(&m_state.engine(), &AudioCapture::speechToolsWarningChanged, this, &SidebarView::refreshStatus);
    // The signals report later changes only, so the state that exists at construction has to be
    // read once here.
    refreshTabs();
    refreshList();
    refreshStatus();
}

QWidget* SidebarView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 0);
    row->setSpacing(8);
    row->addWidget(new LogoView(22, 4, header), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    PlainLabel* name
        = label(QCoreApplication::translate("Brimvel", "Бримвел"), 16, QFont::Bold, Palette::uiInk(), header);
    PlainLabel* version
        = label(QCoreApplication::applicationVersion(), 10, QFont::Medium, Palette::uiMidGray(), header);
    version->setObjectName(QStringLiteral("version"));
    names->addWidget(name);
    names->addWidget(version);
    row->addLayout(names);
    row->addStretch();
    return header;
}

// Builds the row and sets m_searchField, m_searchIcon, m_spinner, m_clearButton and m_newNote, so
// it must run before the constructor sets the tab order and calls refreshList.
QWidget* SidebarView::makeSearchRow()
{
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(12, 0, 12, 8);
    row->setSpacing(8);

    auto* frame = new FieldFrame(rowWidget);
    auto* field = new QHBoxLayout(frame);
    field->setContentsMargins(8, 8, 8, 8);
    field->setSpacing(6);
    m_searchIcon = new SymbolView(QStringLiteral("magnifyingglass"), 13, Palette::uiMidGray(), frame);
    m_spinner = new Spinner(frame);
    m_spinner->hide();
    m_searchField = new QLineEdit(frame);
    m_searchField->setFrame(false);
    m_searchField->setFont(Kit::font(13));
    m_searchField->setPlaceholderText(QCoreApplication::translate("Brimvel", "Поиск..."));
    m_searchField->setAcceptDrops(false);
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    Kit::applyPalette(m_searchField);
    // textEdited fires for the user's edits but not for setText, so writing the state's text back
    // into the field does not send it round again.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setSearchText(text); });
    auto* clear
        = new SymbolButton(QStringLiteral("xmark.circle.fill"), 13, Palette::uiMidGray(), QSize(16, 16), false, frame);
    // Only the state is cleared here; the searchTextChanged handler then empties the field and
    // hides this button.
    connect(clear, &QAbstractButton::clicked, this, [this] { m_state.setSearchText(QString()); });
    clear->hide();
    m_clearButton = clear;
    field->addWidget(m_searchIcon);
    field->addWidget(m_spinner);
    field->addWidget(m_searchField, 1);
    field->addWidget(clear);
    row->addWidget(frame, 1);

    auto* plus = new SymbolButton(QStringLiteral("plus"), 12, Palette::uiInk(), QSize(30, 30), true, rowWidget);
    plus->setToolTip(QCoreApplication::translate("Brimvel", "Новая заметка"));
    TactileButtonStyle::apply(plus);
    connect(plus, &QAbstractButton::clicked, this, [this] { m_state.createNote(); });
    m_newNote = plus;
    row->addWidget(plus);
    return rowWidget;
}

// m_statusDot is declared as a plain QWidget, but refreshStatus casts it to Dot without a check,
// so the widget made here must remain a Dot.
QWidget* SidebarView::makeFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 0, 16, 16);
    m_statusDot = new Dot(footer);
    m_status = label(QString(), 12, QFont::Normal, Palette::uiMidGray(), footer);
    row->addWidget(m_statusDot, 0, Qt::AlignVCenter);
    row->addWidget(m_status, 1);
    return footer;
}

// Marks the current tab and swaps the history area with the spacer. Calling it again without a
// change is harmless, since setActive ignores an equal value.
void SidebarView::refreshTabs()
{
    for (int i = 0; i < 3; ++i)
        m_tabs[i]->setActive(int(m_state.currentTab()) == i);
    const bool history = m_state.currentTab() == MainTab::History;
    m_historyArea->setVisible(history);
    m_spacer->setVisible(!history);
}

// Sets the whole list area from the current search, engine and selection, so any signal can call
// it without saying what changed. The model is filled before the page is chosen, because the row
// count decides between the empty text and the list.
void SidebarView::refreshList()
{
    const HistorySearch& search = m_state.search();
    const bool searching = search.isSearching();
    m_searchIcon->setVisible(!searching);
    m_spinner->setVisible(searching);
    m_model->setItems(search.displayedHistory());
    // Given again with every filling: on the first call, from the constructor, no
    // selectedItemIdChanged has reached the model yet.
    m_model->setSelectedId(m_state.selectedItemId());
    // The stored notes are still being read: placeholders rather than "История пуста".
    if (searching || m_state.engine().notes().isLoadingHistory()) {
        m_listStack->setCurrentIndex(0);
    } else if (m_model->rowCount() == 0) {
        // An empty model has two meanings: without a search text there are no notes at all, with
        // one the search matched nothing.
        m_empty->setText(search.searchText().isEmpty() ? QCoreApplication::translate("Brimvel", "История пуста")
                                                       : QCoreApplication::translate("Brimvel", "Ничего не найдено"));
        m_listStack->setCurrentIndex(1);
    } else {
        m_listStack->setCurrentIndex(2);
    }
}

// Updates dot and text from the same two values and with the same priority: recording first, then
// the missing tool, then ready. A warning that comes up during a recording therefore shows only
// once the recording ends.
void SidebarView::refreshStatus()
{
    const bool recording = m_state.engine().isRecording();
    // While the chosen model cannot run, the status names what is missing, as the capsule would.
    const auto& missing = m_state.engine().speechToolsWarning();
    static_cast<Dot*>(m_statusDot)->recording = recording;
    static_cast<Dot*>(m_statusDot)->missing = missing.has_value();
    // The two assignments above change plain fields, so the repaint has to be requested here.
    m_statusDot->update();
    if (recording)
        m_status->setText(QCoreApplication::translate("Brimvel", "Запись..."));
    else if (missing)
        m_status->setText(AppFeedback::warningText(missing->warning, missing->subject));
    else
        m_status->setText(QCoreApplication::translate("Brimvel", "Готов к работе"));
}

int SidebarView::listFace() const
{
    return m_listStack->currentIndex();
}

QString SidebarView::emptyText() const
{
    return m_empty->text();
}

QString SidebarView::statusText() const
{
    return m_status->text();
}

// Works out a target row from the chosen note, limits it to the list and chooses the note there.
// True means the key is used up; after false, eventFilter lets the list handle the key itself.
bool SidebarView::walkList(const QKeyEvent& key)
{
    // Keys from the numeric keypad carry KeypadModifier, so that one is let through. With another
    // modifier, as in Shift+Down, the key is left to the view.
    if (key.modifiers() & ~Qt::KeypadModifier)
        return false;
    const int rows = m_model->rowCount();
    const int current = m_model->rowOf(m_state.selectedItemId());
    // With no rows the hint is -1, and the lower bound of 1 keeps the division below valid. Row 0
    // can stand for all rows because the cards have one height.
    const int cardHeight = std::max(1, m_list->sizeHintForRow(0));
    // A viewport of 500 px and cards of 60 px give a page of 8. The lower bound still moves by one
    // card when the viewport is shorter than a card.
    const int page = std::max(1, m_list->viewport()->height() / cardHeight);
    int target = 0;
    switch (key.key()) {
    case Qt::Key_Up:
        // A negative current means that the chosen note is not in the list, for instance filtered
        // out by a search; the arrow and page keys then start at the first card.
        target = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        target = current < 0 ? 0 : current + 1;
        break;
    case Qt::Key_PageUp:
        target = current < 0 ? 0 : current - page;
        break;
    case Qt::Key_PageDown:
        target = current < 0 ? 0 : current + page;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = rows - 1;
        break;
    default:
        return false;
    }
    // Has to come before the clamp, whose upper bound would be -1 here, below the lower one. The
    // navigation key still counts as used.
    if (rows == 0)
        return true;
    // Steps past either end stop at the last card in that direction: with 10 rows and a page of 8,
    // Page Down from row 5 aims at 13 and lands on 9.
    target = std::clamp(target, 0, rows - 1);
    const QModelIndex index = m_model->index(target);
    // The same choice as a click on the card: the pane shows it and it is marked read.
    if (target != current)
        m_state.chooseNote(index.data(HistoryListModel::IdRole).toUuid());
    // Also runs when the target is the current row, so pressing Up on the first card brings it
    // back into view after the list was scrolled away.
    m_list->scrollTo(index);
    return true;
}

// Handles the navigation keys of the list and tracks the pressed card on its viewport. Viewport
// events are only observed and passed on, so scrolling and the clicked signal keep working.
bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress && walkList(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == m_list->viewport()) {
        int pressed = m_delegate->pressedRow();
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Over empty space indexAt returns an invalid index, whose row is -1, the same value
            // that stands for no pressed card.
            pressed = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
        // The list can be hidden while the button is held down; clearing the row here keeps the
        // card from still looking pressed when the list returns.
        case QEvent::Hide:
            pressed = -1;
            break;
        case QEvent::MouseMove:
            // Dragged off the card: no longer pressed.
            if (pressed >= 0
                && m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row() != pressed)
                pressed = -1;
            // Once cleared, the row stays at -1 even if the pointer comes back to the card; only a
            // new press sets it again.
            break;
        default:
            break;
        }
        // Mouse moves come in quick succession, so the viewport is repainted only when the pressed
        // row really changes.
        if (pressed != m_delegate->pressedRow()) {
            m_delegate->setPressedRow(pressed);
            m_list->viewport()->update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the sidebar's whole background; the list and its viewport are transparent, so this colour
// shows between the cards.
void SidebarView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiSidebar().resolved());
}
