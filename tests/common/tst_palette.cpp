/*
 * Checks how colour text is parsed, which values the palette gives in light and dark, and how the
 * appearance is chosen from an override, the environment, the desktop portal or the application
 * palette. Palette rows resolve through Appearance::shared(), while other tests pass the dark flag
 * or build their own Appearance. The shared override, the application palette and the environment
 * variable belong to the whole process, so each test that changes one puts it back or clears it at
 * its end.
 */
#include "common/Appearance.h"
#include "common/HexColor.h"
#include "common/Palette.h"

#include <QGuiApplication>
#include <QtTest>

class TstPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexParser_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        // The rows fix the order of parsing: punctuation and whitespace are cut from both ends,
        // the remaining characters are counted, then the leading hex digits are read as one
        // number. A count of 3 or 6 gives a colour; the other counts tested give black.
        QTest::newRow("hash upper") << "#F59E0B" << 245 << 158 << 11;
        QTest::newRow("bare lower") << "f59e0b" << 245 << 158 << 11;
        QTest::newRow("blanks and line breaks") << "  #f59e0b \n" << 245 << 158 << 11;
        // Six characters, so the six-digit form applies; the prefix is dropped when reading and
        // 0xffff lands in green and blue.
        QTest::newRow("0x prefix counts as characters") << "0xffff" << 0 << 255 << 255;
        // Each digit is multiplied by 17: 0xa is 10, and 170 is 0xaa.
        QTest::newRow("three digits doubled") << "#abc" << 0xaa << 0xbb << 0xcc;
        QTest::newRow("white short") << "#fff" << 255 << 255 << 255;
        QTest::newRow("five digits") << "#12345" << 0 << 0 << 0;
        QTest::newRow("seven digits") << "#1234567" << 0 << 0 << 0;
        QTest::newRow("opacity never read") << "#ff000080" << 0 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
        QTest::newRow("only punctuation") << "#!?" << 0 << 0 << 0;
        QTest::newRow("no hex digit") << "zzzzzz" << 0 << 0 << 0;
        // Six characters pass the count, but reading stops at z with 0x12 = 18, which fills only
        // the lowest byte, blue.
        QTest::newRow("reads leading digits only") << "12zz34" << 0 << 0 << 18;
        // The inner hash is not trimmed, so the count is 6 and reading stops after ff = 255.
        QTest::newRow("hash inside") << "ff#fff" << 0 << 0 << 255;
        QTest::newRow("trailing punctuation trimmed") << "#abcdef;" << 0xab << 0xcd << 0xef;
        // The two Cyrillic letters count towards the six, and the number read is 0x12ab.
        QTest::newRow("cyrillic letters kept, count 6") << "12ab\u0436\u0436" << 0 << 0x12 << 0xab;
        QTest::newRow("huge number, other length") << "ffffffffffffffffffff" << 0 << 0 << 0;
    }
    void hexParser()
    {
        QFETCH(QString, text);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        const QColor c = HexColor::parse(text);
        QCOMPARE(c.red(), r);
        QCOMPARE(c.green(), g);
        QCOMPARE(c.blue(), b);
        QCOMPARE(c.alpha(), 255);
    }

    void paletteValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        QTest::newRow("uiCanvas") << "uiCanvas"
                                  << "#f5f5f5"
                                  << "#000000";
        QTest::newRow("uiPaper") << "uiPaper"
                                 << "#ffffff"
                                 << "#121212";
        QTest::newRow("uiSidebar") << "uiSidebar"
                                   << "#fafafa"
                                   << "#09090b";
        QTest::newRow("uiInk") << "uiInk"
                               << "#0a0a0a"
                               << "#fafafa";
        QTest::newRow("uiInkSoft") << "uiInkSoft"
                                   << "#171717"
                                   << "#d4d4d8";
        QTest::newRow("uiMidGray") << "uiMidGray"
                                   << "#737373"
                                   << "#a1a1aa";
        QTest::newRow("uiHairline") << "uiHairline"
                                    << "#e5e5e5"
                                    << "#27272a";
        QTest::newRow("uiWarn") << "uiWarn"
                                << "#ff9f0a"
                                << "#f59e0b";
        QTest::newRow("uiEmber") << "uiEmber"
                                 << "#e7000b"
                                 << "#ef4444";
        QTest::newRow("uiAccent") << "uiAccent"
                                  << "#0a0a0a"
                                  << "#fafafa";
        QTest::newRow("uiOnInk") << "uiOnInk"
                                 << "#ffffff"
                                 << "#000000";
    }
    void paletteValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        // Captureless lambdas convert to plain function pointers, so an accessor runs only when
        // its row asks for it. Each row name in paletteValues_data() needs an entry here: value()
        // returns a null pointer for an unknown key, and the call below needs a real one.
        static const QHash<QString, const DynamicColor* (*)()> colors = {
            { "uiCanvas", [] { return &Palette::uiCanvas(); } },
            { "uiPaper", [] { return &Palette::uiPaper(); } },
            { "uiSidebar", [] { return &Palette::uiSidebar(); } },
            { "uiInk", [] { return &Palette::uiInk(); } },
            { "uiInkSoft", [] { return &Palette::uiInkSoft(); } },
            { "uiMidGray", [] { return &Palette::uiMidGray(); } },
            { "uiHairline", [] { return &Palette::uiHairline(); } },
            { "uiWarn", [] { return &Palette::uiWarn(); } },
            { "uiEmber", [] { return &Palette::uiEmber(); } },
            { "uiAccent", [] { return &Palette::uiAccent(); } },
            { "uiOnInk", [] { return &Palette::uiOnInk(); } },
        };
        const DynamicColor& color = *colors.value(name)();
        // Resolved through the shared appearance, as painting does.
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        QCOMPARE(color.resolved().name(), light);
        Appearance::shared().setOverride(Appearance::Scheme::Dark);
        QCOMPARE(color.resolved().name(), dark);
        // name() prints #rrggbb without alpha, so opacity needs its own check.
        QCOMPARE(color.resolved().alpha(), 255);
        // The shared instance outlives this row, so the override is cleared before the next test
        // runs.
        Appearance::shared().setOverride(std::nullopt);
    }

    void transcriptColours()
    {
        for (bool dark : { false, true }) {
            const QColor all = Palette::searchMatch().resolve(dark);
            const QColor current = Palette::searchCurrentMatch().resolve(dark);
            QVERIFY(current.alphaF() > all.alphaF());
        }
        QVERIFY(qAbs(Palette::searchMatch().resolve(false).alphaF() - 0.4f) < 0.001f);
        QVERIFY(qAbs(Palette::searchCurrentMatch().resolve(true).alphaF() - 0.55f) < 0.001f);
        // The light highlight is plain blue, not the desktop's blue.
        const QColor light = Palette::transcriptHighlight().resolve(false);
        // QColor equality includes alpha, so the colour is rebuilt opaque to compare the channels
        // alone.
        QCOMPARE(QColor(light.red(), light.green(), light.blue()), QColor(0, 0, 255));
        QVERIFY(qAbs(light.alphaF() - 0.18f) < 0.001f);
        QVERIFY(qAbs(Palette::transcriptHighlight().resolve(true).alphaF() - 0.5f) < 0.001f);
    }

    void appearanceSourcesAndSignal()
    {
        QCOMPARE(Appearance::fromEnvironmentText(" Dark\n"), Appearance::Scheme::Dark);
        QCOMPARE(Appearance::fromEnvironmentText("light"), Appearance::Scheme::Light);
        QCOMPARE(Appearance::fromEnvironmentText("sepia"), std::nullopt);
        QCOMPARE(Appearance::fromPortalValue(1), Appearance::Scheme::Dark);
        QCOMPARE(Appearance::fromPortalValue(2), Appearance::Scheme::Light);
        QCOMPARE(Appearance::fromPortalValue(0), std::nullopt);
        QCOMPARE(Appearance::fromPortalValue(7), std::nullopt);

        QPalette darkPalette;
        darkPalette.setColor(QPalette::Window, QColor(30, 30, 30));
        darkPalette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        QCOMPARE(Appearance::fromPalette(darkPalette), Appearance::Scheme::Dark);

        // The palette is the last resort: a dark application palette turns the appearance dark.
        Appearance appearance(false);
        // The spy is attached before the palette changes and is read without running an event
        // loop, so changed must be emitted while setPalette() runs.
        QSignalSpy spy(&appearance, &Appearance::changed);
        const QPalette before = QGuiApplication::palette();
        QGuiApplication::setPalette(darkPalette);
        QVERIFY(appearance.isDark());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        // An override wins over everything and announces itself once.
        appearance.setOverride(Appearance::Scheme::Light);
        QVERIFY(!appearance.isDark());
        appearance.setOverride(Appearance::Scheme::Light);
        // One signal came from the palette and one from the first override; repeating the same
        // override adds none.
        QCOMPARE(spy.count(), 2);
        appearance.setOverride(std::nullopt);
        // With the override gone the dark palette decides again, so the old palette is restored
        // only after this check.
        QVERIFY(appearance.isDark());
        QGuiApplication::setPalette(before);
    }

    void environmentOverride()
    {
        qputenv("BRIMVEL_APPEARANCE", "dark");
        // The variable is set before construction, so the new object can find it there.
        Appearance appearance(false);
        QVERIFY(appearance.isDark());
        // Removed so that later objects in this process do not read it.
        qunsetenv("BRIMVEL_APPEARANCE");
    }
};

QTEST_MAIN(TstPalette)
#include "tst_palette.moc"
