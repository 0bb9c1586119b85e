// A live switch between the light and the dark look, on every screen: after the switch no text, field,
// coloured range or symbol keeps a colour of the look it left, and the colours of the transcript, its
// find bar and the player are the palette's. Each screen is built in one look, switched to the other
// and back, in Russian and English; a screenshot is saved after each switch.
#include "../dictation/MediaSamples.h"
#include "../screens/ScreenRig.h"
#include "Screenshot.h"
#include "ai/AICache.h"
#include "ai/AIPromptDefaults.h"
#include "ai/AIProviderPreset.h"
#include "ai/PromptStore.h"
#include "ai/ui/AIResultSheet.h"
#include "app/AppTranslator.h"
#include "common/Appearance.h"
#include "common/Palette.h"
#include "dashboard/DashboardStatsStore.h"
#include "dashboard/ui/DashboardView.h"
#include "dictation/NotePlayer.h"
#include "interface/main_window/ContentView.h"
#include "interface/main_window/NativeTextView.h"
#include "interface/main_window/NoteDetailPane.h"
#include "interface/main_window/SyncedPlayerView.h"
#include "interface/main_window/SyncedTextView.h"
#include "interface/main_window/TranscriptSearchBar.h"
#include "interface/main_window/model/MainWindowState.h"
#include "screens/LogsView.h"
#include "screens/OnboardingView.h"
#include "screens/PromptEditorView.h"
#include "screens/PromptManagerView.h"
#include "screens/SettingsView.h"
#include "support/AnsweringFilePanels.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingNoteAudio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

// Playback on a clock the test moves: no sound server needed.
class ClockPlayer : public NotePlayer {
public:
    // Six seconds is also the length of the tone file and the duration passed with the timings in
    // seed(), so positions, words and file agree.
    double duration() const override { return 6.0; }
    double currentTime() const override { return m_time; }
    // Out-of-range seeks are clamped to the note: 7.5 is stored as 6.0 and -1 as 0. Nothing else
    // moves the time, so the spoken word stays put while pictures are taken.
    void setCurrentTime(double s) override { m_time = std::clamp(s, 0.0, 6.0); }
    bool isPlaying() const override { return m_playing; }
    bool play() override { return m_playing = true; }
    void pause() override { m_playing = false; }
    void stop() override { m_playing = false; }
    double m_time = 0;
    bool m_playing = false;
};

// The colours the stale check knows about. One missing from this list goes unnoticed when a view
// keeps it after a switch, so a new palette colour belongs here too. The list holds addresses and
// is built once; resolving happens later, for whichever look is asked.
const QList<const DynamicColor*>& paletteColours()
{
    static const QList<const DynamicColor*> all = { &Palette::uiCanvas(), &Palette::uiPaper(), &Palette::uiSidebar(),
        &Palette::uiInk(), &Palette::uiInkSoft(), &Palette::uiMidGray(), &Palette::uiHairline(), &Palette::uiWarn(),
        &Palette::uiEmber(), &Palette::uiAccent(), &Palette::uiOnInk(), &Palette::uiSuccess(),
        &Palette::transcriptHighlight(), &Palette::searchMatch(), &Palette::searchCurrentMatch() };
    return all;
}

QRgb rgbOf(const QColor& c)
{
    // QColor::rgb() reports full alpha whatever the colour's opacity, so 0xff0a84ff becomes
    // 0x0a84ff here. This lets a translucent use of a palette colour match its opaque entry.
    return c.rgb() & 0xffffff;
}

// The palette's colours (without their opacity) that only the other look has. The play button's blue,
// the same in both looks, is left out, though the dark look's spoken word has it too.
QSet<QRgb> otherLookOnly(bool dark)
{
    QSet<QRgb> mine { 0x0a84ff };
    QSet<QRgb> other;
    // Both looks are resolved side by side, whatever look is current. A colour that serves one
    // role in light and another role in dark lands in both sets and is subtracted, since seeing it
    // proves nothing about a missed switch.
    for (const DynamicColor* c : paletteColours()) {
        mine << rgbOf(c->resolve(dark));
        other << rgbOf(c->resolve(!dark));
    }
    return other.subtract(mine);
}

QString nameOf(const QObject* o)
{
    // The object name tells apart widgets of the same class in a failure message.
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName());
}

