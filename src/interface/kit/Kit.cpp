/*
 * Shared helpers that keep widgets in the application's fonts and colours and draw its symbols and
 * frames. Colours that must follow the look are stored in their dynamic form and resolved again
 * whenever the appearance changes. The palette and label helpers apply their colours at once and
 * then register for later changes, while painted widgets depend on a single application-wide
 * repaint. The drawing helpers keep no state and take colours already resolved.
 */
#include "interface/kit/Kit.h"

#include "common/Appearance.h"
#include "common/IconRegistry.h"
#include "common/Palette.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

QFont Kit::font(int pixelSize, QFont::Weight weight)
{
    // Starts from the application's font, so the family stays the same and just size and weight
    // differ.
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

void Kit::onAppearanceChange(QObject* context, std::function<void()> apply)
{
    ensureRepaintOnAppearanceChange();
    // The callback does not run on registration, so callers apply the first state themselves. The
    // connection ends with the context object, which should therefore be whatever object the
    // callback captures.
    QObject::connect(&Appearance::shared(), &Appearance::changed, context, [apply = std::move(apply)] { apply(); });
}

namespace {

// A style sheet on a scroll area copies the area's palette into its viewport once, where it would keep
// the colours of the look it was made in: the viewport is given them too.
void setPaletteOf(QWidget* widget, const std::function<void(QPalette&)>& change)
{
    // Changes a copy of the widget's present palette, so roles the callback leaves alone keep
    // their colours.
    QPalette p = widget->palette();
    change(p);
    widget->setPalette(p);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        QPalette v = area->viewport()->palette();
        change(v);
        area->viewport()->setPalette(v);
    }
}

} // namespace

void Kit::setPaletteColor(QWidget* widget, QPalette::ColorRole role, const DynamicColor& color)
{
    // Captures the dynamic colour and not a resolved one, or each later change would set the old
    // colour again. Every call adds a connection that lasts as long as the widget; for the same
    // role they run in the order made, so the latest call wins.
    auto apply
        = [widget, role, color] { setPaletteOf(widget, [&](QPalette& p) { p.setColor(role, color.resolved()); }); };
    apply();
    onAppearanceChange(widget, apply);
}

namespace {

// The Markdown and link colour a label shows; a child of the label, so it goes with it.
class MarkdownSource : public QObject {
public:
    explicit MarkdownSource(QLabel* label)
        : QObject(label)
        , m_label(label)
    {
        // The name is how setMarkdownText finds this object again, so no other direct child of the
        // label may carry it.
        setObjectName(name());
        // Registered once per label here, so setting new text does not add connections.
        Kit::onAppearanceChange(this, [this] { render(); });
    }

    static QString name() { return QStringLiteral("kitMarkdownSource"); }

    void set(const QString& markdown, const DynamicColor& linkColor)
    {
        m_markdown = markdown;
        m_linkColor = linkColor;
        render();
    }

private:
    void render()
    {
        QTextDocument document;
        document.setMarkdown(m_markdown);
        QList<std::pair<int, int>> links; // position and length; coloured once found, as colouring splits fragments
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.isValid() && fragment.charFormat().isAnchor())
                    links.append({ fragment.position(), fragment.length() });
            }
        }
        QTextCharFormat format;
        format.setForeground(m_linkColor.resolved());
        // Colouring leaves the text as it is, so the collected positions hold throughout. In "See
        // docs" with "docs" as the link, position 4 and length 4 select 4 to 8. Merging keeps the
        // link's other formatting, its target included.
        for (const auto& [position, length] : std::as_const(links)) {
            QTextCursor cursor(&document);
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        // Set explicitly, so QLabel does not have to guess the format from the text.
        m_label->setTextFormat(Qt::RichText);
        // A fragment's markup carries no font of its own: the text keeps the label's.
        m_label->setText(QTextDocumentFragment(&document).toHtml());
    }

    QLabel* m_label;
    QString m_markdown;
    DynamicColor m_linkColor;
};

} // namespace

void Kit::setMarkdownText(QLabel* label, const QString& markdown, const DynamicColor& linkColor)
{
    // The class has no Q_OBJECT and cannot be searched for by type, so it is found by name and
    // cast. A label that already has a source reuses it, and its text and link colour are
    // replaced.
    auto* source
        = static_cast<MarkdownSource*>(label->findChild<QObject*>(MarkdownSource::name(), Qt::FindDirectChildrenOnly));
    if (!source)
        source = new MarkdownSource(label);
    source->set(markdown, linkColor);
}

void Kit::ensureRepaintOnAppearanceChange()
{
    // Many widgets and helpers call this, but the flag leaves a single connection. The application
    // object must exist by then, since it is the connection's context.
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&Appearance::shared(), &Appearance::changed, qApp, [] {
        const auto windows = QApplication::topLevelWidgets();
        // Children inside the dirty area repaint with their parent; a full update covers them all.
        for (QWidget* w : windows)
            w->update();
    });
}

namespace {

void setKitPalette(QWidget* widget)
{
    // Goes through the shared helper so that a scroll area's viewport receives the same roles.
    setPaletteOf(widget, [](QPalette& p) {
        p.setColor(QPalette::Window, Palette::uiCanvas().resolved());
        p.setColor(QPalette::WindowText, Palette::uiInk().resolved());
        p.setColor(QPalette::Base, Palette::uiPaper().resolved());
        p.setColor(QPalette::AlternateBase, Palette::uiSidebar().resolved());
        p.setColor(QPalette::Text, Palette::uiInk().resolved());
        p.setColor(QPalette::PlaceholderText, Palette::uiMidGray().resolved());
        p.setColor(QPalette::Button, Palette::uiPaper().resolved());
        p.setColor(QPalette::ButtonText, Palette::uiInk().resolved());
        p.setColor(QPalette::Mid, Palette::uiHairline().resolved());
        p.setColor(QPalette::Highlight, Palette::uiAccent().resolved(0.25));
        // Selected text keeps the ordinary ink colour, so the highlight changes just the
        // background behind it.
        p.setColor(QPalette::HighlightedText, Palette::uiInk().resolved());
        p.setColor(QPalette::ToolTipBase, Palette::uiPaper().resolved());
        p.setColor(QPalette::ToolTipText, Palette::uiInk().resolved());
    });
}

} // namespace

void Kit::applyPalette(QWidget* widget)
{
    setKitPalette(widget);
    // The colours put into a palette are resolved values, so the whole set is written again at
    // each change.
    onAppearanceChange(widget, [widget] { setKitPalette(widget); });
}

void Kit::drawSymbol(QPainter& painter, const QRectF& rect, const QString& name, int pixelSize, const QColor& color)
{
    // The pixmap is requested for the target's pixel ratio, so symbols stay sharp on dense
    // screens; a painter without a device counts as 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = IconRegistry::pixmap(name, pixelSize, color, dpr);
    const QSizeF size(pixelSize, pixelSize);
    // The symbol is centred in the rectangle and not stretched to it: 13 px in a 16 by 30 frame at
    // x 12 lands at 13.5, 8.5.
    painter.drawPixmap(
        QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), pm, QRectF(pm.rect()));
}

void Kit::drawFramedRect(
    QPainter& painter, const QRectF& bounds, qreal radius, const QColor& fill, const QColor& outline)
{
    QPainterPath shape;
    // The half-pixel inset keeps the 1 px outline inside the bounds: for a width of 100 the line
    // is centred on 0.5 and 99.5. Antialiasing is left to the caller, and the painter keeps the
    // outline pen afterwards.
    shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}
