/*
 * Drives the transcript views, the synced player and the find bar as real widgets and checks the
 * words they colour, the links they give and the seeks they cause. Offsets are the thread through
 * it: the tests speak in UTF-16 offsets of the note text, the widgets hold a QTextDocument in
 * which CR LF shrinks to one position, and cursorFor() leads from the first to the second. The
 * small tests feed one view through update(); the player and find bar tests build an AudioCapture
 * with a history item and select it in a MainWindowState before the widget is made. ClockPlayer
 * stands in for playback, so time moves when a test moves it.
 */
#include "../dictation/MediaSamples.h"
#include "Screenshot.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "interface/kit/UISeekSlider.h"
#include "interface/main_window/NativeTextView.h"
#include "interface/main_window/SyncedPlayerView.h"
#include "interface/main_window/SyncedTextView.h"
#include "interface/main_window/TranscriptSearchBar.h"
#include "interface/main_window/model/MainWindowState.h"
#include "interface/main_window/model/TextOffsetMap.h"
#include "support/RecordingNoteAudio.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using WordAlignment::Range;

namespace {

// A player whose clock the test moves, over the note's real audio file.
class ClockPlayer : public NotePlayer {
public:
    ClockPlayer(QString path, double duration)
        : path(std::move(path))
        , m_duration(duration)
    {
    }
    double duration() const override { return m_duration; }
    double currentTime() const override { return m_time; }
    // A seek is held within the audio: with a duration of 6, asking for 9 gives 6 and asking for
    // -1 gives 0. Tests that write m_time directly go round this clamp.
    void setCurrentTime(double s) override { m_time = std::clamp(s, 0.0, m_duration); }
    bool isPlaying() const override { return m_playing; }
    bool play() override { return m_playing = true; }
    void pause() override { m_playing = false; }
    void stop() override { m_playing = false; }
    // Kept public so that a test can check which audio file the player was made for.
    const QString path;
    double m_duration;
    double m_time = 0;
    bool m_playing = false;
};

// The background colours the view paints now, by the note text they cover.
QMap<QString, QColor> colours(const TranscriptTextView& view)
{
    // Keyed by the covered text, so two selections over the same characters collapse into one
    // entry and the later one wins. A test that needs both must have words that differ, if only in
    // case, as «Ещё» and «ещё» do.
    QMap<QString, QColor> out;
    for (const QTextEdit::ExtraSelection& s : view.extraSelections())
        out.insert(s.cursor.selectedText(), s.format.background().color());
    return out;
}

// A point in the middle of a note range, in viewport coordinates.
QPoint centreOf(const TranscriptTextView& view, const Range& r)
{
    // Takes the x halfway between the two ends of the range and the y of its start, so the point
    // lies on the word only when the range sits on a single visual line. For a click to land, the
    // range must also be scrolled into the viewport.
    const QTextCursor c = view.cursorFor(r);
    QTextCursor a(view.document());
    a.setPosition(c.selectionStart());
    QTextCursor b(view.document());
    b.setPosition(c.selectionEnd());
    const QRect ra = view.cursorRect(a);
    const QRect rb = view.cursorRect(b);
    return QPoint((ra.left() + rb.left()) / 2, ra.center().y());
}

} // namespace

class TstTranscriptViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offsetMapMatchesTheDocument();
    void syncedTextColoursAndLinks();
    void clickOnAWordSeeks();
    void followsPlaybackUnlessSearching();
    void nativeTextMatches();
    void selectionReportsNoteRanges();
    void playerWithSeededNote();
    void findBarStepsAndCloses();
};