QString hex(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

// Every colour of the look that is not shown any more, on `window` and what it holds: palette roles a
// view set, the coloured ranges and text formats of text views, the links of rich-text labels and the
// pixels of button symbols. White and black symbols are left out: they stand on fills of their own
// (the play button's white triangle) in both looks.
QStringList staleColours(QWidget* window, bool dark)
{
    // Computed once per call for the look the window should now have, not for the one it left.
    const QSet<QRgb> stale = otherLookOnly(dark);
    // Fully transparent colours paint nothing and are skipped. Otherwise opacity is ignored,
    // because the set holds plain RGB values.
    auto isStale = [&](const QColor& c) { return c.isValid() && c.alpha() > 0 && stale.contains(rgbOf(c)); };
    QStringList out;
    // The property is tested first because an unset brush still reports black, which would count
    // as a leftover whenever black belongs only to the other look.
    auto checkFormat = [&](const QString& where, const QTextCharFormat& f) {
        if (f.hasProperty(QTextFormat::ForegroundBrush) && isStale(f.foreground().color()))
            out << where + QStringLiteral(": text ") + hex(f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush) && isStale(f.background().color()))
            out << where + QStringLiteral(": background ") + hex(f.background().color());
    };
    // Walks each block and, inside it, each fragment, a run of text sharing one character format.
    // Extra selections are not part of the document, so they are checked separately below.
    auto checkDocument = [&](const QString& where, const QTextDocument& doc) {
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                checkFormat(where, it.fragment().charFormat());
    };
    static const QPalette::ColorRole roles[] = { QPalette::WindowText, QPalette::Text, QPalette::PlaceholderText,
        QPalette::ButtonText, QPalette::Base, QPalette::Window, QPalette::Button, QPalette::Link, QPalette::Highlight,
        QPalette::HighlightedText, QPalette::AlternateBase };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() returns descendants only, so the window itself is added by hand.
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        // isVisible() is also false while a parent is hidden. The window must therefore be shown
        // before this function is called, or the list comes back empty without anything having
        // been checked.
        if (!w->isVisible())
            continue;
        const QPalette& p = w->palette();
        for (QPalette::ColorRole role : roles) {
            const QBrush& brush = p.brush(QPalette::Active, role);
            // Only roles set on the palette count; colours that come from the style's defaults are
            // not the view's doing. The Active group is read explicitly, so the result does not
            // depend on which window has the focus.
            if (p.isBrushSet(QPalette::Active, role) && brush.style() != Qt::NoBrush && isStale(brush.color()))
                out << QStringLiteral("%1: palette %2 %3")
                           .arg(nameOf(w),
                               QString::fromLatin1(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role)),
                               hex(brush.color()));
        }
        if (auto* edit = qobject_cast<QTextEdit*>(w)) {
            for (const QTextEdit::ExtraSelection& s : edit->extraSelections())
                checkFormat(nameOf(w) + QStringLiteral(" range"), s.format);
            checkDocument(nameOf(w), *edit->document());
        }
        if (auto* label = qobject_cast<QLabel*>(w); label && label->textFormat() == Qt::RichText) {
            // A label does not hand out its parsed text, so its HTML is parsed again in a scratch
            // document, where inline colours become character formats. Only labels set to
            // Qt::RichText get here; one left on automatic detection is not parsed.
            QTextDocument doc;
            doc.setHtml(label->text());
            checkDocument(nameOf(w), doc);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->icon().isNull()) {
            // Draws the symbol at the size the button uses, since an icon may be a picture with no
            // colour to ask for.
            const QImage image = button->icon().pixmap(button->iconSize()).toImage();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Only opaque pixels are compared: smoothed edges are partly transparent, and
                    // their colour values can be rounded away from the colour that was painted.
                    if (c.alpha() == 255 && rgbOf(c) != 0xffffff && rgbOf(c) != 0 && isStale(c)) {
                        out << nameOf(w) + QStringLiteral(": symbol ") + hex(c);
                        // Ends the outer loop as well, so a button is reported once and not once
                        // per pixel.
                        y = image.height();
                        break;
                    }
                }
            }
        }
    }
    return out;
}

QColor paletteColor(QWidget* w, QPalette::ColorRole role)
{
    // The Active group is named so that a window without focus gives the same answer.
    return w->palette().color(QPalette::Active, role);
}

// Background colours in the order the view lists its ranges, opacity included. The plain note's
// check relies on that order.
QList<QColor> rangeColours(QTextEdit* edit)
{
    QList<QColor> out;
    for (const QTextEdit::ExtraSelection& s : edit->extraSelections())
        out << s.format.background().color();
    return out;
}

