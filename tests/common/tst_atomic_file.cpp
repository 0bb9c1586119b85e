#include "common/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

class TstAtomicFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { FileSizeLimit::ignoreSignal(); }

    // Every way of writing, with the new content cut short by the kernel: the old file stays byte for byte,
    // and no temporary file is left beside it.
    void failedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("limit");
        // Below QSaveFile's 16 KiB buffer everything fails in the flush that commit() alone would ignore.
        QTest::newRow("short file, flush fails") << "write" << 4000 << 1000;
        QTest::newRow("long file, a write fails") << "write" << 200000 << 50000;
        QTest::newRow("streamed copy") << "copy" << 3000000 << 1500000;
    }
    void failedWriteLeavesTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(int, newSize);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("history.json"));
        const QByteArray old = "[{\"old\":true}]";
        TestFiles::write(target, old);
        QTemporaryDir sourceDir;
        const QString source = sourceDir.filePath(QStringLiteral("source.wav"));
        TestFiles::write(source, QByteArray(newSize, 'n'));

        WriteResult result;
        {
            FileSizeLimit full { rlim_t(limit) };
            QVERIFY(full.active());
            result = how == u"copy" ? copyFileAtomically(source, target, kOwnerOnly)
                                    : writeFileAtomically(target, QByteArray(newSize, 'n'), kOwnerOnly);
        }
        QCOMPARE(result.status, WriteStatus::CannotWrite);
        QVERIFY(!result.ok());
        // The system's reason, for the log ("File too large" here, "No space left on device" on a full disk).
        QCOMPARE(result.error, QString::fromLocal8Bit(std::strerror(EFBIG)));
        QCOMPARE(TestFiles::read(target), old);
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("history.json") });

        // Space is back: the same write goes through.
        result = how == u"copy" ? copyFileAtomically(source, target, kOwnerOnly)
                                : writeFileAtomically(target, QByteArray(newSize, 'n'), kOwnerOnly);
        QVERIFY(result.ok());
        QCOMPARE(TestFiles::read(target), QByteArray(newSize, 'n'));
    }

    void permissions()
    {
        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("new.json"));
        QVERIFY(writeFileAtomically(made, "{}", kOwnerOnly).ok());
        QCOMPARE(QFile::permissions(made), kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser);

        // Without permissions given, a replaced file keeps its own (an export over a shared file).
        const QString shared = dir.filePath(QStringLiteral("shared.txt"));
        TestFiles::write(shared, "old");
        const QFileDevice::Permissions open = kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser
            | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(shared, open));
        QVERIFY(writeFileAtomically(shared, "new").ok());
        QCOMPARE(TestFiles::read(shared), QByteArray("new"));
        QCOMPARE(QFile::permissions(shared), open);

        // A folder that cannot take a file: nothing is written, and the result says why.
        const WriteResult missing = writeFileAtomically(dir.filePath(QStringLiteral("no/such/file")), "x");
        QCOMPARE(missing.status, WriteStatus::CannotOpen);
    }

    void appendIsAllOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        const QByteArray old = "{\"line\":1}\n{\"line\":2}\n";
        TestFiles::write(path, old);
        QFile log(path);
        QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        {
            FileSizeLimit full { rlim_t(old.size() + 5) };
            // Five bytes would fit: the kernel writes them, and the helper takes them back.
            const WriteResult result = appendToFile(log, "{\"line\":3}\n");
            QCOMPARE(result.status, WriteStatus::CannotWrite);
            QCOMPARE(TestFiles::read(path), old);
        }
        QVERIFY(appendToFile(log, "{\"line\":3}\n").ok());
        QCOMPARE(TestFiles::read(path), old + "{\"line\":3}\n");
    }
};

QTEST_GUILESS_MAIN(TstAtomicFile)
#include "tst_atomic_file.moc"
