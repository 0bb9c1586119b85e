/*
 * Checks that names from the icon table draw real symbols in the requested colour and size, and
 * that a string outside the table gets the shared fallback picture. The tests render through
 * IconRegistry::pixmap and look at the pixels, counting and sampling them with opaquePixels.
 * QTEST_MAIN creates the GUI application that QPixmap depends on.
 */
#include "common/IconRegistry.h"

#include <QGuiApplication>
#include <QImage>
#include <QtTest>

namespace {

// Pixels with alpha of 200 or less are skipped, so blended edges neither count nor supply the
// sampled colour. colorOut ends up with the last counted pixel in row order and keeps its old
// value when none qualifies.
int opaquePixels(const QPixmap& pm, QRgb* colorOut = nullptr)
{
    const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 200) {
                ++count;
                if (colorOut)
                    *colorOut = image.pixel(x, y);
            }
    return count;
}

} // namespace

class TstIconRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNameDrawsItsOwnSymbol()
    {
        const QPixmap fallback = IconRegistry::pixmap(QStringLiteral("no.such.symbol"), 32, Qt::black);
        const QImage fallbackImage = fallback.toImage();
        for (const QString& name : IconRegistry::names()) {
            const QPixmap pm = IconRegistry::pixmap(name, 32, QColor(0x0a, 0x0a, 0x0a));
            QCOMPARE(pm.size(), QSize(32, 32));
            QVERIFY2(opaquePixels(pm) > 12, qPrintable(name));
            // A theme icon that went missing would show the fallback instead.
            QVERIFY2(pm.toImage() != fallbackImage, qPrintable(name));
        }
    }

    void tintedInTheGivenColour()
    {
        QRgb sample = 0;
        QVERIFY(opaquePixels(IconRegistry::pixmap(QStringLiteral("chevron.down"), 24, QColor("#e7000b")), &sample) > 0);
        QCOMPARE(QColor(sample).name(), QStringLiteral("#e7000b"));
        // sample still holds the red from the first icon here, so the count check must pass before
        // the colour compare means anything.
        QVERIFY(opaquePixels(IconRegistry::pixmap(QStringLiteral("sparkles"), 24, QColor("#737373")), &sample) > 0);
        QCOMPARE(QColor(sample).name(), QStringLiteral("#737373"));
    }

    void namesAreKeysNotPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "wand.and.stars";
        QTest::newRow("empty") << "";
        QTest::newRow("path") << "/usr/share/icons/Adwaita/scalable/actions/edit-find-symbolic.svg";
        QTest::newRow("relative") << "../../etc/passwd";
        QTest::newRow("theme name itself") << "edit-find-symbolic";
        QTest::newRow("resource") << ":/qt-project.org/styles/commonstyle/images/up-16.png";
    }
    void namesAreKeysNotPaths()
    {
        QFETCH(QString, name);
        QVERIFY(!IconRegistry::contains(name));
        QCOMPARE(IconRegistry::entry(name).source, IconRegistry::Source::Fallback);
        const QPixmap pm = IconRegistry::pixmap(name, 32, Qt::black);
        QCOMPARE(pm.toImage(), IconRegistry::pixmap(QStringLiteral("no.such.symbol"), 32, Qt::black).toImage());
    }

    void scalesWithTheDevicePixelRatio()
    {
        // 16 logical pixels at ratio 2.0 need 16 * 2 = 32 device pixels, and QPixmap::size()
        // reports device pixels.
        const QPixmap pm = IconRegistry::pixmap(QStringLiteral("checkmark"), 16, Qt::black, 2.0);
        QCOMPARE(pm.size(), QSize(32, 32));
        QCOMPARE(pm.devicePixelRatio(), 2.0);
    }
};

QTEST_MAIN(TstIconRegistry)
#include "tst_icon_registry.moc"
