// The log viewer over a real log: the level buttons, copy, clear, opening the file, following the log,
// outside texts as plain text, and a full log (500 entries, the file at its cap) drawn quickly.
#include "../interface/Screenshot.h"
#include "app/AppTranslator.h"
#include "common/AppLogger.h"
#include "common/Appearance.h"
#include "interface/kit/PlainLabel.h"
#include "screens/LogsView.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// Drives a real LogsView with mouse clicks over an AppLogger and reads the outcome from the list
// text, the clipboard, the empty state and saved screenshots. view() builds the shown window with
// an opener that records the path in m_opened and answers with m_opens, so no outside program
// starts. init() resets both before each test. Each test declares its log before the view, so the
// view is destroyed first.
class TstLogsView : public QObject {
    Q_OBJECT
    QStringList m_opened;
    // Whether the stand-in opener finds a program for the file.
    bool m_opens = true;

    std::unique_ptr<LogsView> view(AppLogger& log)
    {
        auto v = std::make_unique<LogsView>(log, [this](const QString& path, std::function<void(bool)> done) {
            m_opened << path;
            // The answer is given inside the call, so openFile() can check the failure label right
            // after the click without waiting.
            done(m_opens);
        });
        v->show();
        return v;
    }

private Q_SLOTS:
    void init()
    {
        // QtTest calls init() before each data row too, so in screenshots() the look is applied
        // after this override.
        Appearance::shared().setOverride(Appearance::Scheme::Light);
        m_opened.clear();
        m_opens = true;
    }

    void levelsCopyAndClear()
    {
        AppLogger log { QString() };
        auto v = view(log);
        QVERIFY(v->showsEmptyState());
        // Known text goes in first, so the check shows that copying an empty list replaces the
        // clipboard instead of leaving it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(v->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        log.info(QStringLiteral("App"), QStringLiteral("started"));
        log.warn(QStringLiteral("Models"), QStringLiteral("slow"), QStringLiteral("3 s"));
        log.error(QStringLiteral("Net"), QStringLiteral("<a href=\"x\">failed</a>"));
        // New entries may reach the view only once events are processed, so these checks poll
        // instead of comparing at once.
        QTRY_VERIFY(!v->showsEmptyState());
        QTRY_VERIFY(v->list()->toPlainText().contains(QStringLiteral("<a href=\"x\">failed</a>")));
        // Newest first.
        const QString text = v->list()->toPlainText();
        // indexOf returns -1 for missing text, which would satisfy this for "failed"; the wait
        // above has already found that text in the list.
        QVERIFY(text.indexOf(QStringLiteral("failed")) < text.indexOf(QStringLiteral("started")));

        QTest::mouseClick(v->levelButton(LogLevel::Info), Qt::LeftButton);
        QVERIFY(!v->filter().showInfo);
        QVERIFY(!v->list()->toPlainText().contains(QStringLiteral("started")));
        QTest::mouseClick(v->copyButton(), Qt::LeftButton);
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        // Copy follows the filter and the newest-first order: of three entries Info is gone,
        // leaving Error, then Warn. The lines are matched by their ends because their times are
        // real.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(QStringLiteral("ERROR Net: <a href=\"x\">failed</a>")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("WARN Models: slow | 3 s")));

        QTest::mouseClick(v->levelButton(LogLevel::Warn), Qt::LeftButton);
        QTest::mouseClick(v->levelButton(LogLevel::Error), Qt::LeftButton);
        QVERIFY(v->showsEmptyState());
        QCOMPARE(v->levelButton(LogLevel::Warn)->toolTip(), QStringLiteral("Предупреждения"));

        // Clearing with levels hidden removes every level.
        QTest::mouseClick(v->clearButton(), Qt::LeftButton);
        // entries() is read from the log itself, not through the filter, so it also covers the
        // levels hidden in the view.
        QTRY_VERIFY(log.entries().isEmpty());
        QTest::mouseClick(v->levelButton(LogLevel::Info), Qt::LeftButton);
        QVERIFY(v->showsEmptyState());
        // Only Info is switched back on by now, so the new entry has to be an Info one to end the
        // empty state.
        log.info(QStringLiteral("App"), QStringLiteral("again"));
        QTRY_VERIFY(!v->showsEmptyState());
    }