void TstTranscriptViews::offsetMapMatchesTheDocument()
{
    // Random texts with every unit QTextDocument treats specially: the map must name the same
    // characters in the note and in the document, both ways.
    const QStringList pieces { u"а"_qs, u"b"_qs, u" "_qs, u"\r\n"_qs, u"\n"_qs, u"\r"_qs, u"\t"_qs, u"\u2028"_qs,
        u"\u2029"_qs, u"\u00A0"_qs, u"😀"_qs, u"e\u0301"_qs, u"\u0301"_qs, u"\r\n\r\n"_qs };
    // The fixed seed makes the same 300 notes on each run, so a round and offset printed by a
    // failure can be found again.
    QRandomGenerator rng(1717);
    for (int round = 0; round < 300; ++round) {
        QString note;
        // Zero to 39 pieces: an empty note takes part too, where the loop over offsets does not
        // run and just the two lengths and the end mapping are checked.
        const int n = rng.bounded(40);
        for (int i = 0; i < n; ++i)
            note += pieces.at(rng.bounded(pieces.size()));
        const TextOffsetMap map(note);
        QTextDocument doc;
        doc.setPlainText(note);
        // QTextDocument counts one closing paragraph separator that is not in the note, hence the
        // minus one.
        QCOMPARE(map.documentLength(), qsizetype(doc.characterCount() - 1));
        for (qsizetype o = 0; o < note.size(); ++o) {
            // Both units of a CR LF stand on one document position, so the way back can name just
            // one of them, the CR. In "a\r\nb" offsets 1 and 2 both go to position 1, position 1
            // returns 1, and "b" pairs offset 3 with position 2. The LF is therefore checked
            // towards the document but not back.
            const bool crlfTail = o > 0 && note.at(o) == u'\n' && note.at(o - 1) == u'\r';
            const qsizetype p = map.toDocument(o);
            const QChar d = doc.characterAt(int(p));
            const QChar c = note.at(o);
            // U+2028 is left out on purpose of this list: it is a line break inside a paragraph
            // and must be found in the document as itself, like a tab or a no-break space.
            const bool breakUnit = c == u'\n' || c == u'\r' || c == QChar(0x2029);
            QVERIFY2(breakUnit ? d == QChar::ParagraphSeparator : d == c,
                qPrintable(QStringLiteral("round %1 offset %2").arg(round).arg(o)));
            if (!crlfTail)
                QCOMPARE(map.toNote(p), o);
        }
        // The end offset lies past the last character, where the loop does not reach, yet a
        // selection up to the end of the note needs it to map both ways.
        QCOMPARE(map.toDocument(note.size()), map.documentLength());
        QCOMPARE(map.toNote(map.documentLength()), note.size());
    }
}

