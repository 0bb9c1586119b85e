/*
 * Holds one replaceable content widget in a padded layout and paints a rounded, outlined surface
 * behind it. Colours are resolved at each paint.
 */
#include "interface/kit/UICard.h"

#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

UICard::UICard(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    Kit::ensureRepaintOnAppearanceChange();
    m_layout->setContentsMargins(20, 20, 20, 20);
    m_layout->setSpacing(0);
    setContent(content);
}

void UICard::setContent(QWidget* content)
{
    // Setting the same widget again must stop here, or it would be scheduled for deletion and then
    // added back.
    if (m_content == content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deferred deletion lets the old content finish a handler that may have triggered the
        // replacement.
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

void UICard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    p.fillPath(shape, Palette::uiPaper().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(shape);
}
