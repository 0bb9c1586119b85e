/*
 * Paints a history row as a card: a header line with date, time and duration, then at most two
 * lines of the note. The delegate turns the row's rectangle into a card rectangle, fetches the
 * item from the model and hands both to HistoryCard::paint, which gets its text from previewLines.
 * Row height is one constant that reserves both text lines, so it must be kept in step with the
 * offsets used in paint.
 */
#include "interface/main_window/HistoryCard.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/main_window/model/DateFormattingHelper.h"
#include "interface/main_window/model/HistoryListModel.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace HistoryCard {

namespace {

    constexpr int padding = 12;
    constexpr int spacing = 6;
    const QColor kSystemBlue(0, 122, 255);

    // The fonts are built on first use and kept, since painting and measuring ask for them
    // repeatedly.
    const QFont& dateFont()
    {
        static const QFont f = Kit::font(12, QFont::DemiBold);
        return f;
    }
    const QFont& smallFont()
    {
        static const QFont f = Kit::font(10);
        return f;
    }
    const QFont& textFont()
    {
        static const QFont f = Kit::font(13);
        return f;
    }

} // namespace

int rowHeight()
{
    // Two text lines are counted even for a shorter note, so rows do not differ in height. The gap
    // below the card is part of the row, and the delegate takes it off again.
    static const int h = padding + QFontMetrics(dateFont()).height() + spacing
        + 2 * QFontMetrics(textFont()).lineSpacing() + padding + gap;
    return h;
}

namespace {

    struct Preview {
        QStringList lines;
        qsizetype thirdLineStart = -1; // where a third line would begin, or -1 when the text ends within two
    };

    // Breaks the text at the given width into two lines and tries for a third just to learn
    // whether text is left over and where it begins.
    Preview layoutPreview(const QString& text, qreal width)
    {
        QString shown = text;
        // QTextLayout breaks a line at a line separator, not at a newline character. The
        // replacement is one character for one, so positions still match the original text.
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(shown, textFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (!first.isValid()) {
            layout.endLayout();
            // Without a first line the result is still one empty string, so the list is not empty.
            return { { QString() } };
        }
        first.setLineWidth(width);
        QTextLine second = layout.createLine();
        qsizetype thirdLineStart = -1;
        if (second.isValid()) {
            second.setLineWidth(width);
            const QTextLine third = layout.createLine();
            // The third line needs no width, as its start is already settled by where the second
            // one ended.
            if (third.isValid())
                thirdLineStart = third.textStart();
        }
        layout.endLayout();
        auto lineText = [&](const QTextLine& line) {
            QString s = shown.mid(line.textStart(), line.textLength());
            // The separator or space at which a line broke belongs to that line, and would
            // otherwise count towards the width when the ellipsis is fitted.
            while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace()))
                s.chop(1);
            return s;
        };
        Preview out { { lineText(first) }, thirdLineStart };
        if (second.isValid()) {
            QString s = lineText(second);
            if (thirdLineStart >= 0) {
                const QFontMetricsF fm(textFont());
                const QString ellipsis(QChar(0x2026));
                // Characters are dropped from the end until the line and its ellipsis fit
                // together; in a very narrow card the ellipsis may be left alone.
                while (!s.isEmpty() && fm.horizontalAdvance(s + ellipsis) > width)
                    s.chop(1);
                s += ellipsis;
            }
            out.lines << s;
        }
        return out;
    }

} // namespace

QStringList previewLines(const QString& text, qreal width)
{
    return layoutPreview(text, width).lines;
}

QStringList previewLines(const NoteText& text, qreal width)
{
    // Two lines are a few dozen characters of a note, and laying out a long note whole was most of a card's paint.
    // A beginning of one character a pixel of the width is laid out first. Where a line breaks and how a word is
    // shaped depend only on the characters a few places on, so when a third line begins well inside that beginning,
    // its first two lines are the whole text's; otherwise the whole text is laid out.
    constexpr qsizetype margin = 32;
    // The prefix has at least 128 characters, and a width of 216 px gives 216.
    const qsizetype prefix = std::max<qsizetype>(4 * margin, qsizetype(width));
    if (text.size() > prefix) {
        Preview preview = layoutPreview(text.left(prefix), width);
        // With a prefix of 216, a third line starting at 70 is accepted (102 is within 216), while
        // one starting at 190 is not (222), as the cut could have affected the breaks before it.
        // The move spares a copy of the list, since a member is not moved on return by itself.
        if (preview.thirdLineStart >= 0 && preview.thirdLineStart + margin <= prefix)
            return std::move(preview.lines);
    }
    return layoutPreview(text.toString(), width).lines;
}

