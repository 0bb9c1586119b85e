#include "app/AppTranslator.h"
#include "app/NativeHotKeyManager.h"
#include "app/ui/BrimvelApp.h"
#include "dictation/ModelStore.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// How much of a panel of `panel` colour the icon visibly changes: the share of pixels whose lightness moves
// by more than 60 (of 255) once the icon is painted over it.
double visibleShare(const QIcon& icon, const QColor& panel, QImage* shown)
{
    QImage image(22, 22, QImage::Format_RGB32);
    image.fill(panel);
    QPainter p(&image);
    icon.paint(&p, image.rect());
    p.end();
    int changed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            changed += qAbs(QColor(image.pixel(x, y)).lightness() - panel.lightness()) > 60;
    *shown = image;
    return double(changed) / (image.width() * image.height());
}

} // namespace

// The tray item on a display with a real system tray (trayer, a stand-alone XEmbed tray).
class TstTrayIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("BRIMVEL_RELEASE_API_URL", "http://127.0.0.1:1");
        qputenv("BRIMVEL_SERVER_URL", "http://127.0.0.1:1");
        m_tray.start(QStringLiteral("trayer"),
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                QStringLiteral("28"), QStringLiteral("--tint"), QStringLiteral("0x2b2b2b"),
                QStringLiteral("--transparent"), QStringLiteral("true"), QStringLiteral("--alpha"),
                QStringLiteral("0") });
        QVERIFY2(m_tray.waitForStarted(), "trayer is missing: run scripts/setup");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void cleanupTestCase()
    {
        m_tray.kill();
        m_tray.waitForFinished();
    }

    // The mark, readable on dark and light panels alike (the old black disc vanished on dark ones).
    void iconReadsOnDarkAndLightPanels()
    {
        const QIcon icon = BrimvelApp::menuBarIcon();
        QVERIFY(!icon.isNull());
        QImage dark, light;
        QVERIFY(visibleShare(icon, QColor(0x1f, 0x1f, 0x1f), &dark) > 0.5);
        QVERIFY(visibleShare(icon, QColor(0xf2, 0xf2, 0xf2), &light) > 0.5);
        QImage both(dark.width() * 2 + 4, dark.height(), QImage::Format_RGB32);
        both.fill(Qt::white);
        QPainter p(&both);
        p.drawImage(0, 0, dark);
        p.drawImage(dark.width() + 4, 0, light);
        p.end();
        const QString out = qEnvironmentVariable("BRIMVEL_TEST_OUTPUT");
        QDir().mkpath(out);
        QVERIFY(both.scaled(both.size() * 4).save(out + QStringLiteral("/tray_icon_panels.png")));
    }

    // The tooltip names the hot key, follows a newly chosen one and speaks the interface language.
    void tooltipNamesTheHotKey()
    {
        qputenv("BRIMVEL_RESOURCES_DIR", QByteArray(BRIMVEL_TEST_FIXTURES "/speech"));
        BrimvelApp app;
        QSystemTrayIcon* tray = app.trayIcon();
        QVERIFY(tray);
        QCOMPARE(tray->toolTip(), QStringLiteral("Бримвел\nГорячая клавиша: Fn (правый Ctrl)"));

        // What a person sees: the mark docked in the panel along the top edge (its blue square found by colour).
        QRect mark;
        QImage strip;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QScreen* screen = QGuiApplication::primaryScreen();
                strip = screen->grabWindow(0, 0, 0, screen->geometry().width(), 40).toImage();
                mark = QRect();
                for (int y = 0; y < strip.height(); ++y)
                    for (int x = 0; x < strip.width(); ++x) {
                        const QColor c(strip.pixel(x, y));
                        if (c.blue() > 120 && c.red() < 110)
                            mark |= QRect(x, y, 1, 1);
                    }
                return mark.width() >= 16 && mark.height() >= 16;
            }(),
            10000);
        const QImage docked = strip.copy(mark.adjusted(-16, -6, 16, 6));
        QVERIFY(docked.scaled(docked.size() * 4)
                    .save(qEnvironmentVariable("BRIMVEL_TEST_OUTPUT") + QStringLiteral("/tray_icon_docked.png")));

        NativeHotKeyManager& keys = NativeHotKeyManager::shared();
        QVERIFY(keys.setHotKey(49, 4096)); // Control + Space
        QCOMPARE(tray->toolTip(), QStringLiteral("Бримвел\nГорячая клавиша: Ctrl+Space"));

        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        QCOMPARE(BrimvelApp::trayToolTip(NativeHotKeyManager::fnKeyName()),
            QStringLiteral("Brimvel\nHot key: Fn (Right Ctrl)"));
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    // While the chosen model cannot run, the tooltip says what is missing: from the launch on, and after
    // another model is chosen, without a dictation being tried.
    void tooltipNamesWhatIsMissing()
    {
        QTemporaryDir noTools;
        qputenv("BRIMVEL_RESOURCES_DIR", noTools.path().toLocal8Bit());
        BrimvelApp app;
        QSystemTrayIcon* tray = app.trayIcon();
        QVERIFY(tray);
        const QString hotKey = QStringLiteral("Бримвел\nГорячая клавиша: ") + NativeHotKeyManager::shared().displayName();
        QCOMPARE(tray->toolTip(), hotKey + QStringLiteral("\nНе найден transcribe-cli"));

        // The stand-in tools are there, and the Whisper model is chosen but not downloaded.
        qputenv("BRIMVEL_RESOURCES_DIR", QByteArray(BRIMVEL_TEST_FIXTURES "/speech"));
        ModelStore::shared().setActiveModelID(QStringLiteral("en_turbo"));
        QCOMPARE(tray->toolTip(), hotKey + QStringLiteral("\nМодель не скачана"));
        ModelStore::shared().setActiveModelID(QStringLiteral("ru_giga"));
        QCOMPARE(tray->toolTip(), hotKey);

        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        QCOMPARE(BrimvelApp::trayToolTip(
                     NativeHotKeyManager::fnKeyName(), EngineNotice { EngineWarning::MissingTool, QStringLiteral("whisper-cli") }),
            QStringLiteral("Brimvel\nHot key: Fn (Right Ctrl)\nwhisper-cli not found"));
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

private:
    QProcess m_tray;
};

QTEST_MAIN(TstTrayIcon)
#include "tst_tray_icon.moc"