// Pixels of a picture within `tolerance` of `colour` in every channel.
int pixelsNear(const QImage& image, const QColor& colour, int tolerance)
{
    // The tolerance is inclusive and applies to each channel separately: for red 99 and tolerance
    // 6, values 93 to 105 pass. Alpha is not looked at.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}

// The body of a chat completion with one choice, built by hand around the given text.
QByteArray chatReply(const QString& content)
{
    QByteArray escaped = content.toUtf8();
    // Backslashes must be doubled first. With quotes first, a\"b would have its new backslash
    // doubled and the string would end early. Other control characters, such as tabs, are not
    // escaped, so the content must not contain them.
    escaped.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n");
    return "{\"choices\":[{\"message\":{\"content\":\"" + escaped + "\"}}]}";
}

} // namespace

// The stores and the engine are built once in initTestCase() and shared by all rows, while each
// row builds and destroys its own window. Whatever a row changes in the engine is therefore seen
// by the rows after it.
class TstLiveAppearance : public QObject {
    Q_OBJECT
    LoopbackHttpServer m_server;
    // The engine gets plain pointers to the panels and the audio, so both must outlive it. They
    // are declared before the rig, and members are destroyed in reverse order.
    AnsweringFilePanels m_panels;
    RecordingNoteAudio m_audio;
    QTemporaryDir m_dir;
    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<DashboardStatsStore> m_dashboard;
    std::unique_ptr<AICache> m_cache;
    std::unique_ptr<PromptStore> m_prompts;
    std::unique_ptr<AppLogger> m_logger;
    QUuid m_timed;
    QUuid m_plain;

    // Looked up through the rig at each call, so it follows the engine's replacement in
    // initTestCase(). It is valid only while the rig exists.
    AudioCapture& engine() { return *m_rig->engine; }

    // Two notes cover both transcript views: one with audio and word timings, shown in the player,
    // and one with text alone.
    void seed()
    {
        TranscriptionItem timed;
        timed.id = QUuid::createUuid();
        timed.text = QStringLiteral("Привет, мир!\nЭто первая заметка о разговоре.");
        timed.date = QStringLiteral("16.12.2024, 17:05");
        timed.duration = QStringLiteral("0:06");
        TranscriptionItem plain;
        plain.id = QUuid::createUuid();
        plain.text = QStringLiteral("Заметка без разметки по словам: текст, и ещё раз текст.");
        plain.date = QStringLiteral("15.12.2024, 09:30");
        plain.duration = QStringLiteral("0:12");
        // The timed note must stay first: the AI sheet takes its text and id from history().at(0).
        engine().setHistory({ timed, plain });
        m_timed = timed.id;
        m_plain = plain.id;
        const QString wav = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(MediaSamples::writeToneWav(wav, 6.0));
        engine().saveAudioForNote(m_timed, wav);
        // Words in spoken order, in seconds, without punctuation. The gaps between them mean that
        // not every position falls on a word, which matters for the seek in noteWindow().
        engine().saveTimingsForNote(m_timed,
            { { "Привет", 0.0, 0.4 }, { "мир", 0.5, 0.9 }, { "Это", 1.1, 1.3 }, { "первая", 1.4, 1.8 },
                { "заметка", 1.9, 2.4 }, { "о", 2.5, 2.6 }, { "разговоре", 2.7, 3.3 } },
            6.0);
        // Polls until both files can be found, so that no row opens the note before it can be
        // played.
        QTRY_VERIFY(engine().hasAudioFile(m_timed));
        QTRY_VERIFY(engine().timingsFileURL(m_timed).has_value());
    }

    // The main window on the note `id` with the find bar open on `query` and, for the timed note, the
    // playhead on a word that is no match.
    std::unique_ptr<QWidget> noteWindow(const QUuid& id, const QString& query)
    {
        auto view = std::make_unique<ContentView>(engine(), [] { return QStringLiteral("Fn"); });
        view->resize(1000, 700);
        view->state().chooseNote(id);
        view->state().toggleSearchBar();
        view->state().setTranscriptSearchText(query);
        // The first toggle starts playback, the seek lands at 2.0 s inside "заметка" (1.9 to 2.4),
        // and the second toggle pauses there. That word has no "р", so its highlight and the
        // search matches stay separate ranges that can be counted.
        if (id == m_timed) {
            engine().toggleSyncedPlayback(id);
            engine().seekSynced(2.0, id);
            engine().toggleSyncedPlayback(id);
        }
        return view;
    }

