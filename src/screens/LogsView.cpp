/*
 * Shows the filtered log as one read-only text document with buttons to filter, copy, clear and
 * open the file. Log changes and appearance changes go through scheduleRefresh(), which gathers
 * them into a single refreshNow() on the next turn of the event loop; a click on a level button
 * redraws at once. refreshNow() rebuilds the whole document from filtered(), and copyLogs() reads
 * the same source. m_filter decides which levels are shown, and the buttons' checked states follow
 * it.
 */
#include "screens/LogsView.h"

#include "common/AppLogger.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "screens/SettingsParts.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// How a level looks. The colour is kept as a function, so it is fetched and resolved at drawing
// time and follows the current appearance.
struct LevelLook {
    LogLevel level;
    const char* symbol;
    const char* tooltip;
    const DynamicColor& (*color)();
};

// The order matters: the constructor appends the level buttons in this order, and levelButton()
// and toggle() index them by the numeric value of the level.
const LevelLook kLevels[] = {
    { LogLevel::Info, "i.circle", "Информация", &Palette::uiInkSoft },
    { LogLevel::Warn, "exclamationmark.triangle", "Предупреждения", &Palette::uiWarn },
    { LogLevel::Error, "xmark.octagon", "Ошибки", &Palette::uiEmber },
};

const LevelLook& lookOf(LogLevel level)
{
    for (const LevelLook& l : kLevels) {
        if (l.level == level)
            return l;
    }
    // A level with no entry in the table is drawn like Info.
    return kLevels[0];
}

// A level's filter button: its symbol in a small rounded box, tinted while the level is shown.
class LevelButton : public QAbstractButton {
public:
    LevelButton(const LevelLook& look, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_look(look)
    {
        setCheckable(true);
        // The button starts checked without asking the filter, so the two agree only if a new
        // LogsFilter shows this level.
        setChecked(true);
        setFixedSize(28, 26);
        setCursor(Qt::PointingHandCursor);
        // The tooltips stay in Russian whatever the interface language.
        setToolTip(QString::fromUtf8(look.tooltip));
        TactileButtonStyle::apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // After the inset the box is 27 by 25, so a radius of 13 covers half its height and the
        // ends come out fully round.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor tint = m_look.color().resolved();
        QColor fill = Palette::uiCanvas().resolved();
        QColor border = Palette::uiHairline().resolved();
        QColor symbol = Palette::uiMidGray().resolved(0.6);
        // When checked, the level's colour is used three ways: at 14% for the fill, at 40% for the
        // border and in full for the symbol.
        if (isChecked()) {
            fill = tint;
            fill.setAlphaF(0.14);
            border = tint;
            border.setAlphaF(0.4);
            symbol = tint;
        }
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, 13, 13);
        Kit::drawSymbol(p, box, QString::fromLatin1(m_look.symbol), 13, symbol);
    }

private:
    // A reference into kLevels, which lives as long as the program; a temporary must not be passed
    // in.
    const LevelLook& m_look;
};

} // namespace