void TstTranscriptViews::syncedTextColoursAndLinks()
{
    SyncedTextView view;
    view.resize(420, 200);
    // CR LF before the last words: every later document position is one less than the note offset.
    const QString text = u"Привет, мир!\r\nЭто 😀 тест\r\nещё раз"_qs;
    // The timed words are lower case, without punctuation, and «еще» lacks its dots, so the view
    // has to align them with the text by form rather than by plain comparison.
    const QList<TimedWord> words { { "привет", 0.0, 0.5 }, { "мир", 0.6, 1.0 }, { "это", 1.2, 1.5 },
        { "тест", 1.6, 2.0 }, { "еще", 2.1, 2.4 }, { "раз", 2.5, 3.0 } };
    // The arguments after the words are the index of the spoken word, the word indices of the
    // matches, and the position of the current match within that list, -1 for none.
    view.update(text, words, std::nullopt, {}, -1);
    QCOMPARE(view.cachedRanges().size(), 6);
    // Counted in UTF-16 units: the first line with its CR LF takes 0 to 13, «Это» 14 to 16, a
    // space 17, the emoji 18 and 19, a space 20, so «тест» starts at 21. In the document it starts
    // at 20.
    QCOMPARE(view.cachedRanges().at(3), (Range { 21, 4 }));
    QCOMPARE(view.cursorFor(view.cachedRanges().at(3)).selectedText(), u"тест"_qs);
    // Two CR LF pairs precede this word, so its note offset 31 is document position 29. A map that
    // forgot the second pair would select the wrong letters.
    QCOMPARE(view.cursorFor(view.cachedRanges().at(5)).selectedText(), u"раз"_qs);
    QCOMPARE(view.linkAt(21), u"brimvel://seek/1.6"_qs);
    QCOMPARE(view.linkAt(19), QString()); // the space between the emoji and the word
    // A start of zero is a valid time and still gives a link; it must not be taken for a missing
    // one.
    QCOMPARE(view.linkAt(0), u"brimvel://seek/0.0"_qs);

    const QColor spoken = Palette::transcriptHighlight().resolved();
    const QColor match = Palette::searchMatch().resolved();
    const QColor current = Palette::searchCurrentMatch().resolved();

    view.update(text, words, 1, {}, -1);
    // The exclamation mark is coloured with the word, as a range covers the whole token and not
    // just the letters that were matched.
    QCOMPARE(colours(view), (QMap<QString, QColor> { { u"мир!"_qs, spoken } }));

    // Matches: the spoken word keeps its colour; the current match has the stronger one.
    view.update(text, words, 1, { 1, 3, 5 }, 1);
    // The last argument, 1, is a place in { 1, 3, 5 }, so the current match is word 3, «тест», and
    // not word 1. Word 1 is matched and spoken at once, and the spoken colour wins.
    QCOMPARE(colours(view),
        (QMap<QString, QColor> { { u"мир!"_qs, spoken }, { u"тест"_qs, current }, { u"раз"_qs, match } }));
    // The playhead leaves a matched word: it shows its match colour again.
    view.update(text, words, 2, { 1, 3, 5 }, 1);
    QCOMPARE(colours(view),
        (QMap<QString, QColor> {
            { u"мир!"_qs, match }, { u"Это"_qs, spoken }, { u"тест"_qs, current }, { u"раз"_qs, match } }));
    // A match index beyond the words is skipped; closing the find leaves the spoken word alone.
    view.update(text, words, 2, { 99 }, 0);
    QCOMPARE(colours(view), (QMap<QString, QColor> { { u"Это"_qs, spoken } }));
    view.update(text, words, std::nullopt, {}, -1);
    QVERIFY(view.extraSelections().isEmpty());

    // The colours never touch the document: nothing to undo, not modified.
    QVERIFY(!view.document()->isModified());
    QVERIFY(!view.acceptDrops());
    QVERIFY(!view.viewport()->acceptDrops());
    Screenshot::save(&view, u"synced_text_view"_qs);

    QSignalSpy seeks(&view, &SyncedTextView::seekRequested);
    // A link is followed only if its scheme and number are both good: the first is taken and emits
    // seekRequested, the next two return false and emit nothing, which is why the spy holds one
    // signal.
    QVERIFY(view.handleLink(u"brimvel://seek/12.48"_qs));
    QVERIFY(!view.handleLink(u"https://example.invalid/12"_qs));
    QVERIFY(!view.handleLink(u"brimvel://seek/abc"_qs));
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.at(0).at(0).toDouble(), 12.48);

    // Empty text or no words: nothing to link.
    view.update(QString(), words, 0, {}, -1);
    // The words are still passed with the empty text, and a spoken index of 0 as well; ranges from
    // the earlier text must not survive, since they would point past the end of the new document.
    QVERIFY(view.cachedRanges().isEmpty());
    QVERIFY(view.extraSelections().isEmpty());
}

void TstTranscriptViews::clickOnAWordSeeks()
{
    SyncedTextView view;
    view.resize(420, 200);
    view.show();
    // Mouse events need a shown and laid out window; before that the cursor rectangles give no
    // dependable place to click.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString text = u"один два\r\nтри четыре"_qs;
    const QList<TimedWord> words { { "один", 0.5, 0.9 }, { "два", 1.0, 1.4 }, { "три", 2.25, 2.6 },
        { "четыре", 3.0, 3.5 } };
    view.update(text, words, std::nullopt, {}, -1);
    QSignalSpy seeks(&view, &SyncedTextView::seekRequested);
    // Out of order, so that a view that merely steps to the next word would fail. Word 2 stands
    // after the CR LF, where a document position taken for a note offset would be one short.
    for (int i : { 2, 1, 3 }) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(view, view.cachedRanges().at(i)));
        QCOMPARE(seeks.size(), 1);
        // takeFirst() empties the spy, so each turn starts from zero and the size check above
        // proves exactly one seek per click.
        QCOMPARE(seeks.takeFirst().at(0).toDouble(), words.at(i).start);
    }
    // A drag that selects is not a click.
    const QPoint from = centreOf(view, view.cachedRanges().at(0));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    // The move is built by hand to carry the left button as held, without which QTextEdit would
    // not extend a selection from the press.
    QMouseEvent move(QEvent::MouseMove, centreOf(view, view.cachedRanges().at(3)),
        view.viewport()->mapToGlobal(centreOf(view, view.cachedRanges().at(3))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, centreOf(view, view.cachedRanges().at(3)));
    QCOMPARE(seeks.size(), 0);
    QVERIFY(view.textCursor().hasSelection());
}

