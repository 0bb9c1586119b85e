#include "KitGallery.h"
#include "Screenshot.h"
#include "common/Appearance.h"
#include "interface/kit/UISeekSlider.h"

#include <QAbstractAnimation>
#include <QImage>
#include <QtTest>

// Saves the gallery in both appearances for a person to look at (build/test-output/kit-gallery-*.png).
class TstKitGallery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothAppearances()
    {
        KitGallery gallery;
        gallery.resize(1180, 760);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        // The picture shows the controls at rest: every spring has run out (loops such as the shimmer
        // never do).
        const auto atRest = [&] {
            for (const QAbstractAnimation* a : gallery.findChildren<QAbstractAnimation*>())
                if (a->state() == QAbstractAnimation::Running && a->loopCount() != -1)
                    return false;
            return true;
        };
        QTRY_VERIFY(atRest());

        Appearance::shared().setOverride(Appearance::Scheme::Light);
        const QString light = Screenshot::save(&gallery, QStringLiteral("kit-gallery-light"));
        Appearance::shared().setOverride(Appearance::Scheme::Dark);
        const QString dark = Screenshot::save(&gallery, QStringLiteral("kit-gallery-dark"));
        QVERIFY(!light.isEmpty());
        QVERIFY(!dark.isEmpty());

        const QImage lightImage(light);
        const QImage darkImage(dark);
        QCOMPARE(lightImage.size(), darkImage.size());
        QCOMPARE(lightImage.pixelColor(2, 2).name(), QStringLiteral("#f5f5f5"));
        QCOMPARE(darkImage.pixelColor(2, 2).name(), QStringLiteral("#000000"));
    }
};

QTEST_MAIN(TstKitGallery)
#include "tst_kit_gallery.moc"