LogsView::LogsView(AppLogger& logger, OpenFile openFile, QWidget* parent)
    : QDialog(parent)
    , m_logger(logger)
    , m_openFile(std::move(openFile))
{
    Kit::ensureRepaintOnAppearanceChange();
    setObjectName(QStringLiteral("logsSheet"));
    setWindowTitle(QCoreApplication::translate("Brimvel", "Логи приложения"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(560, 440);
    resize(560, 440);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* header = new QWidget;
    auto* hh = new QHBoxLayout(header);
    hh->setContentsMargins(20, 16, 20, 16);
    hh->setSpacing(12);
    hh->addWidget(SettingsParts::label(
                      QCoreApplication::translate("Brimvel", "Логи приложения"), 16, QFont::DemiBold, Palette::uiInk()),
        1);
    auto* levels = new QHBoxLayout;
    levels->setSpacing(6);
    for (const LevelLook& look : kLevels) {
        auto* b = new LevelButton(look);
        // Copied so that the lambda keeps its own value after the loop moves on.
        const LogLevel level = look.level;
        connect(b, &QAbstractButton::clicked, this, [this, level] { toggle(level); });
        m_levelButtons << b;
        levels->addWidget(b);
    }
    hh->addLayout(levels);
    v->addWidget(header);
    v->addWidget(new SettingsParts::Divider);

    m_body = new QStackedWidget;
    auto* empty = new QWidget;
    auto* ev = new QVBoxLayout(empty);
    ev->addStretch(1);
    auto* emptyText = SettingsParts::label(
        QCoreApplication::translate("Brimvel", "Пока нет записей"), 13, QFont::Medium, Palette::uiMidGray());
    emptyText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ev->addWidget(emptyText);
    ev->addStretch(1);
    // The empty page must be added first: refreshNow() and showsEmptyState() take index 0 for it
    // and index 1 for the list.
    m_body->addWidget(empty);
    // One read-only document: the rows are built as plain-text runs (never read as markup), their
    // message and details can be selected, and 500 rows of a full log cost one layout pass.
    m_list = new QTextEdit;
    m_list->setReadOnly(true);
    m_list->setAcceptRichText(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_list->document()->setDocumentMargin(10);
    Kit::applyPalette(m_list);
    m_body->addWidget(m_list);
    v->addWidget(m_body, 1);

    // A file no program opens would otherwise leave the button doing nothing visible.
    m_openFailure = SettingsParts::label(QCoreApplication::translate("Brimvel", "Не удалось открыть файл журнала"), 12,
        QFont::Medium, Palette::uiEmber());
    auto* failureRow = new QWidget;
    auto* fr = new QHBoxLayout(failureRow);
    fr->setContentsMargins(16, 12, 16, 0);
    fr->addWidget(m_openFailure);
    // The row is hidden rather than the label, so its margins take no space either. The layout
    // made the row the label's parent, which is how the handler below reaches it through
    // parentWidget().
    failureRow->hide();
    v->addWidget(failureRow);

    auto* footer = new QWidget;
    auto* fh = new QHBoxLayout(footer);
    fh->setContentsMargins(16, 16, 16, 16);
    fh->setSpacing(10);
    m_copy = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Копировать"));
    m_clear = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Очистить"));
    m_openFileButton = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Открыть файл"));
    m_close = new UIPrimaryButton(QCoreApplication::translate("Brimvel", "Закрыть"));
    fh->addWidget(m_copy);
    fh->addWidget(m_clear);
    fh->addWidget(m_openFileButton);
    fh->addStretch(1);
    fh->addWidget(m_close);
    v->addWidget(footer);

    connect(m_copy, &QAbstractButton::clicked, this, &LogsView::copyLogs);
    // Nothing is redrawn here; the list follows the logger's entriesChanged signal.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_logger.clear(); });
    connect(m_openFileButton, &QAbstractButton::clicked, this, [this] {
        const QString path = m_logger.fileURL();
        // With no log file path or no opener the click does nothing, and a failure message already
        // showing stays.
        if (path.isEmpty() || !m_openFile)
            return;
        // Clears the message of an earlier attempt before the new result is known.
        m_openFailure->parentWidget()->hide();
        // The answer may come after the sheet has been closed and deleted; the guarded pointer is
        // then null and the answer is dropped.
        QPointer<LogsView> self(this);
        m_openFile(path, [self](bool opened) {
            if (self && !opened)
                self->m_openFailure->parentWidget()->show();
        });
    });
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::accept);

    // A burst of log lines is drawn once.
    m_refresh.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, after the code that is logging
    // has returned.
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &LogsView::refreshNow);
    connect(&m_logger, &AppLogger::entriesChanged, this, &LogsView::scheduleRefresh);
    // The rows' colours are in their text formats.
    Kit::onAppearanceChange(this, [this] { scheduleRefresh(); });
    refreshNow();
}

QAbstractButton* LogsView::levelButton(LogLevel level) const
{
    // value() returns null for an index outside the list instead of failing.
    return m_levelButtons.value(int(level));
}

bool LogsView::showsEmptyState() const
{
    return m_body->currentIndex() == 0;
}

// Flips the level in the filter, then sets the button from the filter. Qt has already switched the
// checkable button by the time clicked arrives, so setChecked() normally changes nothing and just
// keeps the two in step.
void LogsView::toggle(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        m_filter.showInfo = !m_filter.showInfo;
        break;
    case LogLevel::Warn:
        m_filter.showWarn = !m_filter.showWarn;
        break;
    case LogLevel::Error:
        m_filter.showError = !m_filter.showError;
        break;
    }
    m_levelButtons.value(int(level))->setChecked(m_filter.shows(level));
    refreshNow();
}