void TstTranscriptViews::followsPlaybackUnlessSearching()
{
    SyncedTextView view;
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList paragraphs;
    QList<TimedWord> words;
    for (int p = 0; p < 40; ++p) {
        QStringList line;
        for (int w = 0; w < 8; ++w) {
            const QString word = QStringLiteral("слово%1").arg(words.size());
            line << word;
            // Word k runs from k / 2 seconds for 0.4 seconds. The size is read before the append,
            // so the number in the text, the index and the time agree.
            words.append({ word, words.size() * 0.5, words.size() * 0.5 + 0.4 });
        }
        paragraphs << line.join(u' ') + u'.';
    }
    // 40 paragraphs of 8 words, 320 in all, far taller than the 120 pixel view, so the late words
    // can be seen only after scrolling.
    const QString text = paragraphs.join(u"\r\n\r\n"_qs);
    view.update(text, words, 0, {}, -1);
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    view.update(text, words, 300, {}, -1);
    QCOMPARE(view.lastScrolledIndex(), 300);
    QVERIFY(view.verticalScrollBar()->value() > 0);
    // Checks the caret rectangle against the viewport itself, as a scroll bar that merely moved
    // could still leave word 300, in the 38th paragraph, out of sight.
    QVERIFY(view.viewport()->rect().contains(view.cursorRect(view.cursorFor(view.cachedRanges().at(300)))));

    // With a find open, playback does not move the view; a newly chosen match does.
    view.update(text, words, 300, { 10, 200 }, 0);
    // Opening the find goes to its current match, word 10, although word 300 is still the spoken
    // one.
    QCOMPARE(view.lastScrolledIndex(), 10);
    const int atMatch = view.verticalScrollBar()->value();
    // The playhead goes from 300 to 310 while the current match stays the same. The scroll value
    // must not change, or the text would slide away under someone reading a match.
    view.update(text, words, 310, { 10, 200 }, 0);
    QCOMPARE(view.verticalScrollBar()->value(), atMatch);
    view.update(text, words, 310, { 10, 200 }, 1);
    QCOMPARE(view.lastScrolledIndex(), 200);
    // Closing the find follows the playback again.
    view.update(text, words, 310, {}, -1);
    QCOMPARE(view.lastScrolledIndex(), 310);
    Screenshot::save(&view, u"synced_text_view_scrolled"_qs);
}

void TstTranscriptViews::nativeTextMatches()
{
    NativeTextView view;
    view.resize(420, 160);
    const QString text = u"Ёж\r\nежик и ЕЖ 😀 ёж"_qs;
    // Ranges of two units in note offsets. The last one starts at 40 in a text of 19 units; the
    // one at 17 lies after both the CR LF and the emoji, so it shows whether later offsets drift.
    const QList<Range> ranges { { 0, 2 }, { 4, 2 }, { 11, 2 }, { 17, 2 }, { 40, 2 } };
    view.update(text, ranges, 2);
    // The range past the text (left from an earlier text) is skipped.
    QCOMPARE(view.appliedSearchRanges().size(), 4);
    const auto sel = view.extraSelections();
    QCOMPARE(sel.size(), 4);
    QCOMPARE(sel.at(1).cursor.selectedText(), u"еж"_qs);
    QCOMPARE(sel.at(3).cursor.selectedText(), u"ёж"_qs);
    // The third argument of update() was 2, so the match at offset 11, «ЕЖ», has the stronger
    // colour and the others the plain one.
    QCOMPARE(sel.at(2).format.background().color(), Palette::searchCurrentMatch().resolved());
    QCOMPARE(sel.at(0).format.background().color(), Palette::searchMatch().resolved());
    // The raw text is one unit shorter than the note because its single CR LF became one paragraph
    // separator; the emoji keeps its two units.
    QCOMPARE(view.document()->toRawText().size(), text.size() - 1);
    Screenshot::save(&view, u"native_text_view"_qs);

    // A new text drops the old colours until the matches come again.
    view.update(u"другой"_qs, QList<Range> {}, -1);
    QVERIFY(view.extraSelections().isEmpty());
    QCOMPARE(view.noteText(), u"другой"_qs);
}