    // The names must match those in liveSwitch_data(). An unknown one gives null, which
    // liveSwitch() reports as a failure.
    std::unique_ptr<QWidget> build(const QString& screen)
    {
        if (screen == QLatin1String("note"))
            return noteWindow(m_timed, QStringLiteral("р"));
        if (screen == QLatin1String("plain note"))
            return noteWindow(m_plain, QStringLiteral("текст"));
        if (screen == QLatin1String("settings")) {
            auto view = std::make_unique<SettingsView>(m_rig->stores());
            view->resize(700, 900);
            return view;
        }
        if (screen == QLatin1String("dashboard")) {
            auto view = std::make_unique<DashboardView>(engine(), *m_dashboard);
            view->resize(760, 1400);
            return view;
        }
        if (screen == QLatin1String("onboarding")) {
            auto view = std::make_unique<OnboardingView>(*m_rig->permissions, engine(), m_rig->stores().openUrl);
            view->resize(990, 710);
            return view;
        }
        // The sheet works on a real request, answered by the local server with the reply routed in
        // initTestCase(). It is not finished when returned; liveSwitch() waits for that.
        if (screen == QLatin1String("ai sheet")) {
            const QString text = engine().history().at(0).text.toString();
            return std::make_unique<AIResultSheet>(
                AIActionRequest::forWholeNote(AIPromptDefaults::defaults().first(), engine().history().at(0).id, text),
                AIResultSheet::Services {
                    { m_rig->aiService.get(), m_rig->aiProvider.get(), m_cache.get(), m_rig->engine.get() }, nullptr,
                    {} },
                nullptr);
        }
        if (screen == QLatin1String("prompt manager"))
            return std::make_unique<PromptManagerView>(*m_prompts);
        // The callback ignores its request and never reports a result; the colours do not depend
        // on it.
        if (screen == QLatin1String("logs"))
            return std::make_unique<LogsView>(*m_logger, [](const QString&, std::function<void(bool)>) {});
        return nullptr;
    }

