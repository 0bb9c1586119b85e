/*
 * Lays out the welcome page in one card: name and tagline, two main actions, the plan row and a
 * hint about dropping files. Clicks go straight to the audio engine or the main window state, and
 * the pane itself keeps only the rows and a callback for the hot key's name. That callback is
 * asked on each show, not at construction. The small classes here paint their own rounded shapes
 * and resolve palette colours while painting, so a repaint is enough to pick up a new appearance.
 */
#include "interface/main_window/WelcomePane.h"

#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/Kit.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/SymbolView.h"
#include "interface/kit/TactileButtonStyle.h"
#include "interface/kit/UICard.h"
#include "interface/main_window/HeroActionRow.h"
#include "interface/main_window/model/MainWindowState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The colour is passed on as a DynamicColor, without being resolved here, unlike in the paint
// handlers of this pane.
PlainLabel* makeText(const QString& s, int px, QFont::Weight weight, const DynamicColor& color, QWidget* parent)
{
    auto* l = new PlainLabel(s, parent);
    l->setPixelSize(px, weight);
    l->setColor(color);
    return l;
}

// The paid plan's row: HeroActionRow's look at a smaller scale, without a badge; its subtitle wraps.
class PlanRow : public QAbstractButton {
public:
    explicit PlanRow(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Takes the full width offered, while the height follows the content, so a wrapped
        // subtitle can make the row taller.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        // Tile is defined further down in the class; this works because member function bodies are
        // compiled as if they stood after the whole class.
        auto* tile = new Tile(this);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        // The title is stored as the button's own text and read back for the label, so both hold
        // the same string. paintEvent does not draw it; the label does.
        setText(QCoreApplication::translate("Brimvel", "Бримвел+"));
        texts->addWidget(makeText(this->text(), 13, QFont::DemiBold, Palette::uiInk(), this));
        texts->addWidget(makeText(QCoreApplication::translate("Brimvel",
                                      "Облачный ИИ помогает редактировать заметки. Расшифровка — всегда локально"),
            11, QFont::Normal, Palette::uiMidGray(), this));
        row->addLayout(texts, 1);
        row->addSpacing(8);
        // This is the last child and must exist before the loop below, which reaches only the
        // widgets present when it runs. A child added after the loop would take the clicks that
        // land on it.
        row->addWidget(
            new SymbolView(QStringLiteral("chevron.right"), 10, Palette::uiMidGray(), this), 0, Qt::AlignVCenter);
        // Clicks on the texts and gaps reach the row itself.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        TactileButtonStyle::apply(this);
    }

protected:
    // QAbstractButton leaves painting to its subclasses, so this override is required. It draws
    // only the frame; the tile, texts and chevron are child widgets painted on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Kit::drawFramedRect(p, QRectF(rect()), 14, Palette::uiSidebar().resolved(), Palette::uiHairline().resolved());
    }

private:
    // The icon square at the left of the row. Its canvas fill sets it apart from the row, which is
    // filled with the sidebar colour.
    class Tile : public QWidget {
    public:
        explicit Tile(QWidget* parent)
            : QWidget(parent)
        {
            setFixedSize(34, 34);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 8, 8);
            p.fillPath(shape, Palette::uiCanvas().resolved());
            Kit::drawSymbol(p, QRectF(rect()), QStringLiteral("icloud.fill"), 15, Palette::uiInk().resolved());
        }
    };
};

// Paints the application's icon with rounded corners at a fixed size, so the layout cannot stretch
// it.
class Logo : public QWidget {
public:
    explicit Logo(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        // A clip affects only what is drawn after it, so it has to be set before the icon is
        // painted.
        p.setClipPath(clip);
        QIcon(QStringLiteral(":/icons/brimvel.svg")).paint(&p, rect());
    }
};

} // namespace