void TstTranscriptViews::selectionReportsNoteRanges()
{
    NativeTextView view;
    view.resize(420, 160);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.update(u"раз\r\nдва три"_qs, QList<Range> {}, -1);
    // QSignalSpy keeps arguments as QVariant, so both types have to be known to the meta-type
    // system before the spy is made.
    qRegisterMetaType<Range>();
    qRegisterMetaType<std::optional<QRect>>();
    QSignalSpy spy(&view, &TranscriptTextView::noteSelectionChanged);
    view.setTextCursor(view.cursorFor({ 5, 3 }));
    QVERIFY(!spy.isEmpty());
    auto range = spy.last().at(0).value<Range>();
    // «два» starts at offset 5 of the note but at position 4 of the document. Getting 5 back shows
    // that the signal carries note offsets, converted on the way out.
    QCOMPARE(range, (Range { 5, 3 }));
    QVERIFY(spy.last().at(1).value<std::optional<QRect>>().has_value());
    QTextCursor c = view.textCursor();
    // clearSelection() drops the anchor and keeps the caret where it is. The view must still
    // report the change, with a range that is not found and no rectangle, so that a listener can
    // put away what it showed.
    c.clearSelection();
    view.setTextCursor(c);
    range = spy.last().at(0).value<Range>();
    QVERIFY(!range.found());
    QCOMPARE(range.length, 0);
    QVERIFY(!spy.last().at(1).value<std::optional<QRect>>().has_value());
}

