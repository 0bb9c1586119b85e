/*
 * Lays out one page of the design kit's controls, each frozen in a state a screenshot can show.
 * The constructor fills a left and a right column, mostly with a caption followed by its control,
 * and paintEvent puts the canvas colour behind them. States that normally need a pointer or a
 * running animation are forced: one button's motion is set directly, the shimmer is paused at a
 * fixed time, and chosen widgets are sent enter events. Those events come last, because their
 * targets are found by a row state or a property set while the page was being built.
 */
#include "KitGallery.h"

#include "common/IconRegistry.h"
#include "common/Palette.h"
#include "interface/kit/DropdownList.h"
#include "interface/kit/DropdownRowView.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/ShimmerModifier.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UICard.h"
#include "interface/kit/UIDestructiveButton.h"
#include "interface/kit/UIDropdownMenu.h"
#include "interface/kit/UIDropdownPicker.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "interface/kit/UISeekSlider.h"
#include "interface/kit/UISegmented.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The label is created without a parent and gets one when it is added to a layout that already
// belongs to a widget. A caption that is never added has no owner.
PlainLabel* caption(const QString& text)
{
    auto* label = new PlainLabel(text);
    label->setPixelSize(11, QFont::DemiBold);
    label->setColor(Palette::uiMidGray());
    return label;
}

// Adds a caption and, below it, an empty horizontal layout that the caller fills. The column must
// already be part of a widget's layout, so that what is added gets a parent at once. Callers
// finish with addStretch(), which keeps the controls together at the left.
QHBoxLayout* row(QVBoxLayout* column, const QString& title)
{
    column->addWidget(caption(title));
    auto* layout = new QHBoxLayout;
    layout->setSpacing(10);
    column->addLayout(layout);
    return layout;
}

// A grey placeholder like the history list's loading card.
class SkeletonBars : public QWidget {
public:
    // The size follows the bars drawn below: the widest is 260, and the lowest ends at 38 + 10 =
    // 48, which leaves 6 px under it.
    SkeletonBars() { setFixedSize(260, 54); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is resolved at each paint instead of being stored, so a repaint looks it up
        // again.
        p.setBrush(Palette::uiHairline().resolved());
        // Each radius is half its bar's height (12 / 2 = 6, 10 / 2 = 5), which makes the ends full
        // half circles.
        p.drawRoundedRect(QRectF(0, 0, 180, 12), 6, 6);
        p.drawRoundedRect(QRectF(0, 20, 260, 10), 5, 5);
        p.drawRoundedRect(QRectF(0, 38, 220, 10), 5, 5);
    }
};

// The palette's colours as swatches, and the transcript highlights over text.
class Swatches : public QWidget {
public:
    // Swatches end near y 31, their names take 34 to 48 and the words start at 56, so 28 px remain
    // for a line of 15-size text and its 4 px of padding.
    Swatches() { setFixedHeight(84); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The table keeps pointers, so it relies on the palette accessors returning references to
        // objects that live on, not values.
        const std::pair<const char*, const DynamicColor*> colors[] = {
            { "canvas", &Palette::uiCanvas() },
            { "paper", &Palette::uiPaper() },
            { "sidebar", &Palette::uiSidebar() },
            { "ink", &Palette::uiInk() },
            { "inkSoft", &Palette::uiInkSoft() },
            { "midGray", &Palette::uiMidGray() },
            { "hairline", &Palette::uiHairline() },
            { "warn", &Palette::uiWarn() },
            { "ember", &Palette::uiEmber() },
            { "accent", &Palette::uiAccent() },
        };
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(Kit::font(10));
        int x = 0;
        for (const auto& [name, color] : colors) {
            p.setPen(QPen(Palette::uiHairline().resolved(), 1));
            p.setBrush(color->resolved());
            // The half-pixel offset puts the 1 px outline on whole pixels. With its outline a
            // swatch covers 57 px, so the step of 64 leaves a gap of 7.
            p.drawRoundedRect(QRectF(x + 0.5, 0.5, 56, 30), 6, 6);
            p.setPen(Palette::uiMidGray().resolved());
            p.drawText(QRect(x, 34, 60, 14), Qt::AlignLeft, QString::fromLatin1(name));
            // Ten swatches need 9 * 64 + 57 = 633 px. Only the height is fixed, so in a narrower
            // widget the last ones are clipped.
            x += 64;
        }
        const QString words[] = { QStringLiteral("слово"), QStringLiteral("звучит"), QStringLiteral("найдено"),
            QStringLiteral("текущее") };
        // Paired with the words by index; the null entry leaves the first word without a
        // background. A new word needs an entry in both arrays and a higher bound in the loop
        // below.
        const DynamicColor* backs[]
            = { nullptr, &Palette::transcriptHighlight(), &Palette::searchMatch(), &Palette::searchCurrentMatch() };
        p.setFont(Kit::font(15));
        const QFontMetrics fm(p.font());
        x = 0;
        for (int i = 0; i < 4; ++i) {
            // The text is centred, so the extra 6 and 4 px become 3 px at each side and 2 px above
            // and below it.
            const QRect r(x, 56, fm.horizontalAdvance(words[i]) + 6, fm.height() + 4);
            if (backs[i])
                p.fillRect(r, backs[i]->resolved());
            p.setPen(Palette::uiInk().resolved());
            p.drawText(r, Qt::AlignCenter, words[i]);
            x += r.width() + 8;
        }
    }
};

} // namespace

