/*
 * Writes pictures of widgets to PNG files and puts the application in the language and colour
 * scheme they are taken in. addLooks supplies a data-driven test with four rows; the test passes a
 * row to applyLook, builds its widget, and can use the returned suffix in the name it gives save.
 */
#include "Screenshot.h"

#include "app/AppTranslator.h"
#include "common/Appearance.h"

#include <QDir>
#include <QPixmap>
#include <QSaveFile>
#include <QTest>
#include <QWidget>

QString Screenshot::save(QWidget* widget, const QString& name)
{
    // The environment variable wins over the directory compiled in under the same name.
    QString dir = qEnvironmentVariable("BRIMVEL_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QStringLiteral(BRIMVEL_TEST_OUTPUT);
    if (!QDir().mkpath(dir))
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    // Written whole and then renamed: a second run of the suite in the same build reads the picture
    // while this one replaces it.
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure. Without commit() the QSaveFile
    // discards what it wrote, so an earlier picture stays intact.
    if (!file.open(QIODevice::WriteOnly) || !widget->grab().save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

void Screenshot::addLooks()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    for (const char* language : { "ru", "en" }) {
        for (bool dark : { false, true })
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(language), dark ? "dark" : "light")))
                << QString::fromLatin1(language) << dark;
    }
}

QString Screenshot::applyLook(const QString& language, bool dark)
{
    // qFail records the failure but does not leave this function, so the scheme is still set and a
    // suffix returned.
    if (!AppTranslator::install(language))
        QTest::qFail(qPrintable(QStringLiteral("no string table for ") + language), __FILE__, __LINE__);
    Appearance::shared().setOverride(dark ? Appearance::Scheme::Dark : Appearance::Scheme::Light);
    return language + QLatin1Char('_') + (dark ? QStringLiteral("dark") : QStringLiteral("light"));
}