void TstTranscriptViews::playerWithSeededNote()
{
    // A note as the engine keeps it: its text in the history, its audio and its timing file.
    RecordingNoteAudio audio;
    // The engine gets a pointer to audio, so audio is declared first and outlives it; the store
    // pointer set next leads back to the engine's notes.
    AudioCapture engine({ .noteAudio = &audio });
    audio.store = &engine.notes();
    const QUuid id = QUuid::createUuid();
    const QString text = u"Привет, мир!\r\nЭто первая заметка. Ещё одна фраза для поиска, и ещё одна."_qs;
    const QList<TimedWord> words { { "Привет", 0.0, 0.4 }, { "мир", 0.5, 0.9 }, { "Это", 1.1, 1.3 },
        { "первая", 1.4, 1.8 }, { "заметка", 1.9, 2.4 }, { "Ещё", 2.6, 2.8 }, { "одна", 2.9, 3.1 },
        { "фраза", 3.2, 3.6 }, { "для", 3.7, 3.8 }, { "поиска", 3.9, 4.3 }, { "и", 4.4, 4.5 }, { "ещё", 4.6, 4.8 },
        { "одна", 4.9, 5.2 } };
    MainWindowState state(engine);
    TranscriptionItem item;
    item.id = id;
    item.text = text;
    item.date = u"18.12.2026, 10:00"_qs;
    item.duration = u"6 сек"_qs;
    engine.setHistory({ item });
    state.setSelectedItemId(id);
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"tone.wav"_qs);
    QVERIFY(MediaSamples::writeToneWav(wav, 6.0));
    engine.saveAudioForNote(id, wav);
    engine.saveTimingsForNote(id, words, 6.0);
    // The files may appear some time after the save calls return, so the test waits for each
    // before it reads it.
    QTRY_VERIFY(engine.hasAudioFile(id));
    QTRY_VERIFY(engine.timingsFileURL(id).has_value());
    QFile timingFile(*engine.timingsFileURL(id));
    QVERIFY(timingFile.open(QIODevice::ReadOnly));
    // The view below gets the words read back from the timing file, not the list above, so the
    // trip through JSON is tested as well.
    const std::optional<TimingFilePayload> timings = timingFilePayloadFromJson(timingFile.readAll());
    QVERIFY(timings);

    // Playback runs on a clock the test moves, over the note's own audio file.
    ClockPlayer* player = nullptr;
    audio.players = [&](const QString& path) -> std::unique_ptr<NotePlayer> {
        if (!QFile::exists(path))
            return nullptr;
        auto p = std::make_unique<ClockPlayer>(path, 6.0);
        // The returned pointer owns the player and this one just watches it. A player made on
        // another thread is not recorded, as the test moves the clock from the GUI thread. The
        // watcher is not used after playback is stopped below.
        if (QThread::currentThread() == qApp->thread())
            player = p.get();
        return p;
    };

    SyncedPlayerView view(engine);
    view.resize(560, 260);
    view.setNote(text, timings->words, timings->duration, id);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.playSymbol(), u"play.fill"_qs);
    QCOMPARE(view.elapsedText(), u"00:00"_qs);
    QCOMPARE(view.totalText(), u"00:06"_qs);
    // Time 0 falls inside the first word, yet nothing is coloured before the note plays.
    QVERIFY(!view.textView()->highlightedIndex());
    Screenshot::save(&view, u"synced_player_idle"_qs);

    // Play.
    QTest::mouseClick(view.playButton(), Qt::LeftButton);
    QCOMPARE(engine.playingItemId(), id);
    QVERIFY(player);
    QVERIFY(player->path == *engine.audioFileURL(id));
    QCOMPARE(view.playSymbol(), u"pause.fill"_qs);
    player->m_time = 1.5;
    // ClockPlayer gives no signal when m_time is written, so the view has to look at the clock
    // itself, and the test waits until it has. 1.5 lies in «первая», from 1.4 to 1.8, word 3.
    QTRY_COMPARE(view.textView()->highlightedIndex(), 3);
    QCOMPARE(colours(*view.textView()).keys(), QStringList { u"первая"_qs });
    // The label rounds to whole seconds, halves up, so 1.5 reads as two seconds while the slider
    // keeps the exact value.
    QCOMPARE(view.elapsedText(), u"00:02"_qs);
    QCOMPARE(view.slider()->value(), 1.5);
    Screenshot::save(&view, u"synced_player_playing"_qs);

    // Click a word: playback moves to its start.
    SyncedTextView* tv = view.textView();
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, centreOf(*tv, tv->cachedRanges().at(9)));
    QCOMPARE(player->currentTime(), 3.9);
    QTRY_COMPARE(tv->highlightedIndex(), 9);

    // Find «ещё» through the window state's rules: next and previous step and seek, with wrap.
    state.setSelectedTimings(MainWindowState::Timings { timings->words, timings->duration });
    auto show = [&] {
        // With no matches the position is passed as -1, so that the view does not take 0 for a
        // current match.
        const qsizetype n = state.currentMatchCount();
        view.setSearchMatches(state.cachedSyncedMatchIndices(), n ? int(state.currentMatchPosition()) : -1);
    };
    // The view is the context object of both connections: they end when it is destroyed, which
    // comes before the state it reads, as it was declared later.
    connect(&state, &MainWindowState::transcriptMatchesChanged, &view, show);
    connect(&state, &MainWindowState::currentMatchChanged, &view, show);
    state.toggleSearchBar();
    state.setTranscriptSearchText(u"ЕЩЕ"_qs);
    // «ЕЩЕ» finds word 5, «Ещё» at 2.6, and word 11, «ещё» at 4.6: neither case nor the dots
    // count. The first match is current at once, so findNext() goes to the second.
    QCOMPARE(state.cachedSyncedMatchIndices(), (QList<int> { 5, 11 }));
    QCOMPARE(player->currentTime(), 3.9); // typing does not move playback
    state.findNext();
    QCOMPARE(player->currentTime(), 4.6);
    QTRY_COMPARE(tv->highlightedIndex(), 11);
    state.findNext(); // wraps to the first
    QCOMPARE(player->currentTime(), 2.6);
    QTRY_COMPARE(tv->highlightedIndex(), 5);
    // Word 5 is now both the current match and the spoken word and takes the spoken colour; word
    // 11 is a plain match. The two keys differ in case, so the map keeps both.
    QCOMPARE(colours(*tv).value(u"Ещё"_qs), Palette::transcriptHighlight().resolved());
    QCOMPARE(colours(*tv).value(u"ещё"_qs), Palette::searchMatch().resolved());
    state.findPrevious(); // wraps to the last
    QCOMPARE(player->currentTime(), 4.6);
    QTRY_COMPARE(tv->highlightedIndex(), 11);
    player->m_time = 3.0;
    QTRY_COMPARE(tv->highlightedIndex(), 6);
    // With the clock at 3.0 the spoken word is «одна», so word 11, current since findPrevious(),
    // is free to show the current match colour.
    QCOMPARE(colours(*tv).value(u"ещё"_qs), Palette::searchCurrentMatch().resolved());
    Screenshot::save(&view, u"synced_player_find"_qs);

    // Pause; the slider seeks.
    QTest::mouseClick(view.playButton(), Qt::LeftButton);
    QCOMPARE(view.playSymbol(), u"play.fill"_qs);
    // Emits the slider's own signal, as a drag would, without working out handle positions. The
    // seek has to work while paused too.
    Q_EMIT view.slider()->sliderMoved(5.0);
    QCOMPARE(player->currentTime(), 5.0);
    engine.stopSyncedPlayback();
    // Stopping, unlike pausing, takes the highlight away and sets the clock label back to the
    // start.
    QTRY_VERIFY(!view.textView()->highlightedIndex());
    QCOMPARE(view.elapsedText(), u"00:00"_qs);
}

