/*
 * Works out the program's folders from the standard locations, the environment and constants set
 * by the build. The folder functions mostly pass their result through ensurePrivateDir, so asking
 * for a path usually creates it; dataLocation, audioDir and the searches for resources and
 * documents create nothing. Without a data location the data functions hand on an empty string
 * instead of joining a name to it, which would give a path at the file-system root.
 */
#include "common/Paths.h"

#include "common/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

bool ensurePrivateDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir dir;
    if (!dir.mkpath(path))
        return false;
    // mkpath also succeeds for a folder that already exists, so the mode is set again on every
    // call.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(path).isDir();
}

QString dataLocation()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Brimvel");
}

QString dataDir()
{
    const QString path = dataLocation();
    if (!path.isEmpty())
        ensurePrivateDir(path);
    return path;
}

QString dataFile(const QString& name)
{
    const QString dir = dataDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

QString audioDir()
{
    const QString data = dataLocation();
    return data.isEmpty() ? QString() : data + QStringLiteral("/Audio");
}

QString logsDir()
{
    const QString path = dataFile(QStringLiteral("Logs"));
    // With no data folder the path is empty; ensurePrivateDir refuses it and the caller gets the
    // empty string.
    ensurePrivateDir(path);
    return path;
}

QString modelsDir()
{
    const QString data = dataLocation();
    // The data folder is made in a step of its own so that it becomes private too. If mkpath
    // created it only as the parent of "Models", it would keep the default mode.
    if (!data.isEmpty() && ensurePrivateDir(data)) {
        const QString path = data + QStringLiteral("/Models");
        if (ensurePrivateDir(path))
            return path;
    }
    // Never a path from the file-system root: a model downloaded with no data folder goes with the
    // temporary files.
    const QString fallback = tempDir() + QStringLiteral("/Brimvel/Models");
    ensurePrivateDir(fallback);
    return fallback;
}

// Preferences::shared() calls this while it is being constructed, so nothing here may read a
// preference.
QString configDir()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/Brimvel");
    ensurePrivateDir(path);
    return path;
}

QString tempDir()
{
    QString path;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A runtime folder that is set but does not exist is passed over in favour of the cache.
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir())
        path = QString::fromLocal8Bit(runtime) + QStringLiteral("/brimvel");
    else
        path = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/brimvel/tmp");
    ensurePrivateDir(path);
    return path;
}

QString tempFile(const QString& name)
{
    return tempDir() + QLatin1Char('/') + name;
}

namespace {

// Whether the program runs from the build tree it was built in.
bool runsFromBuildTree(const QString& programDir)
{
    const QString buildTree = QDir::cleanPath(QStringLiteral(BRIMVEL_BUILD_TREE_DIR));
    // The added slash keeps a sibling such as /x/build2 from passing for /x/build.
    return programDir == buildTree || programDir.startsWith(buildTree + QLatin1Char('/'));
}

} // namespace

QString documentFile(const QString& name)
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString programDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
        // For a program in /usr/bin this gives /usr/share/doc/brimvel; cleanPath resolves the ".."
        // in the text alone, without looking at the disk.
        folders << QDir::cleanPath(programDir + QStringLiteral("/../share/doc/brimvel"));
        if (runsFromBuildTree(programDir))
            folders << QDir::cleanPath(QStringLiteral(BRIMVEL_SOURCE_DIR));
    }
    folders << QDir::cleanPath(QStringLiteral(BRIMVEL_INSTALL_DOCUMENTS_DIR));
    for (const QString& folder : std::as_const(folders)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QStringList resourcesSearchPath()
{
    const QByteArray env = qgetenv("BRIMVEL_RESOURCES_DIR");
    if (!env.isEmpty())
        return { QDir::cleanPath(QString::fromLocal8Bit(env)) };
    const QString pref = Preferences::shared().get(PreferenceKeys::resourcesDir);
    if (!pref.isEmpty())
        return { QDir::cleanPath(pref) };
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString programDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
        folders << QDir::cleanPath(programDir + QStringLiteral("/../lib/brimvel"));
        // A program started from the build tree uses the repository's folder, where the README says the
        // tools go, rather than whatever an installed copy left under the prefix.
        if (runsFromBuildTree(programDir))
            folders << QDir::cleanPath(QStringLiteral(BRIMVEL_SOURCE_RESOURCES_DIR));
    }
    folders << QDir::cleanPath(QStringLiteral(BRIMVEL_INSTALL_RESOURCES_DIR));
    // An installed program's own folder can be the same as the install prefix's.
    folders.removeDuplicates();
    return folders;
}

QString resourcesDir()
{
    const QStringList folders = resourcesSearchPath();
    for (const QString& folder : folders) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    // last() needs a list that is not empty, and resourcesSearchPath returns at least one entry on
    // every path. An override whose folder does not exist is returned from here.
    return folders.last();
}

} // namespace Paths
