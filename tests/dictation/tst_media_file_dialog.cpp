#include "app/AppTranslator.h"
#include "common/Preferences.h"
#include "dictation/MediaFileTypes.h"
#include "dictation/ui/DesktopFilePanels.h"
#include "dictation/ui/MediaFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>

// The import's open dialog as a person meets it, offscreen: its filters, Qt's own texts in the interface
// language, and the folder it opens in.
class TstMediaFileDialog : public QObject {
    Q_OBJECT
    // The import's panels as the application passes them to the engine.
    DesktopFilePanels m_panels;

private:
    QTemporaryDir m_dir;

    // Once the modal dialog is up, hands it to `act`.
    void whenDialogShows(std::function<void(QFileDialog*)> act)
    {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, act] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start(20);
    }

    static QStringList comboItems(QFileDialog* dialog)
    {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    // The size and date columns of a file's row as the dialog's detail view shows them.
    static QStringList sizeAndDate(QFileDialog* dialog, const QString& path)
    {
        auto* view = dialog->findChild<QTreeView*>();
        auto* files = dialog->findChild<QFileSystemModel*>();
        if (!view || !files)
            return {};
        QModelIndex index = files->index(path);
        if (auto* proxy = dialog->proxyModel())
            index = proxy->mapFromSource(index);
        return { view->model()->index(index.row(), 1, index.parent()).data().toString(),
            view->model()->index(index.row(), 3, index.parent()).data().toString() };
    }

    // Qt's own texts in the dialog in the interface language, whatever the system's: the buttons, the
    // kind of a folder, a file's size and date.
    void checkQtTexts(QFileDialog* dialog, const QString& language)
    {
        const QLocale locale(language == QLatin1String("en") ? QStringLiteral("en_US") : QStringLiteral("ru_RU"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(),
            language == QLatin1String("en") ? QStringLiteral("Cancel") : QStringLiteral("Отмена"));
        auto* model = dialog->findChild<QFileSystemModel*>();
        const QModelIndex folder = model->index(m_dir.filePath(QStringLiteral("Записи")));
        QCOMPARE(
            model->type(folder), language == QLatin1String("en") ? QStringLiteral("Folder") : QStringLiteral("Папка"));
        const QString file = m_dir.filePath(QStringLiteral("интервью.mp3"));
        QCOMPARE(sizeAndDate(dialog, file),
            QStringList({ locale.formattedDataSize(7),
                locale.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat) }));
        QCOMPARE(sizeAndDate(dialog, file).first(),
            language == QLatin1String("en") ? QStringLiteral("7 bytes") : QStringLiteral("7 байты"));
    }

    // What a person sees, for review: the dialog in the test folder.
    void shoot(QFileDialog* dialog, const QString& name)
    {
        dialog->setDirectory(m_dir.path());
        dialog->resize(900, 520);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The folder and the audio file; the media filter hides the text file.
        QTRY_COMPARE(model->rowCount(model->index(m_dir.path())), 2);
        const QString out = qEnvironmentVariable("BRIMVEL_TEST_OUTPUT");
        QDir().mkpath(out);
        QVERIFY(dialog->grab().save(out + QLatin1Char('/') + name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Записи")));
        for (const char* name : { "интервью.mp3", "заметки.txt" }) {
            QFile f(m_dir.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("1234567");
        }
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    void namedFiltersInRussian()
    {
        const QString patterns = MediaFileTypes::openPanelNameFilter();
        QScopedPointer<QFileDialog> dialog(MediaFileDialog::create(patterns, nullptr));
        QCOMPARE(dialog->nameFilters(),
            QStringList(
                { QStringLiteral("Аудио и видео (") + patterns + QLatin1Char(')'), QStringLiteral("Все файлы (*)") }));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Nothing imported yet: the home folder, not the working directory.
        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());
        shoot(dialog.data(), QStringLiteral("media_file_dialog_ru.png"));

        // The list shows the names alone; Qt's own texts come in Russian.
        QCOMPARE(
            comboItems(dialog.data()), QStringList({ QStringLiteral("Аудио и видео"), QStringLiteral("Все файлы") }));
        checkQtTexts(dialog.data(), QStringLiteral("ru"));
    }

    void namedFiltersInEnglish()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        QScopedPointer<QFileDialog> dialog(MediaFileDialog::create(MediaFileTypes::openPanelNameFilter(), nullptr));
        shoot(dialog.data(), QStringLiteral("media_file_dialog_en.png"));
        QCOMPARE(
            comboItems(dialog.data()), QStringList({ QStringLiteral("Audio and video"), QStringLiteral("All files") }));
        checkQtTexts(dialog.data(), QStringLiteral("en"));
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    // The export's save dialog too.
    void saveDialogSpeaksTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ru") << QStringLiteral("ru");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void saveDialogSpeaksTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QVERIFY(AppTranslator::install(language));
        bool checked = false;
        whenDialogShows([&](QFileDialog* dialog) {
            dialog->setDirectory(m_dir.path());
            auto* model = dialog->findChild<QFileSystemModel*>();
            if (model && QTest::qWaitFor([&] { return model->rowCount(model->index(m_dir.path())) == 3; })) {
                checkQtTexts(dialog, language);
                checked = true;
            }
            dialog->reject();
        });
        QCOMPARE(m_panels.chooseSavePath(QStringLiteral("Сохранить"), QStringLiteral("x.md")), std::nullopt);
        QVERIFY(checked);
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    // The import's road: the folder of the files chosen is kept and the next dialog opens there; a folder
    // that has gone since gives the home folder again.
    void reopensInTheLastFolder()
    {
        const QString chosen = m_dir.filePath(QStringLiteral("интервью.mp3"));
        whenDialogShows([&](QFileDialog* dialog) {
            // Typed as a path, the way a person can: the dialog shows the home folder.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
            static_cast<QDialog*>(dialog)->accept();
            if (dialog->isVisible())
                dialog->reject(); // refused: the comparison below fails instead of the test hanging
        });
        QCOMPARE(m_panels.chooseMediaFiles(MediaFileTypes::openPanelNameFilter()),
            QList<QUrl> { QUrl::fromLocalFile(chosen) });
        QCOMPARE(Preferences::shared().get(PreferenceKeys::importLastFolder), m_dir.path());

        QString openedIn;
        whenDialogShows([&](QFileDialog* dialog) {
            openedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(m_panels.chooseMediaFiles(MediaFileTypes::openPanelNameFilter()), QList<QUrl> {});
        QCOMPARE(openedIn, m_dir.path());

        Preferences::shared().set(PreferenceKeys::importLastFolder, m_dir.filePath(QStringLiteral("gone")));
        QScopedPointer<QFileDialog> dialog(MediaFileDialog::create(QStringLiteral("*.mp3"), nullptr));
        QCOMPARE(dialog->directory().absolutePath(), QDir::homePath());
    }
};

QTEST_MAIN(TstMediaFileDialog)
#include "tst_media_file_dialog.moc"