// The state is held by reference and used when the plan row is clicked, so it must outlive the
// pane. The callback may be empty; showEvent checks for that.
WelcomePane::WelcomePane(MainWindowState& state, std::function<QString()> hotKeyName, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_hotKeyName(std::move(hotKeyName))
{
    Kit::ensureRepaintOnAppearanceChange();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new UICard(nullptr, this);
    outer->addWidget(card);

    // The body has no parent yet; it is filled first and handed to the card at the end of the
    // constructor.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(24);
    // This stretch and the equal one at the end of the column share the spare height, which keeps
    // the content vertically centred.
    column->addStretch(1);

    auto* header = new QWidget(body);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    // The stretches on both sides centre the logo and the name as one group.
    nameRow->addStretch();
    nameRow->addWidget(new Logo(header), 0, Qt::AlignVCenter);
    nameRow->addWidget(
        makeText(QCoreApplication::translate("Brimvel", "Бримвел"), 20, QFont::Bold, Palette::uiInk(), header), 0,
        Qt::AlignVCenter);
    nameRow->addStretch();
    headerColumn->addLayout(nameRow);
    PlainLabel* tagline
        = makeText(QCoreApplication::translate(
                       "Brimvel", "Локальное приложение для надиктовки, расшифровки созвонов и работы с медиафайлами"),
            13, QFont::Normal, Palette::uiMidGray(), header);
    tagline->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headerColumn->addWidget(tagline);
    column->addWidget(header);

    auto* actions = new QVBoxLayout;
    actions->setSpacing(10);
    // The badge stays empty here because showEvent fills it in; the file row below gets its fixed
    // shortcut at once.
    m_dictate = new HeroActionRow(QStringLiteral("mic.fill"), QString(),
        QCoreApplication::translate("Brimvel", "Надиктовать"),
        QCoreApplication::translate("Brimvel", "Текст сразу появится под курсором в любом приложении"), body);
    m_transcribe = new HeroActionRow(QStringLiteral("video.fill"), QCoreApplication::translate("Brimvel", "⌘ + O"),
        QCoreApplication::translate("Brimvel", "Расшифровать файл"),
        QCoreApplication::translate("Brimvel", "Созвоны Zoom, Телемост и медиафайлы: MP3, MP4, WebM"), body);
    // The lambdas capture this local reference by reference, which binds them to the engine itself
    // and not to the local name. They therefore stay valid after the constructor returns, for as
    // long as the engine lives.
    AudioCapture& engine = m_state.engine();
    // With the pane as the context object, the connection ends when the pane is destroyed.
    connect(m_dictate, &QAbstractButton::clicked, this, [&engine] { engine.toggleRecording(); });
    connect(m_transcribe, &QAbstractButton::clicked, this, [&engine] { engine.importAndTranscribeFile(); });
    actions->addWidget(m_dictate);
    actions->addWidget(m_transcribe);
    column->addLayout(actions);

    auto* more = new QVBoxLayout;
    more->setSpacing(10);
    more->addWidget(makeText(
        QCoreApplication::translate("Brimvel", "Что ещё умеет"), 11, QFont::Medium, Palette::uiMidGray(), body));
    m_plan = new PlanRow(body);
    connect(m_plan, &QAbstractButton::clicked, this, [this] { m_state.openAccountSettings(); });
    more->addWidget(m_plan);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(6);
    hint->addWidget(
        new SymbolView(QStringLiteral("arrow.down.doc"), 11, Palette::uiMidGray(), body), 0, Qt::AlignVCenter);
    // The stretch factor gives the text all the width left beside the symbol.
    hint->addWidget(makeText(QCoreApplication::translate(
                                 "Brimvel", "Перетащите файл в окно программы — расшифровка начнётся автоматически"),
                        11, QFont::Normal, Palette::uiMidGray(), body),
        1);
    more->addLayout(hint);
    column->addLayout(more);
    column->addStretch(1);

    // The content takes the card's whole width: the rows' subtitles stand on one line at the window's
    // default size.
    card->setContent(body);
}

void WelcomePane::showEvent(QShowEvent* event)
{
    // Asking on each show lets a hot key changed while the pane was hidden appear the next time.
    // Calling an empty std::function would throw, so without a callback the badge is set to an
    // empty string.
    m_dictate->setBadge(m_hotKeyName ? m_hotKeyName() : QString());
    QWidget::showEvent(event);
}
