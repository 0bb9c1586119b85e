/*
 * Builds the About sheet as one vertical column and fixes its size once the content is in place.
 * The constructor does nearly all the work: it stacks the icon, name and version, the description,
 * the technology badges, the link buttons and the footer, then measures the column at the sheet's
 * width. The two local widgets size and paint themselves. A click on a link button hands its
 * address to the callback given to the constructor, so the sheet itself does not know how links
 * are opened. The painting code resolves its colours each time it draws, so a repaint is enough to
 * follow a change of appearance.
 */
#include "screens/AboutView.h"

#include "app/AboutLinks.h"
#include "common/Palette.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UIBadge.h"
#include "interface/kit/UIOutlineButton.h"
#include "screens/SettingsParts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A technology label: monospaced bold caps in a small rounded box, shown as written.
class TechBadge : public QWidget {
public:
    explicit TechBadge(const QString& text)
        : m_text(text)
    {
        m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        m_font.setPixelSize(9);
        m_font.setBold(true);
        // The font must be complete before it is measured, and paintEvent draws with the same one,
        // so the box fits its text. The padding is 8 px at each side and 4 px above and below: a
        // text 50 px wide gives a box 66 px wide.
        const QFontMetrics fm(m_font);
        setFixedSize(fm.horizontalAdvance(m_text) + 16, fm.height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Palette::uiHairline().resolved(), 1));
        p.setBrush(Palette::uiCanvas().resolved());
        // A 1 px pen is centred on the outline, so the rectangle is pulled in by half a pixel.
        // Without that the outer half of the stroke would fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setFont(m_font);
        p.setPen(Palette::uiInk().resolved());
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
};

// A link button: symbol and title centred on a canvas pill with a hairline.
class AboutLinkButton : public QAbstractButton {
public:
    // The title is stored as the button's own text, which paintEvent reads back. The height is
    // fixed from the font plus 14 px, while the width is left to the layout, so two buttons on a
    // line can share it equally.
    AboutLinkButton(const QString& title, const QString& icon)
        : m_icon(icon)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(Kit::font(12, QFont::Medium)).height() + 14);
        TactileButtonStyle::apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Palette::uiHairline().resolved(), 1));
        p.setBrush(Palette::uiCanvas().resolved());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QFont f = Kit::font(12, QFont::Medium);
        const int textW = QFontMetrics(f).horizontalAdvance(text());
        // Symbol (12), gap (6) and title are centred as one group. In a button 152 px wide with a
        // title of 40 px the group takes 58, so the symbol starts at 47 and the title at 65. The
        // title is not shortened: one wider than the button would make x negative and be cut at
        // both ends.
        const int total = 12 + 6 + textW;
        const int x = (width() - total) / 2;
        const QColor ink = Palette::uiInk().resolved();
        Kit::drawSymbol(p, QRectF(x, 0, 12, height()), m_icon, 11, ink);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRect(x + 18, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString m_icon;
};

constexpr int kWidth = 360;

} // namespace

// Reads the version from the application object at the moment of the call, so the application's
// version has to be set before the sheet is built: the badge takes the text once, in the
// constructor.
QString AboutView::currentVersionStr()
{
    return AboutLinks::versionText(QCoreApplication::applicationVersion());
}