void TstTranscriptViews::findBarStepsAndCloses()
{
    AudioCapture engine;
    MainWindowState state(engine);
    TranscriptionItem item;
    item.id = QUuid::createUuid();
    item.text = u"Alpha beta ALPHA\r\ngamma alpha"_qs;
    item.date = u"18.12.2026, 10:00"_qs;
    item.duration = u"6 сек"_qs;
    engine.setHistory({ item });
    state.setSelectedItemId(item.id);

    TranscriptSearchBar bar(state);
    bar.resize(520, 40);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(bar.counter()->isHidden());
    state.toggleSearchBar();
    QTRY_VERIFY(bar.field()->hasFocus());
    QTest::keyClicks(bar.field(), u"alp"_qs);
    QCOMPARE(state.transcriptSearchText(), u"alp"_qs);
    QVERIFY(bar.counter()->isVisible());
    // «alp» stands at offsets 0, 11 and 24 whatever the case, and the first is current as soon as
    // text is typed.
    QCOMPARE(bar.counter()->text(), u"1/3"_qs);
    // Going back from the first match wraps to the third, and the next step forward wraps to the
    // first again.
    QTest::mouseClick(bar.previousButton(), Qt::LeftButton);
    QCOMPARE(bar.counter()->text(), u"3/3"_qs);
    QTest::mouseClick(bar.nextButton(), Qt::LeftButton);
    QCOMPARE(bar.counter()->text(), u"1/3"_qs);
    Screenshot::save(&bar, u"transcript_search_bar"_qs);

    // The plain view shows the same matches on the note's own characters.
    NativeTextView view;
    view.update(item.text.toString(), state.cachedNativeMatchRanges(), int(state.currentMatchPosition()));
    QCOMPARE(view.extraSelections().size(), 3);
    // The third match lies after the CR LF, so the right letters here show that ranges from the
    // window state are note offsets that the view converts.
    QCOMPARE(view.extraSelections().at(2).cursor.selectedText(), u"alp"_qs);

    // Adds to what is there, making «alpx», which the note lacks: the counter stays on show with
    // zeros, and both step buttons go off as there is nowhere to step.
    QTest::keyClicks(bar.field(), u"x"_qs);
    QCOMPARE(bar.counter()->text(), u"0/0"_qs);
    QVERIFY(!bar.nextButton()->isEnabled());
    QVERIFY(!bar.previousButton()->isEnabled());
    Screenshot::save(&bar, u"transcript_search_bar_no_match"_qs);

    // Closing has to clear the field as well as hide the bar, or the old query would come back
    // with the next find.
    QTest::mouseClick(bar.closeButton(), Qt::LeftButton);
    QVERIFY(!state.isSearchBarVisible());
    QCOMPARE(bar.field()->text(), QString());
    QVERIFY(!bar.field()->hasFocus());
    QVERIFY(bar.counter()->isHidden());
}

// Makes a full application object, which the widgets and focus checks above need.
QTEST_MAIN(TstTranscriptViews)
#include "tst_transcript_views.moc"
