/*
 * Wraps, measures and paints a block of plain text. A single routine, layoutFor, turns the text
 * into display lines for a given width, and the height, the size hint, the queries and the
 * painting all go through it, so the measured height matches what is drawn. Nothing is cached:
 * each call wraps again from the current text, font and line limit. Setters that can change the
 * size therefore call updateGeometry besides update, while painting resolves the colour and tells
 * TextFit whether text was lost.
 */
#include "interface/kit/PlainLabel.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/TextFit.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

PlainLabel::PlainLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(Palette::uiInk())
{
    Kit::ensureRepaintOnAppearanceChange();
    setFont(Kit::font(13));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PlainLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void PlainLabel::setMaximumLines(int lines)
{
    // A negative count becomes 0, which layoutFor reads as no limit.
    m_maxLines = std::max(0, lines);
    updateGeometry();
    update();
}

void PlainLabel::setColor(const DynamicColor& color)
{
    m_color = color;
    update();
}

// Needs no geometry call of its own: setFont sends a FontChange event, and changeEvent answers it
// with updateGeometry.
void PlainLabel::setPixelSize(int pixelSize, QFont::Weight weight)
{
    setFont(Kit::font(pixelSize, weight));
}

void PlainLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

PlainLabel::Layout PlainLabel::layoutFor(int width) const
{
    Layout out;
    // Without a usable width there are no lines, so heightForWidth gives 0.
    if (width <= 0)
        return out;
    const QFontMetricsF fm(font());
    // Hard line breaks first; each paragraph then wraps.
    QString normalized = m_text;
    // The pair goes first: if single "\r" were replaced before it, "a\r\nb" would become two
    // breaks with an empty line between.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QChar(u'\r'), QChar(u'\n'));
    normalized.replace(QChar(0x2028), QChar(u'\n'));
    normalized.replace(QChar(0x2029), QChar(u'\n'));
    const QStringList paragraphs = normalized.split(QChar(u'\n'));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (qsizetype pi = 0; pi < paragraphs.size(); ++pi) {
        const QString& para = paragraphs[pi];
        QTextLayout layout(para, font());
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList paraLines;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so the start and length are read
            // only after it is set.
            line.setLineWidth(width);
            paraLines << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // A blank paragraph still counts as one line and keeps its height.
        if (paraLines.isEmpty())
            paraLines << QString();
        for (qsizetype li = 0; li < paraLines.size(); ++li) {
            // The limit falls inside a paragraph: with a maximum of 2, a paragraph that wraps to
            // three lines stops here at its third.
            if (m_maxLines > 0 && out.lines.size() == m_maxLines) {
                out.elided = true;
                break;
            }
            out.lines << paraLines[li];
        }
        if (out.elided)
            break;
        // The limit falls exactly at a paragraph's end while others follow: "a\nb\nc" with a
        // maximum of 2 stops after "b". An empty remaining paragraph counts too, so "a\n" with a
        // maximum of 1 is elided.
        if (m_maxLines > 0 && out.lines.size() == m_maxLines && pi + 1 < paragraphs.size()) {
            out.elided = true;
            break;
        }
    }
    if (out.elided && !out.lines.isEmpty()) {
        // The last line keeps as much as fits before the ellipsis.
        QString last = out.lines.last().trimmed() + QChar(0x2026);
        // The line with its ellipsis is too wide, so two are appended to the untrimmed line; that
        // overflows as well and forces elidedText to cut.
        if (fm.horizontalAdvance(last) > width)
            last = fm.elidedText(out.lines.last() + QStringLiteral("\u2026\u2026"), Qt::ElideRight, width);
        out.lines.last() = last;
    } else {
        // A wrapped line keeps the space it broke at, which would shift right-aligned or centred
        // text.
        for (QString& line : out.lines)
            while (line.endsWith(QChar(u' ')))
                line.chop(1);
    }
    return out;
}

QStringList PlainLabel::visibleLines(int width) const
{
    return layoutFor(width).lines;
}

bool PlainLabel::isElided(int width) const
{
    return layoutFor(width).elided;
}

int PlainLabel::heightForWidth(int width) const
{
    const QFontMetrics fm(font());
    return int(layoutFor(width).lines.size()) * fm.lineSpacing();
}

// The width is that of the widest line, unwrapped, plus a spare pixel: 40.2 gives 41 + 1 = 42. The
// height then comes from wrapping at that width, so it respects the line limit.
QSize PlainLabel::sizeHint() const
{
    // Rounded up: the wrapping measures in fractions of a pixel.
    const QFontMetricsF fm(font());
    int widest = 0;
    for (const QString& line : m_text.split(QChar(u'\n')))
        widest = std::max(widest, int(std::ceil(fm.horizontalAdvance(line))) + 1);
    widest = std::max(widest, 1);
    return QSize(widest, heightForWidth(widest));
}

QSize PlainLabel::minimumSizeHint() const
{
    // Room for two ellipses on one line, so a layout may squeeze the label far below its full
    // text.
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(QChar(0x2026)) * 2, fm.lineSpacing());
}

void PlainLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color.resolved());
    const QFontMetrics fm(font());
    const Layout layout = layoutFor(width());
    const QStringList& lines = layout.lines;
    int y = 0;
    const int total = int(lines.size()) * fm.lineSpacing();
    // Lines that reach past the widget's bottom count as cut as well, even if the layout itself
    // dropped nothing.
    TextFit::mark(this, m_text, layout.elided || total > height());
    // With too little height y turns negative: 48 px of lines in 40 px, centred, start at -4 and
    // lose 4 px at each end.
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - total;
    // Vertical alignment is already spent on y, so only the horizontal part goes to each line's
    // own row.
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        p.drawText(
            QRect(0, y, width(), fm.lineSpacing()), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), line);
        y += fm.lineSpacing();
    }
}

void PlainLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
