// What the log viewer shows and copies: the levels shown, in the log's order, and the copied lines.
#include "common/LogsFilter.h"

#include <QtTest>

// Checks the copied line format and the level filter without a GUI. Rows built by entry() go
// through LogsFilter::copyText one at a time, then a mixed list goes through filtered() and the
// result back into copyText. LogEntry is made a metatype because it travels as a test data column.
Q_DECLARE_METATYPE(LogEntry)

namespace {

LogEntry entry(LogLevel level, const QString& message, std::optional<QString> details = std::nullopt)
{
    LogEntry e;
    e.id = QUuid::createUuid();
    // The fixed local time lets the expected lines spell out [09:05:03], which also pins the zero
    // padding.
    e.timestamp = QDateTime(QDate(2024, 12, 16), QTime(9, 5, 3), Qt::LocalTime);
    e.level = level;
    e.source = QStringLiteral("Models");
    e.message = message;
    e.details = std::move(details);
    return e;
}

} // namespace

class TstLogsFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiedLines_data()
    {
        QTest::addColumn<LogEntry>("e");
        QTest::addColumn<QString>("line");
        QTest::newRow("details") << entry(LogLevel::Warn, QStringLiteral("M"), QStringLiteral("D"))
                                 << QStringLiteral("[09:05:03] WARN Models: M | D");
        QTest::newRow("no details") << entry(LogLevel::Info, QStringLiteral("M"))
                                    << QStringLiteral("[09:05:03] INFO Models: M");
        // QString() fills the optional with an empty string, where the row above leaves it unset,
        // so the separator is still expected with nothing after it.
        QTest::newRow("empty details") << entry(LogLevel::Error, QStringLiteral("M"), QString())
                                       << QStringLiteral("[09:05:03] ERROR Models: M | ");
        QTest::newRow("markup stays text") << entry(LogLevel::Info, QStringLiteral("<b>x</b>\nnext"))
                                           << QStringLiteral("[09:05:03] INFO Models: <b>x</b>\nnext");
    }
    void copiedLines()
    {
        QFETCH(LogEntry, e);
        QFETCH(QString, line);
        QCOMPARE(LogsFilter::copyText({ e }), line);
    }

    void filterKeepsOrderAndShownLevels()
    {
        const QList<LogEntry> all { entry(LogLevel::Error, QStringLiteral("3")),
            entry(LogLevel::Info, QStringLiteral("2")), entry(LogLevel::Warn, QStringLiteral("1")),
            entry(LogLevel::Info, QStringLiteral("0")) };
        LogsFilter f;
        QCOMPARE(f.filtered(all).size(), all.size());
        // Hiding Info drops "2" and "0" and leaves "3" before "1", the order they had in the list.
        f.showInfo = false;
        const QList<LogEntry> shown = f.filtered(all);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).message, QStringLiteral("3"));
        QCOMPARE(shown.at(1).message, QStringLiteral("1"));
        QCOMPARE(LogsFilter::copyText(shown), QStringLiteral("[09:05:03] ERROR Models: 3\n[09:05:03] WARN Models: 1"));
        f.showWarn = f.showError = false;
        QVERIFY(f.filtered(all).isEmpty());
        // With every level hidden there are no lines, so the copied text is empty.
        QCOMPARE(LogsFilter::copyText(f.filtered(all)), QString());
    }
};

QTEST_GUILESS_MAIN(TstLogsFilter)
#include "tst_logs_filter.moc"