    // The palette's colours on the parts named in the fault reports: the transcript, its find bar, the
    // player's times and the onboarding's text, dots and links.
    void checkNamedColours(const QString& screen, QWidget* window)
    {
        // resolved() follows the look in force at this moment, so the expected colours are read
        // again at each call and the appearance must be switched before it.
        const QColor ink = Palette::uiInk().resolved();
        const QColor gray = Palette::uiMidGray().resolved();
        const QColor match = Palette::searchMatch().resolved();
        const QColor current = Palette::searchCurrentMatch().resolved();
        if (screen == QLatin1String("note") || screen == QLatin1String("plain note")) {
            // The cast is unchecked: it holds because build() makes a ContentView for exactly
            // these two names.
            NoteDetailPane* pane = static_cast<ContentView*>(window)->notePane();
            TranscriptSearchBar* bar = pane->searchBar();
            // Visibility is required first, because staleColours() passes over hidden widgets.
            QVERIFY(bar->isVisible());
            QCOMPARE(paletteColor(bar->field(), QPalette::Text), ink);
            QCOMPARE(paletteColor(bar->field(), QPalette::PlaceholderText), gray);
            QCOMPARE(paletteColor(bar->counter(), QPalette::WindowText), gray);
            if (screen == QLatin1String("note")) {
                SyncedTextView* text = pane->player()->textView();
                QVERIFY(text->isVisible());
                // Matches are counted by word: "р" is in "Привет", "мир", "первая" and
                // "разговоре", which makes four although the last has it twice. One is current, so
                // three ranges carry the ordinary match colour.
                QCOMPARE(bar->counter()->text(), QStringLiteral("1/4"));
                QCOMPARE(paletteColor(text, QPalette::Text), ink);
                const QList<QColor> ranges = rangeColours(text);
                QCOMPARE(ranges.count(match), 3);
                QCOMPARE(ranges.count(current), 1);
                // The spoken word adds a fifth range, distinct from the four matches because the
                // playhead rests on a word without "р".
                QCOMPARE(ranges.count(Palette::transcriptHighlight().resolved()), 1);
                const QList<QLabel*> times = pane->player()->findChildren<QLabel*>();
                // Fixes the number of labels in the player, so the loop below cannot pass over an
                // empty list. Another label added to the player has to be accounted for here.
                QCOMPARE(times.size(), 2);
                for (QLabel* time : times)
                    QCOMPARE(paletteColor(time, QPalette::WindowText), gray);
            } else {
                NativeTextView* text = pane->textView();
                QVERIFY(text->isVisible());
                QCOMPARE(paletteColor(text, QPalette::Text), ink);
                // "текст" occurs twice, and the first occurrence is the current one, so here the
                // order is compared as well as the colours.
                QCOMPARE(rangeColours(text), (QList<QColor> { current, match }));
            }
        } else if (screen == QLatin1String("onboarding")) {
            auto* view = static_cast<OnboardingView*>(window);
            QCOMPARE(view->micDotColor(), Palette::uiWarn().resolved());
            // The dot is dimmed through opacity, so the comparison includes alpha 0.4 and not just
            // the gray.
            QCOMPARE(view->accessibilityDotColor(), Palette::uiMidGray().resolved(0.4));
            QLabel* consent = view->consentLabel();
            QCOMPARE(paletteColor(consent, QPalette::WindowText), gray);
            // The links in the indigo of the screen's links, in either look: their underline is drawn
            // in it exactly, and nothing in the style's own link blues.
            const QImage drawn = consent->grab().toImage();
            // Accepts red 93 to 105, green 96 to 108 and blue 235 to 247. Smoothed letter edges
            // mix with the background and mostly fall outside, so a minimum count is asked for,
            // not an exact one.
            QVERIFY(pixelsNear(drawn, QColor(0x63, 0x66, 0xF1), 6) > 40);
            // The wide tolerance of 40 also catches blended shades of blue, yet cannot catch the
            // indigo, whose red of 99 is far above the limit of 40.
            QCOMPARE(pixelsNear(drawn, QColor(0, 0, 0xFF), 40), 0);
            QCOMPARE(pixelsNear(drawn, QColor(0, 0, 0xC0), 40), 0);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationVersion(QStringLiteral("2.0"));
        // The caret stays drawn: a blink never stands between two pictures.
        QApplication::setCursorFlashTime(0);
        // Set before the rig and the engine are created, so that they start with the local
        // server's address.
        qputenv("BRIMVEL_SERVER_URL", m_server.baseUrl().toLocal8Bit());
        m_server.route("POST", "/api/v1/telemetry/", LoopbackHttpServer::Response::text("", 204));
        m_server.route("POST", "/v1/chat/completions",
            LoopbackHttpServer::Response::json(
                chatReply(QStringLiteral("**Здравствуй**, мир! [Ссылка](https://example.com)"))));
        m_rig = std::make_unique<ScreenRig>();
        // The engine of the window plays notes on the test's clock.
        m_rig->engine->flushHistory();
        // The new engine is constructed before the assignment destroys the old one, so the two
        // exist together for a moment. Flushing beforehand means the old one has no history left
        // to write over what the new one stores.
        m_rig->engine = std::make_unique<AudioCapture>(EngineLinks { .filePanels = &m_panels, .noteAudio = &m_audio });
        engine().clearAllHistory();
        // Must follow the engine's replacement: this is the address of the new engine's notes, and
        // the old engine's would be dangling by now.
        m_audio.store = &engine().notes();
        // Gives a player only for a file that exists, and null otherwise. The player does not read
        // the file, so playback needs no decoder.
        m_audio.players = [](const QString& path) -> std::unique_ptr<NotePlayer> {
            return QFile::exists(path) ? std::make_unique<ClockPlayer>() : nullptr;
        };
        // Comes after the audio is wired up, because seeding saves a note's audio through this
        // engine.
        seed();
        // Onboarding with both permissions still missing: the dots in the warning and the dimmed colour.
        *m_rig->micGranted = false;
        *m_rig->axGranted = false;
        // Changing the two flags tells nobody; this call makes the permissions object look at them
        // again. The wait below keeps the onboarding from being built on the old answer.
        m_rig->permissions->checkPermissions();
        QTRY_VERIFY(!m_rig->permissions->isMicGranted());

        m_rig->aiProvider->setProviderID(AIProviderPresets::ollamaID);
        // The path ends in /v1 to match the chat route registered above.
        m_rig->aiProvider->setBaseURL(m_server.baseUrl() + QStringLiteral("/v1"));
        m_rig->aiProvider->setModel(QStringLiteral("m-1"));
        m_cache = std::make_unique<AICache>();
        // The prompt store takes the cache by reference, so the cache is created first and must
        // outlive it.
        m_prompts = std::make_unique<PromptStore>(*m_cache);
        m_dashboard = std::make_unique<DashboardStatsStore>();
        // The statistics are polled for below because they may not be ready on return. Without
        // them the dashboard would be checked with nothing in it.
        m_dashboard->refresh(engine().history(), engine().historyRevision());
        QTRY_VERIFY(!m_dashboard->byRange().isEmpty());
        m_logger = std::make_unique<AppLogger>(QString());
        // One entry of each of three levels, so the log screen has a differently marked line for
        // each.
        m_logger->info(QStringLiteral("Запуск"), QStringLiteral("Бримвел запущен"));
        m_logger->warn(QStringLiteral("Микрофон"), QStringLiteral("Устройство не отвечает"), QStringLiteral("код 5"));
        m_logger->error(QStringLiteral("Модель"), QStringLiteral("Файл модели не найден"));
    }

    void cleanupTestCase()
    {
        engine().stopSyncedPlayback();
        // Pending writes finish before the store goes, and the cache it refers to is still alive.
        // The rig goes last, since engine() reaches through it.
        m_prompts->waitForWrites();
        m_prompts.reset();
        m_rig.reset();
    }

    void liveSwitch_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("darkFirst");
        // Eight screens, two languages and two starting looks make 32 rows, named like "plain note
        // ru from dark".
        for (const char* screen :
            { "note", "plain note", "settings", "dashboard", "onboarding", "ai sheet", "prompt manager", "logs" }) {
            for (const char* language : { "ru", "en" }) {
                for (bool darkFirst : { false, true })
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 from %3")
                                                 .arg(QLatin1String(screen), QLatin1String(language),
                                                     darkFirst ? QStringLiteral("dark") : QStringLiteral("light"))))
                        << QString::fromLatin1(screen) << QString::fromLatin1(language) << darkFirst;
            }
        }
    }

    void liveSwitch()
    {
        QFETCH(QString, screen);
        QFETCH(QString, language);
        QFETCH(bool, darkFirst);
        // Applied before the window is built, so that its texts and first colours come from the
        // chosen language and look.
        Screenshot::applyLook(language, darkFirst);
        std::unique_ptr<QWidget> window = build(screen);
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Waits for the reply, so the colours are checked on the finished text with its link and
        // not on a sheet still working. Other screens give a null cast and skip this.
        if (auto* sheet = qobject_cast<AIResultSheet*>(window.get()))
            QTRY_COMPARE(sheet->session().phase(), AIResultSession::Phase::Done);
        // As built, the screen shows its own look.
        QVERIFY2(staleColours(window.get(), darkFirst).isEmpty(),
            qPrintable(staleColours(window.get(), darkFirst).join(QLatin1Char('\n'))));
        // A failed check inside the helper returns only from the helper, so the failure has to be
        // asked for afterwards to stop this row.
        checkNamedColours(screen, window.get());
        if (QTest::currentTestFailed())
            return;

        // Starting in light, the passes are dark and then light again. The way back matters: a
        // view that takes its colours only once after being built would pass the first switch and
        // fail the second.
        for (bool dark : { !darkFirst, darkFirst }) {
            // The same window stays open through both passes; nothing is rebuilt, so correct
            // colours can only come from the views reacting to the change.
            Appearance::shared().setOverride(dark ? Appearance::Scheme::Dark : Appearance::Scheme::Light);
            QCoreApplication::processEvents();
            // Some views take their colours again on the next turn of the event loop.
            QTRY_VERIFY2(staleColours(window.get(), dark).isEmpty(),
                qPrintable(staleColours(window.get(), dark).join(QLatin1Char('\n'))));
            checkNamedColours(screen, window.get());
            if (QTest::currentTestFailed())
                return;
            // replace() works in place, so it runs on a copy. Otherwise "plain note" would become
            // "plain_note" and the second pass would silently skip its named colours. A resulting
            // name is live_plain_note_ru_dark_from_light.
            const QString name = QStringLiteral("live_%1_%2_%3_from_%4")
                                     .arg(QString(screen).replace(QLatin1Char(' '), QLatin1Char('_')), language,
                                         dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                         darkFirst ? QStringLiteral("dark") : QStringLiteral("light"));
            QVERIFY(!Screenshot::save(window.get(), name).isEmpty());
        }
        // The engine outlives this window, so the note opened in its player is let go before the
        // next row toggles playback again.
        engine().stopSyncedPlayback();
    }
};

QTEST_MAIN(TstLiveAppearance)
#include "tst_live_appearance.moc"
