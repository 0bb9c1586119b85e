/*
 * Edits one prompt template in a window-modal sheet, working on its own copy of the fields. The
 * constructor builds the widgets, showEvent fills them through seed, and save either creates a
 * template in the store or updates the existing one before closing. Each text change re-evaluates
 * canSave for the save button, while the chosen symbol lives in m_icon and goes through setIcon,
 * which keeps the header and the grid in step. Reset is the exception to the working copy: it
 * changes the store first and then reloads the fields.
 */
#include "screens/PromptEditorView.h"

#include "ai/AIPromptDefaults.h"
#include "ai/PromptStore.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "screens/CircleSymbolButton.h"
#include "screens/FieldFrame.h"
#include "screens/SettingsParts.h"
#include "screens/SymbolCircle.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace SettingsParts;

namespace {

// One symbol of the grid: ink on canvas, or paper on ink when it is the chosen one.
class SymbolCell : public QAbstractButton {
public:
    explicit SymbolCell(const QString& symbol)
    {
        // A checkable button flips itself before clicked is emitted, so a second click on the
        // chosen cell would clear it; the setIcon call connected to clicked checks it again.
        setCheckable(true);
        // The symbol is kept as a dynamic property because setIcon sees the cells as plain
        // QAbstractButton pointers and matches them by this value.
        setProperty("symbol", symbol);
        setAccessibleName(symbol);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(34);
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        TactileButtonStyle::apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        Kit::drawFramedRect(p, QRectF(rect()), 8, (on ? Palette::uiInk() : Palette::uiCanvas()).resolved(),
            (on ? Palette::uiInk() : Palette::uiHairline()).resolved());
        Kit::drawSymbol(p, QRectF(rect()), property("symbol").toString(), 15,
            (on ? Palette::uiPaper() : Palette::uiInk()).resolved());
    }
};

// The key is the Russian source text itself, looked up in the "Brimvel" context; without a
// translation it is shown unchanged.
PlainLabel* fieldLabel(const char* key)
{
    return label(QCoreApplication::translate("Brimvel", key), 11, QFont::Medium, Palette::uiMidGray());
}

} // namespace

const QStringList& PromptEditorView::symbols()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order here is the order of the grid.
    static const QStringList list = { QStringLiteral("sparkles"), QStringLiteral("wrench.and.screwdriver"),
        QStringLiteral("briefcase"), QStringLiteral("pencil.and.outline"), QStringLiteral("text.quote"),
        QStringLiteral("checklist"), QStringLiteral("doc.text"), QStringLiteral("character.cursor.ibeam"),
        QStringLiteral("globe"), QStringLiteral("waveform"), QStringLiteral("bolt.fill"), QStringLiteral("tag"),
        QStringLiteral("lightbulb"), QStringLiteral("target"), QStringLiteral("envelope"),
        QStringLiteral("questionmark") };
    return list;
}

