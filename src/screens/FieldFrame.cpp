/*
 * Wraps a text field in a painted frame and makes the field itself transparent, so the frame's
 * fill shows through. The two factories create a bare field, hand its pointer back through the out
 * parameter and pass it to the constructor, which sets the font, the drop rule and the colours.
 */
#include "screens/FieldFrame.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Ink text on no background of its own (the frame paints the canvas), in the current appearance.
void applyFieldPalette(QWidget* field)
{
    QPalette p = field->palette();
    // The three groups get the same colours, so the field looks alike whether or not its window is
    // active, and when disabled.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        p.setColor(group, QPalette::Base, Qt::transparent);
        p.setColor(group, QPalette::Window, Qt::transparent);
        p.setColor(group, QPalette::Text, Palette::uiInk().resolved());
        p.setColor(group, QPalette::WindowText, Palette::uiInk().resolved());
        p.setColor(group, QPalette::PlaceholderText, Palette::uiMidGray().resolved());
        p.setColor(group, QPalette::Highlight, Palette::uiAccent().resolved(0.25));
        p.setColor(group, QPalette::HighlightedText, Palette::uiInk().resolved());
    }
    field->setPalette(p);
}

} // namespace

FieldFrame::FieldFrame(QWidget* field, QWidget* parent)
    : QWidget(parent)
    , m_field(field)
{
    Kit::ensureRepaintOnAppearanceChange();
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(0);
    // The layout makes the field a child of the frame, so it is deleted with the frame.
    v->addWidget(field);
    field->setFont(Kit::font(13));
    field->setAcceptDrops(false);
    applyFieldPalette(field);
    // The palette holds colours already resolved for one appearance, so it has to be built again
    // when that changes.
    Kit::onAppearanceChange(field, [field] { applyFieldPalette(field); });
}

FieldFrame* FieldFrame::lineEdit(const QString& placeholder, bool secure, QLineEdit** field)
{
    auto* edit = new QLineEdit;
    edit->setFrame(false);
    edit->setPlaceholderText(placeholder);
    if (secure) {
        // Hidden characters; a password field also refuses copy, cut and dragging its text out.
        edit->setEchoMode(QLineEdit::Password);
        edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    *field = edit;
    // The frame has no parent yet; the caller has to place it, and must not use the field pointer
    // after the frame is gone.
    return new FieldFrame(edit);
}

FieldFrame* FieldFrame::textEditor(QPlainTextEdit** editor)
{
    auto* edit = new QPlainTextEdit;
    edit->setFrameShape(QFrame::NoFrame);
    // A scroll area draws its text on a separate viewport widget, which has its own background and
    // drop settings.
    edit->viewport()->setAutoFillBackground(false);
    edit->viewport()->setAcceptDrops(false);
    // The document's own margin would add to the frame's 8 px.
    edit->document()->setDocumentMargin(0);
    *editor = edit;
    return new FieldFrame(edit);
}

void FieldFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Kit::drawFramedRect(p, QRectF(rect()), 8, Palette::uiCanvas().resolved(), Palette::uiHairline().resolved());
}
