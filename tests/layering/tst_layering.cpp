// The layers of src/ point one way: each file includes only files of its own layer or of the layers
// below it. New violations fail, and so does an entry of the list of known exceptions that no longer
// occurs, so the list can only shrink.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// From the bottom up. The views (src/interface, src/screens and every `ui/` folder) may include
// anything; so may main.cpp.
enum class Layer { Common, Platform, Dictation, Dashboard, Ai, App, Views, Unknown };

const char* layerName(Layer l)
{
    switch (l) {
    case Layer::Common:
        return "common";
    case Layer::Platform:
        return "platform";
    case Layer::Dictation:
        return "dictation";
    case Layer::Dashboard:
        return "dashboard";
    case Layer::Ai:
        return "ai";
    case Layer::App:
        return "app";
    case Layer::Views:
        return "views";
    case Layer::Unknown:
        break;
    }
    return "no layer";
}

// `path` is relative to src/.
Layer layerOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() == 1)
        return path == QLatin1String("main.cpp") ? Layer::Views : Layer::Unknown;
    if (parts.mid(1, parts.size() - 2).contains(QLatin1String("ui")))
        return Layer::Views;
    static const QHash<QString, Layer> folders {
        { QStringLiteral("common"), Layer::Common },
        { QStringLiteral("platform"), Layer::Platform },
        { QStringLiteral("dictation"), Layer::Dictation },
        { QStringLiteral("dashboard"), Layer::Dashboard },
        { QStringLiteral("ai"), Layer::Ai },
        { QStringLiteral("app"), Layer::App },
        { QStringLiteral("interface"), Layer::Views },
        { QStringLiteral("screens"), Layer::Views },
    };
    return folders.value(parts.first(), Layer::Unknown);
}

bool mayInclude(Layer from, Layer to)
{
    using L = Layer;
    static const QHash<L, QSet<L>> allowed {
        { L::Common, { L::Common } },
        { L::Platform, { L::Common, L::Platform } },
        { L::Dictation, { L::Common, L::Platform, L::Dictation } },
        // The figures and the AI services stand side by side: neither includes the other.
        { L::Dashboard, { L::Common, L::Platform, L::Dictation, L::Dashboard } },
        { L::Ai, { L::Common, L::Platform, L::Dictation, L::Ai } },
        { L::App, { L::Common, L::Platform, L::Dictation, L::Dashboard, L::Ai, L::App } },
        { L::Views, { L::Common, L::Platform, L::Dictation, L::Dashboard, L::Ai, L::App, L::Views } },
    };
    return allowed.value(from).contains(to);
}

struct Include {
    QString file; // both relative to the repository root ("src/…")
    QString included;
    int line = 0;
};

// Every include of a file under src/ by a file under src/, resolved as the compiler would: beside the
// including file first, then from src/.
QList<Include> projectIncludes(const QDir& src, QStringList& unknownFiles, int& fileCount)
{
    static const QRegularExpression includeLine(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    QList<Include> out;
    QDirIterator it(
        src.path(), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = src.relativeFilePath(path);
        ++fileCount;
        if (layerOf(rel) == Layer::Unknown)
            unknownFiles << QStringLiteral("src/") + rel;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!f.atEnd()) {
            const QString text = QString::fromUtf8(f.readLine());
            ++number;
            const auto m = includeLine.match(text);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(1);
            QString target;
            for (const QString& candidate : { QFileInfo(path).dir().filePath(name), src.filePath(name) }) {
                const QString clean = QDir::cleanPath(candidate);
                if (QFileInfo(clean).isFile() && clean.startsWith(src.path() + QLatin1Char('/'))) {
                    target = src.relativeFilePath(clean);
                    break;
                }
            }
            if (!target.isEmpty())
                out.append({ QStringLiteral("src/") + rel, QStringLiteral("src/") + target, number });
        }
    }
    return out;
}

// "src/a.h -> src/b.h" lines; '#' starts a comment.
QSet<QString> knownExceptions(const QString& listPath, QStringList& malformed)
{
    QSet<QString> out;
    QFile f(listPath);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList pair = line.split(QStringLiteral("->"));
        if (pair.size() != 2) {
            malformed << line;
            continue;
        }
        out.insert(pair[0].trimmed() + QStringLiteral(" -> ") + pair[1].trimmed());
    }
    return out;
}

} // namespace

class TstLayering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void includesPointDown()
    {
        const QDir src(QStringLiteral(BRIMVEL_SOURCE_DIR "/src"));
        QVERIFY2(src.exists(), qPrintable(src.path()));
        QStringList unknown;
        int files = 0;
        const QList<Include> includes = projectIncludes(src, unknown, files);
        QVERIFY(files > 100);
        QVERIFY2(unknown.isEmpty(),
            qPrintable(QStringLiteral("files in no layer (add their folder to the map):\n  ") + unknown.join("\n  ")));

        QStringList malformed;
        QSet<QString> exceptions = knownExceptions(QStringLiteral(LAYERING_EXCEPTIONS), malformed);
        QVERIFY2(malformed.isEmpty(), qPrintable(malformed.join('\n')));
        QVERIFY(QFile::exists(QStringLiteral(LAYERING_EXCEPTIONS)));

        QStringList violations;
        for (const Include& inc : includes) {
            const Layer from = layerOf(inc.file.mid(4));
            const Layer to = layerOf(inc.included.mid(4));
            if (mayInclude(from, to))
                continue;
            const QString key = inc.file + QStringLiteral(" -> ") + inc.included;
            if (exceptions.remove(key))
                continue;
            violations << QStringLiteral("%1:%2 includes %3 (%4 may not include %5)")
                              .arg(inc.file)
                              .arg(inc.line)
                              .arg(inc.included, QString::fromLatin1(layerName(from)),
                                  QString::fromLatin1(layerName(to)));
        }
        QStringList stale = exceptions.values();
        stale.sort();
        // QTest cuts long messages: every finding is printed on a line of its own first.
        for (const QString& v : violations)
            qWarning("higher layer included: %s", qPrintable(v));
        for (const QString& e : stale)
            qWarning("listed exception no longer occurs (remove it from the list): %s", qPrintable(e));
        QVERIFY2(violations.isEmpty(),
            qPrintable(QStringLiteral("%1 includes of a higher layer (see above)").arg(violations.size())));
        QVERIFY2(stale.isEmpty(),
            qPrintable(QStringLiteral("%1 listed exceptions no longer occur (see above): %2")
                           .arg(stale.size())
                           .arg(QStringLiteral(LAYERING_EXCEPTIONS))));
    }
};

QTEST_GUILESS_MAIN(TstLayering)
#include "tst_layering.moc"
