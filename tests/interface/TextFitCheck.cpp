/*
 * Walks a widget tree and describes each text it finds cut. A shown widget goes through several
 * checks: what the kit reports through TextFit, a label's measured text, a button's size hint, and
 * how much of the widget its parents leave visible. The last one runs only if an earlier step
 * found the widget to carry text. One widget can add several lines, and an empty list means that
 * nothing was found.
 */
#include "TextFitCheck.h"

#include "interface/kit/PlainLabel.h"
#include "interface/kit/TextFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QTextDocument>
#include <cmath>

namespace {

QString describe(const QWidget* widget, const QString& text, const QString& why)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return QStringLiteral("%1 \"%2\": %3").arg(name, text, why);
}

// A plain or rich label's text does not fit its contents rectangle.
QString labelCut(const QLabel* label)
{
    if (label->text().isEmpty())
        return {};
    // QLabel's margin() lies inside contentsRect(), so it has to be taken off separately.
    const QRect room
        = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // AutoText is decided with the same Qt test a label uses, so the text is measured in the form
    // it is drawn.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (label->wordWrap()) {
        // heightForWidth() already includes the label's margins, so it is compared with the full
        // height and not with `room`.
        if (label->heightForWidth(label->width()) > label->height())
            return QStringLiteral("needs more lines than it has room for");
        return {};
    }
    double needed = 0;
    int lines = 1;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // A QTextDocument has a margin of its own by default, which would be counted as text
        // width.
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        needed = document.idealWidth();
        lines = document.blockCount();
    } else {
        const QFontMetricsF fm(label->font());
        const QStringList parts = label->text().split(QLatin1Char('\n'));
        lines = int(parts.size());
        for (const QString& line : parts)
            needed = std::max(needed, fm.horizontalAdvance(line));
    }
    // The room is a whole number, so rounding up does not change the verdict; it makes the message
    // say 101 for a text of 100.2 px.
    if (std::ceil(needed) > room.width())
        return QStringLiteral("%1 px wide in %2").arg(std::ceil(needed)).arg(room.width());
    // With a line height of 16, two lines need 32 px and are reported in a room of 30.
    if (lines * QFontMetrics(label->font()).height() > room.height())
        return QStringLiteral("%1 lines in %2 px").arg(lines).arg(room.height());
    return {};
}

// The part of `widget` its parents leave visible, up to the root or a scrolled viewport (whose content
// is meant to be larger than the viewport).
QRect visiblePart(const QWidget* widget, const QWidget* root)
{
    QRect visible = widget->rect();
    if (widget == root || widget->isWindow())
        return visible;
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        // Stops before the viewport is intersected, so content scrolled out of sight is not
        // reported. Ancestors beyond the viewport are not looked at either.
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent)
            break;
        // The parent's rectangle is moved into the widget's own coordinates. A widget 100 wide at
        // x 80 in a parent 150 wide sees the parent as -80 to 70, so 70 px of it remain visible.
        visible = visible.intersected(parent->rect().translated(-widget->mapTo(parent, QPoint(0, 0))));
        if (parent == root || parent->isWindow())
            break;
    }
    return visible;
}

} // namespace

QStringList TextFitCheck::cutTexts(QWidget* root)
{
    QStringList found;
    QList<QWidget*> widgets { root };
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Visibility is asked relative to the root, so the check also works when the root itself
        // was never shown.
        if (w != root && !w->isVisibleTo(root))
            continue;
        QString text;
        for (const QString& cut : TextFit::cutTexts(w))
            found << describe(w, cut, QStringLiteral("elided or cut when drawn"));
        // `text` also decides whether the parents are checked below. A widget that draws text
        // without offering it for reading gets a placeholder, so it is not skipped.
        if (auto* plain = qobject_cast<PlainLabel*>(w))
            text = plain->text();
        else if (TextFit::drawsText(w))
            text = QStringLiteral("(drawn text)");
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            text = label->text();
            const QString why = labelCut(label);
            if (!why.isEmpty())
                found << describe(w, text, why);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            text = button->text();
            const QSize hint = button->sizeHint();
            if (hint.isValid() && button->width() < hint.width())
                found << describe(
                    w, text, QStringLiteral("%1 px wide, needs %2").arg(button->width()).arg(hint.width()));
        }
        if (text.isEmpty())
            continue;
        const QRect visible = visiblePart(w, root);
        if (visible.width() < w->width() || visible.height() < w->height()) {
            found << describe(w, text,
                QStringLiteral("%1×%2 of %3×%4 visible inside its parents")
                    .arg(visible.width())
                    .arg(visible.height())
                    .arg(w->width())
                    .arg(w->height()));
        }
    }
    return found;
}