void paint(QPainter& p, const QRectF& card, const TranscriptionItem& item, bool isSelected)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // An unselected card gets no background or outline, so the list shows through behind its text.
    if (isSelected) {
        // A soft shadow (black at 4 %, blur 4, 2 down) under the paper.
        for (int i = 4; i >= 1; --i) {
            QPainterPath s;
            s.addRoundedRect(
                card.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 12 + i / 2.0, 12 + i / 2.0);
            p.fillPath(s, QColor(0, 0, 0, 3));
        }
        p.fillPath(shape, Palette::uiPaper().resolved());
        p.setPen(QPen(Palette::uiHairline().resolved(), 1));
        p.drawPath(shape);
    }

    const QRectF inner = card.adjusted(padding, padding, -padding, -padding);
    const auto [date, time] = DateFormattingHelper::formatRussianDate(item.date);
    const QFontMetricsF dateMetrics(dateFont());
    const QFontMetricsF smallMetrics(smallFont());
    // Date, time and duration share the date font's baseline, so the smaller type lines up with
    // the larger.
    const qreal baseline = inner.top() + dateMetrics.ascent();
    qreal x = inner.left();
    // An item without an unread flag counts as read. The 6 px dot stands on the baseline and moves
    // the date 14 px to the right.
    if (item.isUnread.value_or(false)) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSystemBlue);
        p.drawEllipse(QRectF(x, baseline - 6, 6, 6));
        x += 6 + 8;
    }
    p.setFont(dateFont());
    p.setPen(isSelected ? Palette::uiInk().resolved() : Palette::uiInkSoft().resolved());
    p.drawText(QPointF(x, baseline), date);
    x += dateMetrics.horizontalAdvance(date) + 8;
    p.setFont(smallFont());
    if (!time.isEmpty()) {
        p.setPen(isSelected ? Palette::uiMidGray().resolved() : Palette::uiMidGray().resolved(0.8));
        p.drawText(QPointF(x, baseline), time);
    }
    p.setPen(Palette::uiMidGray().resolved());
    p.drawText(QPointF(inner.right() - smallMetrics.horizontalAdvance(item.duration), baseline), item.duration);

    p.setFont(textFont());
    p.setPen(isSelected ? Palette::uiInk().resolved() : Palette::uiInkSoft().resolved());
    const QFontMetricsF textMetrics(textFont());
    // This is the first text line's baseline, using the same padding, date height and spacing as
    // rowHeight.
    qreal y = inner.top() + dateMetrics.height() + spacing + textMetrics.ascent();
    for (const QString& line : previewLines(item.text, inner.width())) {
        p.drawText(QPointF(inner.left(), y), line);
        y += textMetrics.lineSpacing();
    }
    p.restore();
}

} // namespace HistoryCard

void HistoryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const HistoryListModel*>(index.model());
    // Nothing is painted when the index belongs to another kind of model, such as a proxy, or its
    // row is past the model's end.
    if (!model || index.row() >= model->rowCount())
        return;
    const QRectF card
        = QRectF(option.rect).adjusted(HistoryCard::sideInset, 0, -HistoryCard::sideInset, -HistoryCard::gap);
    const bool pressed = index.row() == m_pressedRow;
    if (pressed) {
        painter->save();
        painter->setOpacity(0.8);
        // Moving the origin to the card's centre and back makes it shrink around its middle: a 240
        // px card is drawn 230.4 wide, 4.8 px in on either side.
        painter->translate(card.center());
        painter->scale(0.96, 0.96);
        painter->translate(-card.center());
    }
    HistoryCard::paint(*painter, card, model->item(index.row()), index.data(HistoryListModel::SelectedRole).toBool());
    // The opacity and scale must be undone here, or they would carry over to whatever is drawn
    // next with this painter.
    if (pressed)
        painter->restore();
}

QSize HistoryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The view may ask before the option has a width, and 240 stands in then; the height does not
    // depend on the item.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 240, HistoryCard::rowHeight());
}