AboutView::AboutView(std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent)
    , m_openUrl(std::move(openUrl))
{
    Kit::ensureRepaintOnAppearanceChange();
    setObjectName(QStringLiteral("aboutSheet"));
    setWindowTitle(QCoreApplication::translate("Brimvel", "О программе"));
    // Blocks the parent window while the sheet is open, and not the program's unrelated windows.
    // It has to be set before the sheet is shown to take effect.
    setWindowModality(Qt::WindowModal);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(20);

    auto* identity = new QVBoxLayout;
    identity->setSpacing(10);
    auto* icon = new QLabel;
    // Without an application icon this pixmap is empty; the fixed size below keeps the 64 px place
    // in the column all the same.
    icon->setPixmap(QGuiApplication::windowIcon().pixmap(64, 64));
    icon->setFixedSize(64, 64);
    auto* shadow = new QGraphicsDropShadowEffect(icon);
    shadow->setColor(QColor(0, 0, 0, 31));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    // The label takes ownership of the effect. An alpha of 31 out of 255 makes the shadow about 12
    // % black.
    icon->setGraphicsEffect(shadow);
    identity->addWidget(icon, 0, Qt::AlignHCenter);
    auto* name
        = SettingsParts::label(QCoreApplication::translate("Brimvel", "Бримвел"), 20, QFont::Bold, Palette::uiInk());
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    identity->addWidget(name);
    identity->addWidget(new UIBadge(currentVersionStr()), 0, Qt::AlignHCenter);
    v->addLayout(identity);

    auto* description = SettingsParts::label(QCoreApplication::translate("Brimvel",
                                                 "Автоматический ввод надиктованного текста и расшифровка "
                                                 "аудиофайлов. Локальная обработка речи без передачи данных "
                                                 "посторонним."),
        12, QFont::Normal, Palette::uiMidGray());
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    description->setObjectName(QStringLiteral("aboutDescription"));
    // A row of its own narrows the description further than the sheet's margins do: 360 less twice
    // 24 and twice 12 leaves 288 px for its lines.
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->setContentsMargins(12, 0, 12, 0);
    descriptionRow->addWidget(description);
    v->addLayout(descriptionRow);
    v->addWidget(new SettingsParts::Divider);

    auto* tech = new QHBoxLayout;
    tech->setSpacing(8);
    // This stretch and the equal one after the badges keep the group centred.
    tech->addStretch(1);
    // The model's name stands as written; the platform badges say what this build runs on.
    tech->addWidget(new TechBadge(QStringLiteral("GIGAAM V3")));
    tech->addWidget(new TechBadge(QCoreApplication::translate("Brimvel", "APPLE SILICON")));
    tech->addWidget(new TechBadge(QCoreApplication::translate("Brimvel", "CORE ML")));
    tech->addStretch(1);
    v->addLayout(tech);
    v->addWidget(new SettingsParts::Divider);

    // Only the links this build has addresses for; the licence is shipped with the program.
    const struct {
        const char* title;
        const char* icon;
        QUrl url;
    } links[] = {
        { "GitHub", "terminal.fill", AboutLinks::repository() },
        { QT_TRANSLATE_NOOP("Brimvel", "Сайт"), "globe", AboutLinks::site() },
        { QT_TRANSLATE_NOOP("Brimvel", "Поддержка"), "envelope", AboutLinks::support() },
        { QT_TRANSLATE_NOOP("Brimvel", "Релизы"), "doc.text", AboutLinks::releases() },
        { QT_TRANSLATE_NOOP("Brimvel", "Лицензия"), "doc.text", AboutLinks::licenceFile() },
    };
    auto* grid = new QVBoxLayout;
    grid->setSpacing(8);
    QHBoxLayout* line = nullptr;
    for (const auto& link : links) {
        if (link.url.isEmpty())
            continue;
        // Counts the buttons already made, not the entries looked at, so a skipped link leaves no
        // gap: without a site address, the support button moves up beside the repository. The
        // count is 0 at the first button, so a line exists before anything is added to it. With an
        // odd number the last button has its line to itself.
        if (m_links.size() % 2 == 0) {
            line = new QHBoxLayout;
            line->setSpacing(8);
            grid->addLayout(line);
        }
        auto* b
            = new AboutLinkButton(QCoreApplication::translate("Brimvel", link.title), QString::fromLatin1(link.icon));
        // The handler needs its own copy, because the array of links is gone when the constructor
        // returns and the clicks come later.
        const QUrl url = link.url;
        // The callback may be empty, and calling an empty std::function throws, hence the test
        // inside.
        connect(b, &QAbstractButton::clicked, this, [this, url] {
            if (m_openUrl)
                m_openUrl(url);
        });
        m_links << b;
        line->addWidget(b, 1);
    }
    v->addLayout(grid);
    v->addWidget(new SettingsParts::Divider);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* close = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Закрыть"));
    m_close = close;
    connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    v->addLayout(footer);

    // 360 wide, as tall as the content needs at that width: the description wraps inside it. (A layout
    // of fixed size would take the content's one-line width instead.)
    setFixedSize(kWidth, v->heightForWidth(kWidth));
}

void AboutView::paintEvent(QPaintEvent*)
{
    // Paints the whole sheet in the paper colour in place of the dialog's own background.
    QPainter(this).fillRect(rect(), Palette::uiPaper().resolved());
}