KitGallery::KitGallery(QWidget* parent)
    : QWidget(parent)
{
    // The paint code here resolves its colours only while it runs, so a change of appearance
    // becomes visible only with a repaint.
    Kit::ensureRepaintOnAppearanceChange();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setSpacing(32);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    // The columns share the width 3 to 2 as far as their minimum sizes allow: a page 1080 wide
    // keeps 1080 - 48 - 32 = 1000 px after margins and spacing, which gives 600 and 400.
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);

    left->addWidget(caption(QStringLiteral("PALETTE")));
    left->addWidget(new Swatches);

    auto* buttons = row(left, QStringLiteral("BUTTONS (the last one pressed)"));
    buttons->addWidget(new UIPrimaryButton(QStringLiteral("Сохранить")));
    buttons->addWidget(new UIOutlineButton(QStringLiteral("Отмена")));
    buttons->addWidget(new UIDestructiveButton(QStringLiteral("Удалить")));
    auto* pressed = new UIPrimaryButton(QStringLiteral("Нажата"));
    // No mouse press is simulated; the effect's motion is put straight at 1.0. This needs the
    // button to have its TactileButtonStyle installed as graphics effect by the time its
    // constructor returns, since the cast gives null for any other effect.
    qobject_cast<TactileButtonStyle*>(pressed->graphicsEffect())->motion().jumpTo(1.0);
    buttons->addWidget(pressed);
    buttons->addStretch();

    auto* badges = row(left, QStringLiteral("BADGES"));
    badges->addWidget(new UIBadge(QStringLiteral("ru")));
    badges->addWidget(new UIBadge(QStringLiteral("whisper")));
    badges->addWidget(new UIBadge(QStringLiteral("Новое")));
    badges->addStretch();

    auto* pickers = row(left, QStringLiteral("DROPDOWN TRIGGERS: ideal, width 200, empty, menu"));
    auto* ideal = new UIDropdownPicker;
    ideal->setOptions({ { QStringLiteral("Переключение"), {}, 1 }, { QStringLiteral("Удержание"), {}, 2 } });
    // The selection is an option's value, not its index: 1 picks the first option here.
    ideal->setSelection(1);
    pickers->addWidget(ideal);
    auto* fixed = new UIDropdownPicker;
    fixed->setOptions({ { QStringLiteral("Русский"), {}, 1 } });
    fixed->setSelection(1);
    fixed->setTriggerWidth(200);
    pickers->addWidget(fixed);
    pickers->addWidget(new UIDropdownPicker);
    auto* menuTrigger = new QWidget;
    auto* menuTriggerLayout = new QHBoxLayout(menuTrigger);
    // Without the zero margins the style's default layout margins would be added to the trigger's
    // content.
    menuTriggerLayout->setContentsMargins(0, 0, 0, 0);
    menuTriggerLayout->setSpacing(4);
    menuTriggerLayout->addWidget(new SymbolView(QStringLiteral("square.and.arrow.up"), 14, Palette::uiInk()));
    auto* menuLabel = new PlainLabel(QStringLiteral("Экспорт"));
    menuLabel->setPixelSize(13, QFont::Medium);
    menuTriggerLayout->addWidget(menuLabel);
    pickers->addWidget(new UIDropdownMenu(menuTrigger));
    pickers->addStretch();

    // Added directly to the column and not through row(), so no stretch beside it competes for the
    // width.
    auto* full = new UIDropdownPicker;
    full->setOptions({ { QStringLiteral("Микрофон по умолчанию"), {}, 1 } });
    full->setSelection(1);
    full->setFullWidth(true);
    left->addWidget(caption(QStringLiteral("FULL-WIDTH TRIGGER")));
    left->addWidget(full);

    left->addWidget(caption(QStringLiteral("SEEK SLIDER: 0 %, 35 %, hovered 70 %, beyond the end")));
    // The last value lies outside the 0 to 1 range on purpose, to show what the slider does with
    // it.
    for (double v : { 0.0, 0.35, 0.7, 1.4 }) {
        auto* slider = new UISeekSlider;
        slider->setRange(0, 1);
        slider->setValue(v);
        // Exact comparison works because both sides are the same literal. The property only marks
        // the slider; the enter event that hovers it is sent at the end of the constructor.
        if (v == 0.7)
            slider->setProperty("galleryHover", true);
        left->addWidget(slider);
    }

    left->addWidget(caption(QStringLiteral("SEGMENTED")));
    auto* segmented = new UISegmented;
    segmented->setSegments(
        { { QStringLiteral("Неделя"), 7 }, { QStringLiteral("Месяц"), 30 }, { QStringLiteral("Всё время"), 0 } });
    // Again a value and not an index: 30 is the middle segment.
    segmented->setSelection(30);
    left->addWidget(segmented);

    left->addWidget(caption(QStringLiteral("PLAIN LABEL, two lines, elided; markup stays text")));
    auto* label
        = new PlainLabel(QStringLiteral("<b>Не жирный</b> текст заметки, который не помещается в две строки "
                                        "и потому обрезается многоточием в конце второй строки, как и должно."));
    label->setMaximumLines(2);
    // Without this limit a wide page could fit the text in two lines, and no ellipsis would show.
    label->setMaximumWidth(420);
    label->setColor(Palette::uiInkSoft());
    left->addWidget(label);
    left->addStretch();

    right->addWidget(caption(QStringLiteral("CARD")));
    auto* cardContent = new QWidget;
    auto* cardLayout = new QVBoxLayout(cardContent);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new PlainLabel(QStringLiteral("Заголовок карточки"));
    title->setPixelSize(16, QFont::DemiBold);
    cardLayout->addWidget(title);
    auto* body = new PlainLabel(QStringLiteral("Содержимое в отступе 20 от края, на бумаге с тонкой рамкой."));
    body->setColor(Palette::uiMidGray());
    cardLayout->addWidget(body);
    right->addWidget(new UICard(cardContent));

    right->addWidget(caption(QStringLiteral("SHIMMER (paused mid-sweep)")));
    auto* skeleton = new SkeletonBars;
    auto* shimmer = ShimmerModifier::apply(skeleton);
    // The animation is started, paused and only then moved to 450, so each picture catches the
    // same frame and not whatever moment the grab happened to hit.
    shimmer->motion().repeatForever(0.0, 1.0);
    shimmer->motion().pause();
    shimmer->motion().setCurrentTime(450);
    right->addWidget(skeleton);

    right->addWidget(caption(QStringLiteral("OPEN DROPDOWN LIST (second row hovered)")));
    // Only the second row is marked as selected; the loop near the end finds it by that mark and
    // hovers it.
    QList<DropdownRow> rows = {
        { QStringLiteral("Текст"), QStringLiteral("doc.text"), false, {}, false },
        { QStringLiteral("Субтитры"), QStringLiteral("text.alignleft"), true, {}, false },
        { {}, {}, false, {}, true },
        { QStringLiteral("Скопировать"), QStringLiteral("doc.on.doc"), false, {}, false },
    };
    auto* list = new DropdownList(220, rows);
    right->addWidget(list);
    right->addSpacing(4);

    right->addWidget(caption(QStringLiteral("SYMBOLS")));
    auto* symbols = new QGridLayout;
    symbols->setSpacing(8);
    // The extra name is appended to the registry's own to show what SymbolView draws for a symbol
    // it does not know.
    const QStringList names = IconRegistry::names() << QStringLiteral("unknown.symbol");
    // Fourteen symbols to a line: index 13 ends the first line, and index 14 goes to row 1, column
    // 0.
    for (int i = 0; i < names.size(); ++i)
        symbols->addWidget(new SymbolView(names[i], 16, Palette::uiInk()), i / 14, i % 14);
    right->addLayout(symbols);
    right->addStretch();

    // Hover and pressed states shown without a pointer.
    for (auto* rowView : list->rowViews()) {
        if (rowView->row().isSelected) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            // sendEvent delivers the event before it returns, so an event on the stack is enough.
            QCoreApplication::sendEvent(rowView, &enter);
        }
    }
    // The sliders are found as children of the page, which works because the left column was
    // attached to the page's layout before they were added.
    for (auto* slider : findChildren<UISeekSlider*>()) {
        // The property is missing on the other sliders; the invalid QVariant then converts to
        // false and they stay unhovered.
        if (slider->property("galleryHover").toBool()) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(slider, &enter);
        }
    }
}

// Child widgets are painted after their parent, so the fill stays behind the controls.
void KitGallery::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::uiCanvas().resolved());
}