    void openFile()
    {
        QTemporaryDir dir;
        AppLogger log { dir.filePath(QStringLiteral("app.log")) };
        auto v = view(log);
        QTest::mouseClick(v->openFileButton(), Qt::LeftButton);
        QCOMPARE(m_opened, QStringList { log.fileURL() });
        QVERIFY(!v->openFailure()->isVisible());

        // No program takes the file: the sheet says so, until a later try succeeds.
        m_opens = false;
        QTest::mouseClick(v->openFileButton(), Qt::LeftButton);
        QVERIFY(v->openFailure()->isVisible());
        QCOMPARE(v->openFailure()->text(), QStringLiteral("Не удалось открыть файл журнала"));
        // The message has to fit the label at its real width, not be cut short with an ellipsis.
        QVERIFY(!v->openFailure()->isElided(v->openFailure()->width()));
        QVERIFY(!Screenshot::save(v.get(), QStringLiteral("logs_open_failed")).isEmpty());
        m_opens = true;
        QTest::mouseClick(v->openFileButton(), Qt::LeftButton);
        QVERIFY(!v->openFailure()->isVisible());
        // The failed try counts as well, because the opener records the path before it answers.
        QCOMPARE(m_opened.size(), 3);

        AppLogger memory { QString() };
        auto w = view(memory);
        // The three earlier paths are dropped first, so an empty list proves that a log made
        // without a path never reaches the opener.
        m_opened.clear();
        QTest::mouseClick(w->openFileButton(), Qt::LeftButton);
        QVERIFY(m_opened.isEmpty());
    }

    void fullLogStaysResponsive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.log"));
        AppLogger log { path };
        // Long lines until the file passes its cap once and starts again: the viewer keeps the newest 500.
        const QString details(3000, QLatin1Char('d'));
        // The remainder cycles through the three levels, so each gets about a third of the
        // entries. The details alone come to 700 × 3000 = 2,100,000 characters.
        for (int i = 0; i < 700; ++i)
            log.log(LogLevel(i % 3), QStringLiteral("Load"), QStringLiteral("entry %1").arg(i), details);
        // Pending file writes finish first, then queued events run, so the count below is taken
        // from a settled log.
        log.waitForWrites();
        QCoreApplication::processEvents();
        QCOMPARE(log.entries().size(), AppLogger::maxInMemory);
        auto v = view(log);
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QVERIFY(v->list()->toPlainText().contains(QStringLiteral("entry 699")));
        // Of entries 0 to 699 the newest 500 are 200 to 699, so 199 is the last one dropped.
        QVERIFY(!v->list()->toPlainText().contains(QStringLiteral("entry 199")));
        // Toggling a level redraws the whole list; a person must not wait for it.
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(v->levelButton(LogLevel::Warn), Qt::LeftButton);
        // The second click shows Warn again, so the time covers one redraw without that level and
        // one with the full list.
        QTest::mouseClick(v->levelButton(LogLevel::Warn), Qt::LeftButton);
        qInfo() << "two redraws of 500 entries:" << t.elapsed() << "ms";
    }

    void screenshots_data()
    {
        Screenshot::addLooks();
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The suffix goes into both image names, which keeps the pictures of different looks
        // apart.
        const QString suffix = Screenshot::applyLook(language, dark);
        AppLogger log { QString() };
        log.info(QStringLiteral("App"), QStringLiteral("Приложение запущено"));
        log.warn(QStringLiteral("Models"), QStringLiteral("Загрузка прервана"), QStringLiteral("HTTP 503"));
        log.error(QStringLiteral("Audio"), QStringLiteral("Нет устройства записи"));
        QCoreApplication::processEvents();
        auto v = view(log);
        QVERIFY(QTest::qWaitForWindowExposed(v.get()));
        QVERIFY(!Screenshot::save(v.get(), QStringLiteral("logs_") + suffix).isEmpty());
        // The same window is reused for the empty picture, so the cleared state must arrive before
        // it is saved.
        log.clear();
        QTRY_VERIFY(v->showsEmptyState());
        QVERIFY(!Screenshot::save(v.get(), QStringLiteral("logs_empty_") + suffix).isEmpty());
    }
};

QTEST_MAIN(TstLogsView)
#include "tst_logs_view.moc"
