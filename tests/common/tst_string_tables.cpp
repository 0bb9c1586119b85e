// The two string tables are edited by hand and merged often; lrelease accepts a message with two sources
// or none and silently drops or mismatches texts. Each message must hold one source and one translation,
// both tables must hold the same sources once each, and the English table must translate every one.
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {
struct Table {
    QHash<QString, QString> translations; // source → translation
    QStringList faults;
};

// Streams the XML and judges each message at its end tag, when the texts gathered since its start
// tag are complete. Faults are collected instead of stopping the read, so one run can report
// several; a file that cannot be opened yields one fault and no texts.
Table readTable(const QString& path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.faults << QStringLiteral("cannot open ") + path;
        return table;
    }
    QXmlStreamReader xml(&file);
    QStringList sources, translations;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("message")) {
            // Without this reset a message would inherit the texts of the one before it and be
            // reported as having two sources.
            sources.clear();
            translations.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
            // Reading the text leaves the reader on the closing tag. A child element here raises
            // an XML error, which ends the loop and is reported after it.
            sources << xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
            translations << xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (sources.size() != 1 || translations.size() != 1) {
                table.faults << QStringLiteral("line %1: %2 sources, %3 translations (%4)")
                                    .arg(xml.lineNumber())
                                    .arg(sources.size())
                                    .arg(translations.size())
                                    .arg(sources.join(QStringLiteral(" | ")));
                // Skips the insert below: first() must not be called on an empty list, and a
                // faulty message has no clear pair to store.
                continue;
            }
            // The key is the source text without its context, so the same source in two contexts
            // also counts as twice. The later translation replaces the earlier one.
            if (table.translations.contains(sources.first()))
                table.faults << QStringLiteral("twice: ") + sources.first();
            table.translations.insert(sources.first(), translations.first());
        }
    }
    if (xml.hasError())
        table.faults << xml.errorString();
    return table;
}
} // namespace

class TestStringTables : public QObject {
    Q_OBJECT

private slots:
    void tablesAgree()
    {
        const Table ru = readTable(QStringLiteral(BRIMVEL_TRANSLATIONS_DIR "/brimvel_ru.ts"));
        const Table en = readTable(QStringLiteral(BRIMVEL_TRANSLATIONS_DIR "/brimvel_en.ts"));
        QStringList faults;
        for (const QString& f : ru.faults)
            faults << QStringLiteral("ru: ") + f;
        for (const QString& f : en.faults)
            faults << QStringLiteral("en: ") + f;
        const auto ruSources = QSet<QString>(ru.translations.keyBegin(), ru.translations.keyEnd());
        const auto enSources = QSet<QString>(en.translations.keyBegin(), en.translations.keyEnd());
        for (const QString& s : ruSources - enSources)
            faults << QStringLiteral("only in ru: ") + s;
        for (const QString& s : enSources - ruSources)
            faults << QStringLiteral("only in en: ") + s;
        // An empty translation is a fault in the English table alone; the Russian one may leave it
        // empty.
        for (auto it = en.translations.cbegin(); it != en.translations.cend(); ++it) {
            if (it.value().isEmpty())
                faults << QStringLiteral("no English text: ") + it.key();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Two tables without a single message agree and produce no faults, so the check above
        // would pass for them.
        QVERIFY(!en.translations.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStringTables)
#include "tst_string_tables.moc"
