/*
 * Checks that one SingleInstance at a time can hold a socket path. A second claim() on the same
 * path fails and makes the first holder emit activationRequested, while a plain file left at the
 * path does not block a claim.
 */
#include "app/SingleInstance.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStartShowsTheFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("instance.sock"));
        SingleInstance first(path);
        QVERIFY(first.claim());
        QSignalSpy shown(&first, &SingleInstance::activationRequested);

        // The second start runs its own event loop only after claim() returns; serve the first meanwhile.
        bool secondRuns = true;
        QThread* t = QThread::create([&] {
            SingleInstance second(path);
            secondRuns = second.claim();
        });
        t->start();
        QTRY_VERIFY(t->isFinished());
        delete t;
        // The flag starts as true, so this fails if the thread never stored the result of claim().
        QVERIFY(!secondRuns);
        QTRY_COMPARE(shown.count(), 1);
    }

    void staleSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("instance.sock"));
        // An empty regular file with nobody listening behind it.
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance me(path);
        QVERIFY(me.claim());
    }
};

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_single_instance.moc"
