#include "Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString Screenshot::save(QWidget* widget, const QString& name)
{
    QString dir = qEnvironmentVariable("BRIMVEL_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QStringLiteral(BRIMVEL_TEST_OUTPUT);
    if (!QDir().mkpath(dir))
        return {};
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path, "PNG") ? path : QString();
}
