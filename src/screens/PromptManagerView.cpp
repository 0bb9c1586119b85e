/*
 * Lists the store's templates as rows and lets the user open, create or delete them. The store is
 * the single source of truth: the trash button and the context menu only ask it to remove an id,
 * and its templatesChanged signal makes rebuildRows replace all the rows. The editor sheet works
 * on the same store, so the list follows its changes by the same route. Rows keep copies of ids
 * and templates in their handlers, never references into the list being walked.
 */
#include "screens/PromptManagerView.h"

#include "ai/PromptStore.h"
#include "common/IconRegistry.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/TextFit.h"
#include "screens/CircleSymbolButton.h"
#include "screens/PromptEditorView.h"
#include "screens/SettingsParts.h"
#include "screens/SymbolCircle.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace SettingsParts;

namespace {

// A row's clickable body: icon, title and preview; its whole rectangle opens the editor.
class RowBody : public QAbstractButton {
public:
    RowBody()
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    // Left empty because QAbstractButton requires an override; the child widgets in the body's
    // layout do the drawing.
    void paintEvent(QPaintEvent*) override { }
};

// The row, which offers its context menu through the manager.
class RowWidget : public QWidget {
public:
    std::function<void(const QPoint&)> onContextMenu;

protected:
    // A right click on a child that does not handle the event travels up to the row, so one
    // handler serves the whole row. The check matters because calling an empty std::function
    // throws.
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (onContextMenu)
            onContextMenu(event->globalPos());
    }
};