void LogsView::copyLogs()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Filters the log again at the moment of the click, so entries still waiting for a scheduled
    // refresh are copied too.
    clipboard->setText(LogsFilter::copyText(filtered()));
}

void LogsView::scheduleRefresh()
{
    // Starting a timer that is already running restarts it, so ten changes in one turn lead to one
    // redraw.
    m_refresh.start();
}

void LogsView::refreshNow()
{
    // This call does the work of a pending refresh, so that one is dropped.
    m_refresh.stop();
    const QList<LogEntry> rows = filtered();
    m_body->setCurrentIndex(rows.isEmpty() ? 0 : 1);
    QTextDocument* doc = m_list->document();
    // Done before the empty check, so the hidden list does not keep old rows.
    doc->clear();
    if (rows.isEmpty())
        return;
    QTextCursor c(doc);
    // Groups the insertions into one edit, so the document is laid out once at the end and not
    // after each row.
    c.beginEditBlock();
    const QFont base = Kit::font(11);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < rows.size(); ++i) {
        const LogEntry& e = rows.at(i);
        const LevelLook& look = lookOf(e.level);
        const QColor tint = look.color().resolved();

        QTextBlockFormat head;
        head.setTopMargin(6);
        head.setBottomMargin(3);
        // A cleared document still has one empty block. The first row takes it over; inserting
        // another would leave a blank line at the top.
        if (i > 0)
            c.insertBlock(head);
        else
            c.setBlockFormat(head);
        QTextCharFormat dot;
        dot.setForeground(tint);
        dot.setFont(Kit::font(9));
        c.insertText(QStringLiteral("● "), dot);
        QTextCharFormat levelFmt;
        levelFmt.setForeground(tint);
        levelFmt.setFont(Kit::font(9, QFont::Bold));
        c.insertText(logLevelName(e.level) + QStringLiteral("  "), levelFmt);
        QTextCharFormat timeFmt;
        timeFmt.setForeground(Palette::uiMidGray().resolved());
        timeFmt.setFont(Kit::font(10));
        c.insertText(LogsFilter::timeText(e.timestamp) + QStringLiteral("  "), timeFmt);
        QTextCharFormat sourceFmt;
        sourceFmt.setForeground(Palette::uiInkSoft().resolved());
        sourceFmt.setFont(Kit::font(10, QFont::DemiBold));
        c.insertText(e.source, sourceFmt);

        const bool last = i == rows.size() - 1;
        QTextBlockFormat body;
        // The gap and the dividing line belong to the last block of a row. With three rows where
        // only the middle one has details, row one carries them on its message, row two on its
        // details, and row three has neither.
        body.setBottomMargin(e.details || last ? 0 : 6);
        if (!e.details && !last)
            body.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, 1);
        c.insertBlock(body);
        QTextCharFormat msg;
        mono.setPixelSize(11);
        msg.setFont(mono);
        msg.setForeground(Palette::uiInk().resolved());
        // Line breaks inside a message stay inside its row.
        c.insertText(QString(e.message).replace(QLatin1Char('\n'), QChar::LineSeparator), msg);
        if (e.details) {
            QTextBlockFormat det;
            det.setBottomMargin(last ? 0 : 6);
            if (!last)
                det.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, 1);
            c.insertBlock(det);
            QTextCharFormat d;
            // A copy, so the size of 10 applies to the details and not to the messages of later
            // rows.
            QFont small = mono;
            small.setPixelSize(10);
            d.setFont(small);
            d.setForeground(Palette::uiMidGray().resolved());
            c.insertText(QString(*e.details).replace(QLatin1Char('\n'), QChar::LineSeparator), d);
        }
    }
    c.endEditBlock();
    // Puts the cursor and the view back at the top, where the first of the filtered entries
    // stands.
    m_list->moveCursor(QTextCursor::Start);
}

void LogsView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiPaper().resolved());
}
