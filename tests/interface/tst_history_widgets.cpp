/*
 * Tests the history window's small widgets and the helpers that prepare their text: date
 * formatting, preview wrapping, the copy and edit buttons, the sidebar tab, and a gallery saved as
 * one picture per theme. Expected texts and colours are compared directly; the gallery only has to
 * appear and be saved. The tests share one AudioCapture, made before the first of them, and also
 * touch process-wide state: the appearance override, the default locale, the clipboard and the
 * sound synth. Each test therefore sets what it depends on, and those that switch sound off switch
 * it on again at their end.
 */
#include "Screenshot.h"
#include "app/LuxurySoundSynth.h"
#include "common/Appearance.h"
#include "common/Palette.h"
#include "dictation/AudioCapture.h"
#include "interface/main_window/CopyFeedbackButton.h"
#include "interface/main_window/EditToggleButton.h"
#include "interface/main_window/HeroActionRow.h"
#include "interface/main_window/HistoryCard.h"
#include "interface/main_window/HistorySkeletonCard.h"
#include "interface/main_window/MetadataPill.h"
#include "interface/main_window/SidebarTabButton.h"
#include "interface/main_window/model/DateFormattingHelper.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Lets a QVariant carry the enum, which copyButton() needs to read the played sound back out of
// its signal spy with value<>().
Q_DECLARE_METATYPE(LuxurySoundSynth::Sound)

