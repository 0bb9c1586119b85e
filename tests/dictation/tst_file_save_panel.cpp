#include "dictation/ui/DesktopFilePanels.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

// The desktop's save panel as export runs it: a modal file dialog titled and pre-filled by the caller.
class TstFileSavePanel : public QObject {
    Q_OBJECT
    DesktopFilePanels m_panels;

private:
    // Once the modal dialog is up, hands it to `act`.
    void whenDialogShows(std::function<void(QFileDialog*)> act)
    {
        QTimer* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, act] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start(20);
    }

    // What a person does with the name field: click into it, select what is there, type the path
    // character by character (the Cyrillic ones too), press Enter. selectFile() would be shorter, but
    // it keeps the old name whenever the field already has the focus.
    static void typeIntoNameField(QFileDialog* dialog, const QString& path)
    {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : path)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(field->text(), path);
        QTest::keyClick(field, Qt::Key_Return);
    }

private Q_SLOTS:
    void confirmedAndCancelled()
    {
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("Заметка.txt"));
        QString title;
        QString prefilled;
        whenDialogShows([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            prefilled = dialog->findChild<QLineEdit*>()->text();
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite) == false);
            typeIntoNameField(dialog, chosen);
        });
        const auto answer = m_panels.chooseSavePath(
            QStringLiteral("Сохранить транскрипцию"), QStringLiteral("Заметка_16.12.2025, 14-05.txt"));
        QCOMPARE(title, QStringLiteral("Сохранить транскрипцию"));
        QCOMPARE(prefilled, QStringLiteral("Заметка_16.12.2025, 14-05.txt"));
        QCOMPARE(answer, std::optional<QString>(chosen));

        whenDialogShows([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(
            m_panels.chooseSavePath(QStringLiteral("Сохранить транскрипцию"), QStringLiteral("x.md")), std::nullopt);
    }
};

QTEST_MAIN(TstFileSavePanel)
#include "tst_file_save_panel.moc"