// "Новый промпт": a plus and the text on a sidebar-tinted pill.
class NewPromptButton : public QAbstractButton {
public:
    NewPromptButton()
    {
        setText(QCoreApplication::translate("Brimvel", "Новый промпт"));
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics fm(Kit::font(13, QFont::Medium));
        // Margin, plus sign, gap, text, margin: a text 90 wide gives 14 + 11 + 5 + 90 + 14 = 134.
        // The label is measured once, here, so changing the text later would need a new size.
        setFixedSize(14 + 11 + 5 + fm.horizontalAdvance(text()) + 14, fm.height() + 16);
        TactileButtonStyle::apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the one-pixel outline on whole pixels and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The radius is capped at half the height to give round ends: a button 32 high has a 31
        // high shape and a radius of 15.5, not 18.
        shape.addRoundedRect(r, std::min(18.0, r.height() / 2), std::min(18.0, r.height() / 2));
        p.fillPath(shape, Palette::uiSidebar().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1));
        p.drawPath(shape);
        Kit::drawSymbol(p, QRectF(14, 0, 11, height()), QStringLiteral("plus"), 11, Palette::uiInk().resolved());
        p.setFont(Kit::font(13, QFont::Medium));
        p.setPen(Palette::uiInk().resolved());
        p.drawText(QRect(14 + 11 + 5, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

PromptManagerView::PromptManagerView(PromptStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    Kit::ensureRepaintOnAppearanceChange();
    Kit::applyPalette(this);
    setObjectName(QStringLiteral("promptManagerSheet"));
    setWindowTitle(QCoreApplication::translate("Brimvel", "Промпты"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(480, 420);
    resize(520, 560);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 24);
    header->addWidget(label(QCoreApplication::translate("Brimvel", "Промпты"), 15, QFont::Bold, Palette::uiInk()), 1,
        Qt::AlignVCenter);
    auto* close
        = new CircleSymbolButton(QStringLiteral("xmark"), 11, Palette::uiMidGray(), Palette::uiSidebar(), true, 28);
    close->setAccessibleName(QCoreApplication::translate("Brimvel", "Закрыть"));
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    m_close = close;
    header->addWidget(close, 0, Qt::AlignVCenter);
    v->addLayout(header);
    v->addWidget(new Divider);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* listContent = new QWidget;
    listContent->setAutoFillBackground(false);
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(20, 10, 20, 10);
    m_list->setSpacing(0);
    // This stretch stays the last item of the list and pushes the rows to the top; rebuildRows
    // inserts in front of it.
    m_list->addStretch(1);
    scroll->setWidget(listContent);
    v->addWidget(scroll, 1);
    v->addWidget(new Divider);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    m_new = new NewPromptButton;
    connect(m_new, &QAbstractButton::clicked, this, [this] { openEditor(std::nullopt); });
    footer->addWidget(m_new, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    m_count = label(QString(), 12, QFont::Normal, Palette::uiMidGray());
    footer->addWidget(m_count, 0, Qt::AlignVCenter);
    v->addLayout(footer);

    // The signal only covers later changes, so the first set of rows is built by the direct call
    // below.
    connect(&m_store, &PromptStore::templatesChanged, this, &PromptManagerView::rebuildRows);
    rebuildRows();
}

QString PromptManagerView::displayTitle(const AIPromptTemplate& prompt)
{
    // A custom title is the user's own text and must appear as typed, even if it happens to equal
    // a translation key. Other titles serve as keys themselves.
    if (prompt.isCustom)
        return prompt.title;
    return QCoreApplication::translate("Brimvel", prompt.title.toUtf8().constData());
}

void PromptManagerView::rebuildRows()
{
    // A row may be going away from inside its own trash button's click: old rows leave the layout now
    // and are deleted once control is back in the event loop.
    for (const Row& old : std::as_const(m_rows)) {
        // Leaving the layout does not change the parent, so without hide the old row would stay
        // visible over the new ones until its deletion.
        m_list->removeWidget(old.row);
        old.row->hide();
        old.row->deleteLater();
    }
    // The stored pointers would dangle once the deferred deletions run.
    m_rows.clear();

    // One list serves both the loop and the count at the end, so the number shown matches the rows
    // built.
    const QList<AIPromptTemplate> templates = m_store.templates();
    for (const AIPromptTemplate& t : templates) {
        Row r;
        r.id = t.id;
        auto* rowWidget = new RowWidget;
        r.row = rowWidget;
        auto* h = new QHBoxLayout(rowWidget);
        h->setContentsMargins(0, 8, 0, 8);
        h->setSpacing(10);

        auto* body = new RowBody;
        r.body = body;
        auto* bh = new QHBoxLayout(body);
        bh->setContentsMargins(0, 0, 0, 0);
        bh->setSpacing(10);
        bh->addWidget(new SymbolCircle(t.icon, 30, 13, Palette::uiCanvas(), Palette::uiInk()), 0, Qt::AlignVCenter);
        auto* texts = new QWidget;
        // Lets clicks on the title and the preview fall through to the body, which opens the
        // editor.
        texts->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* tv = new QVBoxLayout(texts);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->setSpacing(2);
        r.title = label(displayTitle(t), 13, QFont::Medium, Palette::uiInk());
        r.title->setMaximumLines(1);
        tv->addWidget(r.title);
        // The instruction on one line; its own line breaks would otherwise start new lines.
        QString oneLine = t.system;
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        r.preview = label(oneLine, 11, QFont::Normal, Palette::uiMidGray());
        r.preview->setMaximumLines(1);
        // A layout treats a minimum width of 0 as unset and falls back on the label's own minimum
        // hint; 1 overrides that, so a long instruction can be squeezed instead of widening the
        // row.
        r.preview->setMinimumWidth(1);
        TextFit::allowCut(r.preview);
        tv->addWidget(r.preview);
        bh->addWidget(texts, 1, Qt::AlignVCenter);
        bh->addSpacing(8);
        body->setAccessibleName(r.title->text());
        // Captures a copy of the template, as it was at this rebuild; t is a reference into a
        // local list that is gone when the click comes.
        connect(body, &QAbstractButton::clicked, this, [this, t] { openEditor(t); });
        h->addWidget(body, 1);

        // Protected templates get a lock in place of the trash button, and contextMenuFor refuses
        // them too; a change to the rule has to reach both places.
        if (t.isProtected) {
            auto* lock = new SymbolView(QStringLiteral("lock.fill"), 10, Palette::uiMidGray());
            lock->setFixedSize(26, 26);
            // The tooltip needs the mouse.
            lock->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            lock->setToolTip(QCoreApplication::translate("Brimvel", "Этот промпт нельзя удалить"));
            r.lock = lock;
            h->addWidget(lock, 0, Qt::AlignVCenter);
        } else {
            auto* trash = new CircleSymbolButton(
                QStringLiteral("trash"), 11, Palette::uiMidGray(), Palette::uiCanvas(), false, 26);
            trash->setToolTip(QCoreApplication::translate("Brimvel", "Удалить"));
            trash->setAccessibleName(trash->toolTip());
            const QString id = t.id;
            // The handler only tells the store; the row disappears through rebuildRows. The id is
            // held by value because this row may already be on its way out by then.
            connect(trash, &QAbstractButton::clicked, this, [this, id] { m_store.remove(id); });
            r.trash = trash;
            h->addWidget(trash, 0, Qt::AlignVCenter);
        }
        const QString id = t.id;
        // The handler is stored in the row it points to, so the captured rowWidget is valid
        // whenever the row calls it.
        rowWidget->onContextMenu = [this, id, rowWidget](const QPoint& at) {
            if (QMenu* menu = contextMenuFor(id, rowWidget)) {
                // popup returns at once, so the menu has to delete itself when it closes;
                // otherwise each right click would leave another one attached to the row.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(at);
            }
        };
        // The index just before the stretch: with only the stretch present the count is 1 and the
        // row goes to 0, the next to 1, which keeps the store's order.
        m_list->insertWidget(m_list->count() - 1, rowWidget);
        m_rows << r;
    }
    m_count->setText(QString::number(templates.size()));
}

// Looks the template up again by id, so the answer reflects the store at this moment and not the
// time the row was built. Returns null for a protected or unknown id; otherwise the caller shows
// the menu and arranges its deletion, with the given parent as its owner until then.
QMenu* PromptManagerView::contextMenuFor(const QString& id, QWidget* parent)
{
    for (const AIPromptTemplate& t : m_store.templates()) {
        if (t.id != id)
            continue;
        if (t.isProtected)
            return nullptr;
        auto* menu = new QMenu(parent);
        QAction* remove = menu->addAction(QIcon(IconRegistry::pixmap(QStringLiteral("trash"), 16,
                                              Palette::uiEmber().resolved(), devicePixelRatioF())),
            QCoreApplication::translate("Brimvel", "Удалить"));
        connect(remove, &QAction::triggered, this, [this, id] { m_store.remove(id); });
        return menu;
    }
    return nullptr;
}

void PromptManagerView::openEditor(const std::optional<AIPromptTemplate>& prompt)
{
    // One editor at a time: a request made while m_editor is set is ignored.
    if (m_editor)
        return;
    m_editor = new PromptEditorView(prompt, m_store, this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    // Records what the open sheet is doing: an id when changing a template, m_creating when
    // writing a new one. At most one of the two is set.
    if (prompt)
        m_editingID = prompt->id;
    else
        m_creating = true;
    // finished comes after both saving and cancelling, so the state is cleared either way.
    connect(m_editor, &QDialog::finished, this, [this] {
        m_editingID.reset();
        m_creating = false;
    });
    // open shows the sheet and returns immediately, which is why the clean-up sits in the finished
    // handler and not after this call.
    m_editor->open();
}

void PromptManagerView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiPaper().resolved());
}