class TstHistoryWidgets : public QObject {
    Q_OBJECT
    std::unique_ptr<AudioCapture> m_engine;

private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariants, so the type is registered before
        // copyButton() builds its spy.
        qRegisterMetaType<LuxurySoundSynth::Sound>();
        // One engine serves the whole run, so its sound setting carries over from one test to the
        // next.
        m_engine = std::make_unique<AudioCapture>();
    }
    // The buttons are given this engine by reference. By now they are all gone, as each was a
    // local or a child of a local page.
    void cleanupTestCase() { m_engine.reset(); }
    // Runs before every test and every data row, so the dark gallery row cannot leave its theme to
    // whatever follows.
    void init() { Appearance::shared().setOverride(Appearance::Scheme::Light); }

    // The stored text is split at the comma: the first piece is the date, the second the time. A
    // date that parses is written out in the default locale's language; one that does not is shown
    // as stored.
    void dates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("time");
        QTest::newRow("date and time") << "16.12.2024, 17:05"
                                       << "16 декабря 2024"
                                       << "16 December 2024"
                                       << "17:05";
        QTest::newRow("no time") << "16.12.2024"
                                 << "16 декабря 2024"
                                 << "16 December 2024"
                                 << "";
        // The two pieces are independent: an unreadable date is passed through, yet its time is
        // still split off.
        QTest::newRow("not a date") << "вчера, 17:05"
                                    << "вчера"
                                    << "вчера"
                                    << "17:05";
        // Without a comma the whole text counts as the date piece. It does not parse, so it comes
        // back unchanged with an empty time.
        QTest::newRow("no separator") << "16.12.2024 17:05"
                                      << "16.12.2024 17:05"
                                      << "16.12.2024 17:05"
                                      << "";
        // The day loses its leading zero: "01.02.2025" becomes "1 February 2025".
        QTest::newRow("third piece ignored") << "01.02.2025, 08:00, x"
                                             << "1 февраля 2025"
                                             << "1 February 2025"
                                             << "08:00";
        // 31 February must not roll over into March; the text is kept as it was stored.
        QTest::newRow("impossible day") << "31.02.2024, 10:00"
                                        << "31.02.2024"
                                        << "31.02.2024"
                                        << "10:00";
        // After a day number Russian needs the genitive month name, "мая" and not "май".
        QTest::newRow("May") << "09.05.2026, 23:59"
                             << "9 мая 2026"
                             << "9 May 2026"
                             << "23:59";
    }
    void dates()
    {
        QFETCH(QString, stored);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        QFETCH(QString, time);
        const std::pair<QLocale, QString> cases[]
            = { { QLocale(QLocale::Russian, QLocale::Russia), russian }, { QLocale(QLocale::English), english } };
        for (const auto& [locale, expected] : cases) {
            QLocale::setDefault(locale);
            const auto [shownDate, shownTime] = DateFormattingHelper::formatRussianDate(stored);
            // Set before the comparisons because a failing QCOMPARE returns from the function at
            // once, which would leave the Russian or English locale in force for later tests.
            QLocale::setDefault(QLocale::c());
            QCOMPARE(shownDate, expected);
            QCOMPARE(shownTime, time);
        }
    }

    void cardPreview()
    {
        // At most two lines; the second ends in "…" when text remains; an empty text is one empty line.
        const QString longText = QStringLiteral("Созвон с командой: обсудили релиз, решили перенести демо на пятницу, "
                                                "а ещё договорились о новой встрече в понедельник утром.");
        const QStringList lines = HistoryCard::previewLines(longText, 220);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(1).endsWith(QChar(0x2026)));
        // Wrapping must not alter the text: the first line is an exact beginning of it.
        QVERIFY(longText.startsWith(lines.at(0)));
        QCOMPARE(HistoryCard::previewLines(QStringLiteral("Коротко"), 220), QStringList { "Коротко" });
        QCOMPARE(HistoryCard::previewLines(QString(), 220), QStringList { QString() });
        // A line break counts as a line: the third paragraph is cut.
        const QStringList paragraphs = HistoryCard::previewLines(QStringLiteral("один\nдва\nтри"), 220);
        QCOMPARE(paragraphs.size(), 2);
        QCOMPARE(paragraphs.at(0), QStringLiteral("один"));
        // "два" would fit the width by itself; it gets the "…" only because "три" is left out.
        QCOMPARE(paragraphs.at(1), QStringLiteral("два…"));
    }

    // A note's preview lays out only a beginning of a long text: it must show what the whole text shows.
    void notePreviewMatchesWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QString dictated;
        const QStringList words { "созвон", "с", "командой:", "обсудили", "релиз,", "решили", "перенести", "демо" };
        // Eight words with their spaces make 57 characters, repeated 25 times: 1425 characters,
        // far more than two lines can show.
        for (int i = 0; i < 200; ++i)
            dictated += words.at(i % words.size()) + QLatin1Char(' ');
        QTest::newRow("long dictated text") << dictated;
        // With no space to break at, lines have to be cut inside the word.
        QTest::newRow("one long word, cut anywhere") << QStringLiteral("ж").repeated(600);
        // Narrow letters fit the most characters on a line, so this row needs the longest
        // beginning laid out.
        QTest::newRow("narrow letters") << QString(600, QLatin1Char('i'));
        QTest::newRow("long runs of spaces") << (QStringLiteral("начало") + QString(300, QLatin1Char(' ')) + dictated);
        QTest::newRow("paragraphs") << (QStringLiteral("один\nдва\n") + dictated);
        QTest::newRow("ends just past the laid-out beginning") << dictated.left(260);
        // The emoji takes two UTF-16 units, so a position counted in units is not a count of
        // visible characters.
        QTest::newRow("characters kept as UTF-16") << (QStringLiteral("Café 😀 ") + dictated);
        // Each visible letter is two units, "e" and its accent; a cut between them would change
        // what is shown.
        QTest::newRow("combining accents") << QStringLiteral("e\u0301").repeated(400);
        QTest::newRow("short") << QStringLiteral("Коротко");
        QTest::newRow("empty") << QString();
    }
    void notePreviewMatchesWholeText()
    {
        QFETCH(QString, text);
        // The NoteText overload must agree with the plain QString one, which serves as the
        // reference. A wider line shows more text, so 420 asks the most of the shortened layout.
        for (const qreal width : { 120.0, 220.0, 420.0 })
            QCOMPARE(HistoryCard::previewLines(NoteText(text), width), HistoryCard::previewLines(text, width));
    }

    void copyButton()
    {
        QSignalSpy played(&LuxurySoundSynth::shared(), &LuxurySoundSynth::played);
        CopyFeedbackButton button(*m_engine, QStringLiteral("Текст заметки — ёж 😀"));
        QCOMPARE(button.text(), QStringLiteral("Скопировать"));
        const int idleWidth = button.sizeHint().width();
        m_engine->setSoundEnabled(true);
        button.click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Текст заметки — ёж 😀"));
        QVERIFY(button.isCopied());
        QCOMPARE(button.text(), QStringLiteral("Готово!"));
        QCOMPARE(button.symbol(), QStringLiteral("checkmark"));
        // "Готово!" and "Скопировать" differ in width, and the hint follows the current label
        // instead of reserving room for the longer one.
        QVERIFY(button.sizeHint().width() != idleWidth); // it keeps its ideal width
        QCOMPARE(played.count(), 1);
        QCOMPARE(played.at(0).at(0).value<LuxurySoundSynth::Sound>(), LuxurySoundSynth::Sound::Copy);

        // Sounds off: copied and shown, nothing played; an empty text leaves an empty clipboard text.
        m_engine->setSoundEnabled(false);
        // This second click may come while the first one's "Готово!" is still showing; it must
        // copy the new text all the same.
        button.setTextToCopy(QString());
        button.click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(played.count(), 1);
        m_engine->setSoundEnabled(true);
        // The button leaves the copied state by itself after a while, so the test polls for up to
        // 5 seconds before it reads the label.
        QTRY_VERIFY_WITH_TIMEOUT(!button.isCopied(), 5000);
        QCOMPARE(button.text(), QStringLiteral("Скопировать"));
    }

    void editToggleAndTabLooks()
    {
        EditToggleButton edit;
        QCOMPARE(edit.text(), QStringLiteral("Редактировать"));
        QCOMPARE(edit.symbol(), QStringLiteral("square.and.pencil"));
        edit.setEditing(true);
        QCOMPARE(edit.text(), QStringLiteral("Готово"));
        QVERIFY(edit.isEditing());

        SidebarTabButton tab(QStringLiteral("История"), QStringLiteral("clock.fill"));
        tab.resize(254, tab.sizeHint().height());
        // A point 6 px from the right edge at half height, x = 248 here, to sample the tab's
        // background and not its icon or title.
        const QPoint inside(tab.width() - 6, tab.height() / 2);
        QVERIFY(tab.grab().toImage().pixelColor(inside).name() != Palette::uiInk().resolved().name()); // no fill
        tab.setActive(true);
        QCOMPARE(tab.grab().toImage().pixelColor(inside).name(), Palette::uiInk().resolved().name());
    }

    void gallery_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void gallery()
    {
        QFETCH(bool, dark);
        // Must come before the page is built: the canvas colour is resolved once, a few lines
        // down, and then stays fixed in the palette.
        Appearance::shared().setOverride(dark ? Appearance::Scheme::Dark : Appearance::Scheme::Light);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Palette::uiCanvas().resolved());
        page.setPalette(pal);
        auto* column = new QVBoxLayout(&page);
        auto* pills = new QHBoxLayout;
        pills->addWidget(new MetadataPill(QStringLiteral("clock.fill"), QStringLiteral("4 мин"), Palette::uiInk()));
        pills->addWidget(new MetadataPill(QStringLiteral("waveform"), QStringLiteral("x2.4"), Palette::uiSuccess()));
        pills->addWidget(new CopyFeedbackButton(*m_engine, QStringLiteral("x")));
        auto* copied = new CopyFeedbackButton(*m_engine, QStringLiteral("x"));
        // The click below is only there to bring the button into its copied look, so it should
        // make no sound.
        m_engine->setSoundEnabled(false);
        copied->click();
        pills->addWidget(copied);
        pills->addWidget(new EditToggleButton(false));
        pills->addWidget(new EditToggleButton(true));
        pills->addStretch();
        // Joining the page's layout gives the pills and buttons their parent, so they are deleted
        // together with the page on the stack.
        column->addLayout(pills);
        column->addWidget(new HeroActionRow(QStringLiteral("mic.fill"), QStringLiteral("Fn 🌐"),
            QStringLiteral("Надиктовать"), QStringLiteral("Текст сразу появится под курсором в любом приложении")));
        column->addWidget(new HistorySkeletonCard);
        auto* tabActive = new SidebarTabButton(QStringLiteral("История"), QStringLiteral("clock.fill"));
        tabActive->setActive(true);
        column->addWidget(tabActive);
        column->addWidget(new SidebarTabButton(QStringLiteral("Борд"), QStringLiteral("chart.bar.fill")));
        page.resize(640, 360);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Fails only if save() returns something empty; the picture itself is not compared with a
        // reference. The suffix keeps the two rows' pictures apart.
        QVERIFY(!Screenshot::save(&page, QStringLiteral("history_widgets_") + (dark ? "dark" : "light")).isEmpty());
        m_engine->setSoundEnabled(true);
    }
};

QTEST_MAIN(TstHistoryWidgets)
#include "tst_history_widgets.moc"
