// Opening a file with the desktop's program: the answer xdg-open gives by its exit status, and the
// answer when the system has no xdg-open. A stand-in xdg-open on PATH keeps the tests from starting a
// real program; it honours the real one's arguments and exit statuses.
#include "platform/xdg/XdgOpen.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstXdgOpen : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QByteArray m_path;

    // The stand-in writes the file it was asked to open beside itself and ends with `status`.
    void installLauncher(int status)
    {
        QFile script(m_dir.filePath(QStringLiteral("bin/xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(m_dir.filePath(QStringLiteral("asked")))
                         .arg(status)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // Asks for the file and waits for the answer.
    std::optional<bool> open(const QString& path)
    {
        std::optional<bool> answer;
        int answers = 0;
        XdgOpen::openFile(path, [&](bool opened) {
            answer = opened;
            ++answers;
        });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 10000))
            return std::nullopt;
        // One answer only.
        QCoreApplication::processEvents();
        return answers == 1 ? answer : std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("bin")));
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toUtf8());
    }
    void cleanupTestCase() { qputenv("PATH", m_path); }
    void cleanup() { QFile::remove(m_dir.filePath(QStringLiteral("bin/xdg-open"))); }

    void launcherStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << 0 << true;
        QTest::newRow("file missing") << 2 << false;
        QTest::newRow("no program for the type") << 3 << false;
        QTest::newRow("the program failed") << 4 << false;
    }
    void launcherStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, opened);
        installLauncher(status);
        const QString file = m_dir.filePath(QStringLiteral("журнал с пробелом.log"));
        QCOMPARE(open(file), std::optional<bool>(opened));
        QFile asked(m_dir.filePath(QStringLiteral("asked")));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(asked.readAll()), file);
    }

    // Without xdg-open, Qt's own launcher finds no program either: the failure still comes back.
    void noLauncher() { QCOMPARE(open(m_dir.filePath(QStringLiteral("app.log"))), std::optional<bool>(false)); }
};

QTEST_MAIN(TstXdgOpen)
#include "tst_xdg_open.moc"