PromptEditorView::PromptEditorView(const std::optional<AIPromptTemplate>& prompt, PromptStore& store, QWidget* parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_store(store)
{
    Kit::ensureRepaintOnAppearanceChange();
    Kit::applyPalette(this);
    setObjectName(QStringLiteral("promptEditorSheet"));
    const QString heading = isEditingExisting() ? QCoreApplication::translate("Brimvel", "Редактировать промпт")
                                                : QCoreApplication::translate("Brimvel", "Новый промпт");
    setWindowTitle(heading);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(540, 520);
    resize(560, 620);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 20, 20, 24);
    header->setSpacing(8);
    // m_icon already holds its default, "sparkles", from the member initialiser; a template's own
    // icon arrives later with seed.
    m_headerSymbol = new SymbolCircle(m_icon, 30, 13, Palette::uiCanvas(), Palette::uiInk());
    header->addWidget(m_headerSymbol, 0, Qt::AlignVCenter);
    m_heading = label(heading, 15, QFont::Bold, Palette::uiInk());
    header->addWidget(m_heading, 1, Qt::AlignVCenter);
    m_close = new CircleSymbolButton(QStringLiteral("xmark"), 11, Palette::uiMidGray(), Palette::uiSidebar(), true, 28);
    m_close->setAccessibleName(QCoreApplication::translate("Brimvel", "Закрыть"));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    v->addLayout(header);
    v->addWidget(new Divider);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(16);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(6);
    titleBlock->addWidget(fieldLabel("Заголовок"));
    // The factory hands the created line edit back through m_title, which the connect below needs.
    titleBlock->addWidget(
        FieldFrame::lineEdit(QCoreApplication::translate("Brimvel", "Например: Краткий пересказ"), false, &m_title));
    // The slot reads both text fields and m_save, which do not exist yet at this point. Text must
    // therefore not be set on m_title until the constructor has built them all; the initial
    // filling is left to seed.
    connect(m_title, &QLineEdit::textChanged, this, &PromptEditorView::refreshSaveButton);
    c->addLayout(titleBlock);

    auto* symbolBlock = new QVBoxLayout;
    symbolBlock->setSpacing(8);
    symbolBlock->addWidget(fieldLabel("Иконка"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < symbols().size(); ++i) {
        auto* cell = new SymbolCell(symbols().at(i));
        const QString symbol = symbols().at(i);
        connect(cell, &QAbstractButton::clicked, this, [this, symbol] { setIcon(symbol); });
        // Six cells to a row: index 7 lands in row 1, column 1, and the last of the sixteen, index
        // 15, in row 2, column 3.
        grid->addWidget(cell, i / 6, i % 6);
        m_cells << cell;
    }
    // Equal stretch shares the spare width evenly among the columns.
    for (int col = 0; col < 6; ++col)
        grid->setColumnStretch(col, 1);
    symbolBlock->addLayout(grid);
    c->addLayout(symbolBlock);

    auto* systemBlock = new QVBoxLayout;
    systemBlock->setSpacing(6);
    systemBlock->addWidget(fieldLabel("Инструкция"));
    FieldFrame* editorFrame = FieldFrame::textEditor(&m_system);
    m_system->setFixedHeight(180);
    connect(m_system, &QPlainTextEdit::textChanged, this, &PromptEditorView::refreshSaveButton);
    systemBlock->addWidget(editorFrame);
    PlainLabel* hint = label(
        QCoreApplication::translate("Brimvel", "Опишите задачу: что ИИ должен сделать с расшифрованным текстом."), 10,
        QFont::Normal, Palette::uiMidGray());
    systemBlock->addWidget(hint);
    c->addLayout(systemBlock);
    // Takes up the spare height, so the blocks stay together at the top when the sheet is taller
    // than its content.
    c->addStretch(1);
    scroll->setWidget(content);
    v->addWidget(scroll, 1);
    v->addWidget(new Divider);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    footer->setSpacing(8);
    m_reset = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Сбросить"));
    connect(m_reset, &QAbstractButton::clicked, this, &PromptEditorView::resetToDefault);
    // Only a template whose id is among the built-in ones has shipped content to go back to.
    // m_prompt is tested first because a new prompt has no id to read.
    m_reset->setVisible(m_prompt && AIPromptDefaults::builtinIDs().contains(m_prompt->id));
    footer->addWidget(m_reset);
    footer->addStretch(1);
    m_cancel = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Отмена"));
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    footer->addWidget(m_cancel);
    m_save = new UIPrimaryButton(QCoreApplication::translate("Brimvel", "Сохранить"));
    connect(m_save, &QAbstractButton::clicked, this, &PromptEditorView::save);
    footer->addWidget(m_save);
    v->addLayout(footer);

    // These two need the header symbol, the cells, both fields and m_save, so they come last. They
    // mark the default symbol and leave the save button disabled while the fields are blank.
    setIcon(m_icon);
    refreshSaveButton();
}

QAbstractButton* PromptEditorView::closeButton() const
{
    return m_close;
}

QString PromptEditorView::titleText() const
{
    return m_title->text();
}

QString PromptEditorView::systemText() const
{
    return m_system->toPlainText();
}

bool PromptEditorView::canSave() const
{
    // Text made only of spaces or line breaks counts as blank, so a title of "   " keeps the
    // button disabled.
    return !titleText().trimmed().isEmpty() && !systemText().trimmed().isEmpty();
}

// Setting the texts fires their textChanged signals when the content differs, which brings the
// save button up to date without a call here. Calling this again overwrites whatever has been
// typed.
void PromptEditorView::seed()
{
    if (!m_prompt)
        return;
    m_title->setText(m_prompt->title);
    setIcon(m_prompt->icon);
    m_system->setPlainText(m_prompt->system);
}

void PromptEditorView::save()
{
    const QString title = titleText().trimmed();
    const QString system = systemText().trimmed();
    // Repeats the canSave test on the trimmed texts, since save is public and can be called
    // without going through the button.
    if (title.isEmpty() || system.isEmpty())
        return;
    if (!m_prompt) {
        m_store.create(title, m_icon, system);
    } else {
        // Starts from a copy of the original so that the id and the other fields not edited here
        // reach the store unchanged.
        AIPromptTemplate changed = *m_prompt;
        changed.title = title;
        changed.icon = m_icon;
        changed.system = system;
        m_store.update(changed);
    }
    // Closes the sheet with the accepted result, after the store has been given the change.
    accept();
}

void PromptEditorView::resetToDefault()
{
    if (!m_prompt)
        return;
    // Goes straight to the store, so cancelling the sheet afterwards does not bring the former
    // content back. The fields are then read from the store, because m_prompt still holds the
    // content from before the reset. If the id is not found there, the fields stay as they are.
    m_store.reset(m_prompt->id);
    for (const AIPromptTemplate& t : m_store.templates()) {
        if (t.id == m_prompt->id) {
            m_title->setText(t.title);
            setIcon(t.icon);
            m_system->setPlainText(t.system);
            break;
        }
    }
}

// The single place that changes m_icon. An icon that is not in the grid leaves every cell
// unchecked, yet it is still passed to the header and kept in m_icon, so saving preserves it.
void PromptEditorView::setIcon(const QString& icon)
{
    m_icon = icon;
    m_headerSymbol->setSymbol(icon);
    // as_const keeps the loop from detaching the implicitly shared list.
    for (QAbstractButton* cell : std::as_const(m_cells))
        cell->setChecked(cell->property("symbol").toString() == icon);
}

void PromptEditorView::refreshSaveButton()
{
    m_save->setEnabled(canSave());
}

void PromptEditorView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; seeding on those would wipe out unsaved typing. A show made by the program does
    // reload the fields.
    if (!event->spontaneous())
        seed();
}

void PromptEditorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::uiPaper().resolved());
}
