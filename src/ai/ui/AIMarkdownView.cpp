/*
 * Shows Markdown in a read-only text browser whose background is transparent, over a rounded panel
 * this widget paints itself. `setMarkdown` keeps the source text and `render` builds the document
 * from it, so the same text can be rendered again when the appearance changes.
 */
#include "ai/ui/AIMarkdownView.h"

#include "ai/AIMarkdown.h"
#include "ai/AIMarkdownDocument.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBrowser>
#include <QVBoxLayout>

AIMarkdownView::AIMarkdownView(std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QWidget(parent)
    , m_openUrl(std::move(openUrl))
    , m_browser(new QTextBrowser(this))
{
    Kit::ensureRepaintOnAppearanceChange();
    auto* layout = new QVBoxLayout(this);
    // Inside the 1 px outline; with the document's margin the text is padded 14.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_browser);

    m_browser->setFrameShape(QFrame::NoFrame);
    // Stops the browser from navigating by itself; anchorClicked is still emitted, and the handler
    // below decides what happens.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setAcceptDrops(false);
    m_browser->viewport()->setAcceptDrops(false);
    m_browser->setTextInteractionFlags(
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The browser, its viewport and the style sheet all have to leave the background unpainted, or
    // a square fill would cover the rounded panel.
    m_browser->setAutoFillBackground(false);
    m_browser->viewport()->setAutoFillBackground(false);
    m_browser->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_browser->document()->setDocumentMargin(13);
    Kit::applyPalette(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // With an empty callback links do nothing.
        if (m_openUrl && AIMarkdownDocument::isOpenableLink(url))
            m_openUrl(url);
    });
    // The accent colour is resolved into the document when it is filled, so a repaint alone would
    // keep the old one.
    Kit::onAppearanceChange(this, [this] { render(); });
}

void AIMarkdownView::setMarkdown(const QString& markdown)
{
    m_markdown = markdown;
    render();
}

void AIMarkdownView::render()
{
    AIMarkdownDocument::fill(*m_browser->document(), AIMarkdown::renderedMarkdown(m_markdown), Kit::font(14),
        Palette::uiAccent().resolved());
}

void AIMarkdownView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen is centred on its path. The half-pixel inset puts the outline of a 200 px wide
    // widget between 0 and 1 and between 199 and 200, sharp and unclipped.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, Palette::uiSidebar().resolved());
    p.setPen(QPen(Palette::uiHairline().resolved(), 1.0));
    p.drawPath(shape);
}
