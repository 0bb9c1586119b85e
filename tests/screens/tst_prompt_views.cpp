// The prompt library's manager and editor over a real prompt store: rows in the store's order with
// their titles, locks and trash buttons, creating, editing, deleting and resetting templates through
// the sheets, and what each sheet looks like.
#include "../interface/Screenshot.h"
#include "ai/AICache.h"
#include "ai/AIPromptDefaults.h"
#include "ai/PromptStore.h"
#include "app/AppTranslator.h"
#include "common/Appearance.h"
#include "common/Paths.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/UIOutlineButton.h"
#include "interface/kit/UIPrimaryButton.h"
#include "screens/PromptEditorView.h"
#include "screens/PromptManagerView.h"
#include "screens/SymbolCircle.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Looks the text up in the string tables under the Russian source text as its key. The result
// depends on the translator installed at the moment of the call, so expected values are worked out
// after a language change, not before it. A key without a translation comes back unchanged.
QString t(const char* key)
{
    return QCoreApplication::translate("Brimvel", key);
}

// Asks whether the widget would be seen once its window is on screen, so the answer does not
// depend on whether the sheet has been shown yet. A hidden widget, or one inside a hidden
// container, gives false.
bool shown(QWidget* w)
{
    return w->isVisibleTo(w->window());
}

// Keys one by one: QTest::keyClicks with Cyrillic text aborts the program.
void typeText(QWidget* field, const QString& text)
{
    for (QChar c : text) {
        // A line break goes in as a Return press, which a QPlainTextEdit turns into a new
        // paragraph and gives back as "\n" in its plain text. Other characters travel as the
        // event's text, so the key code can stay unknown.
        if (c == u'\n')
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Finds a grid button by its "symbol" property. A symbol that is not in the grid gives nullptr;
// the tests use the result without checking it, so the names they pass have to be in the grid.
QAbstractButton* cell(PromptEditorView* editor, const QString& symbol)
{
    for (QAbstractButton* c : editor->symbolCells()) {
        if (c->property("symbol").toString() == symbol)
            return c;
    }
    return nullptr;
}

} // namespace

// Drives the manager and its sheets with clicks and typed keys, then checks the outcome twice: in
// the store through stored() and on screen through row(). The cache, store and manager are made
// afresh around each test, so one test's edits do not reach the next.
class TstPromptViews : public QObject {
    Q_OBJECT

    std::unique_ptr<AICache> m_cache;
    // Built on the cache and used by the manager, hence its place between them: members are
    // destroyed in reverse order, so the manager goes before the store and the store before the
    // cache.
    std::unique_ptr<PromptStore> m_store;
    std::unique_ptr<PromptManagerView> m_manager;

    // Returns a copy, so a template read before an edit can still be compared after the library
    // has changed. An id that is no longer in the library gives nullopt.
    std::optional<AIPromptTemplate> stored(const QString& id) const
    {
        for (const AIPromptTemplate& p : m_store->templates()) {
            if (p.id == id)
                return p;
        }
        return std::nullopt;
    }

    // The pointer leads into the manager's list of rows and may not outlive a change to that list.
    // Look the row up again after a create, save, reset or delete instead of keeping the pointer.
    const PromptManagerView::Row* row(const QString& id) const
    {
        for (const PromptManagerView::Row& r : m_manager->rows()) {
            if (r.id == id)
                return &r;
        }
        return nullptr;
    }

    // Opens the sheet the way a user does, with a click on the row, and returns it, or nullptr
    // when the library shows no such row. The sheet may not be on screen yet, so callers that need
    // it visible wait with QTRY_VERIFY.
    PromptEditorView* openEditorFor(const QString& id)
    {
        const PromptManagerView::Row* r = row(id);
        if (!r)
            return nullptr;
        // A click on the empty space at the body's end opens it as well as one on the text.
        QTest::mouseClick(r->body, Qt::LeftButton, {}, QPoint(r->body->width() - 3, r->body->height() / 2));
        return m_manager->editorSheet();
    }

private Q_SLOTS:
    // Fixes the language and the colour scheme for the run, so that the checks do not depend on
    // the settings of the desktop they run on.
    void initTestCase()
    {
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
        Appearance::shared().setOverride(Appearance::Scheme::Light);
    }

    void init()
    {
        QDir dir(Paths::dataDir());
        // The files have to go before the store is made, or templates saved by an earlier test
        // could come back. The wildcard also takes files whose names merely begin with
        // prompts.json.
        for (const QString& f : dir.entryList({ QStringLiteral("prompts.json*") }, QDir::Files))
            QVERIFY(dir.remove(f));
        m_cache = std::make_unique<AICache>();
        m_store = std::make_unique<PromptStore>(*m_cache);
        m_manager = std::make_unique<PromptManagerView>(*m_store);
        m_manager->show();
        // Waits until the window is on screen and laid out. openEditorFor() works out its click
        // position from the row's real width and height.
        QVERIFY(QTest::qWaitForWindowExposed(m_manager.get()));
    }

    // Takes things down from the view to the cache. The wait for writes stands before the store's
    // end, so that a write still under way cannot put a prompts.json back after the next init()
    // has removed it.
    void cleanup()
    {
        m_manager.reset();
        m_store->waitForWrites();
        m_store.reset();
        m_cache.reset();
        // Done here because cleanup() runs even when a check ends the test early.
        // rowsFollowTheLibrary leaves English installed, and the screenshots change the language
        // too.
        QVERIFY(AppTranslator::install(QStringLiteral("ru")));
    }

    void rowsFollowTheLibrary()
    {
        const auto templates = m_store->templates();
        // A failed QCOMPARE leaves the test function, so unequal sizes stop here and the loop
        // below cannot index past the end of the shorter list.
        QCOMPARE(m_manager->rows().size(), templates.size());
        for (int i = 0; i < templates.size(); ++i)
            QCOMPARE(m_manager->rows().at(i).id, templates.at(i).id);
        QCOMPARE(m_manager->countLabel()->text(), QString::number(templates.size()));

        // The protected built-in: a lock with its tooltip, no trash, no menu item.
        const PromptManagerView::Row* polish = row(QStringLiteral("polish"));
        // A row has either a lock or a trash button, and the pointer to the other one is null. The
        // fixGrammar row below is the opposite case.
        QVERIFY(polish->lock && !polish->trash);
        QCOMPARE(polish->lock->toolTip(), t("Этот промпт нельзя удалить"));
        QCOMPARE(m_manager->contextMenuFor(QStringLiteral("polish"), m_manager.get()), nullptr);
        const PromptManagerView::Row* grammar = row(QStringLiteral("fixGrammar"));
        QVERIFY(grammar->trash && !grammar->lock);
        QCOMPARE(grammar->trash->toolTip(), t("Удалить"));

        // Built-in titles go through the string tables; the user's own are shown as written, even one
        // that happens to be a key.
        QVERIFY(AppTranslator::install(QStringLiteral("en")));
        // The new title is exactly the key of the "polish" title. The same text must therefore
        // appear translated in the built-in's row and untouched in the user's row, which comes
        // last.
        m_store->create(QStringLiteral("Улучшить стиль"), QString(), QStringLiteral("Свой"));
        QCOMPARE(row(QStringLiteral("polish"))->title->text(), t("Улучшить стиль"));
        // Keeps the check above from passing for nothing: if the English table lacked this title,
        // t() would return the key and both sides would be equal Russian text.
        QVERIFY(row(QStringLiteral("polish"))->title->text() != QStringLiteral("Улучшить стиль"));
        QCOMPARE(m_manager->rows().last().title->text(), QStringLiteral("Улучшить стиль"));

        // A long instruction shows one line ending in an ellipsis.
        PlainLabel* preview = row(QStringLiteral("minutes"))->preview;
        QCOMPARE(preview->maximumLines(), 1);
        QVERIFY(preview->isElided(preview->width()));
        // Compared with the rows as they are now, because the list copied at the start lacks the
        // template created above.
        QCOMPARE(m_manager->countLabel()->text(), QString::number(m_manager->rows().size()));
    }

    void deletingFromTheRow()
    {
        const int before = int(m_store->templates().size());
        QTest::mouseClick(row(QStringLiteral("fixGrammar"))->trash, Qt::LeftButton);
        QVERIFY(!stored(QStringLiteral("fixGrammar")));
        QVERIFY(!row(QStringLiteral("fixGrammar")));
        // The trash button sits in a row whose body opens the editor when clicked, so this makes
        // sure that the click did not do both.
        QVERIFY(!m_manager->editorSheet());
        QCOMPARE(m_manager->rows().size(), before - 1);
        QCOMPARE(m_manager->countLabel()->text(), QString::number(before - 1));

        // The context menu's item does the same, without asking.
        QMenu* menu = m_manager->contextMenuFor(QStringLiteral("summary"), m_manager.get());
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), t("Удалить"));
        // Triggering the action runs the item without popping the menu up, so no menu loop waits
        // for input. The test deletes the menu itself afterwards.
        menu->actions().first()->trigger();
        delete menu;
        QVERIFY(!stored(QStringLiteral("summary")));
        QCOMPARE(m_manager->rows().size(), before - 2);
        // The rows taken away are gone once the event loop has run.
        qsizetype buttons = 2; // close, new
        // Counts one button for a row and a second one if it has a trash. With seven rows left and
        // one of them locked, that would be 2 + 6 * 2 + 1 = 15.
        for (const PromptManagerView::Row& r : m_manager->rows())
            buttons += r.trash ? 2 : 1;
        QTRY_COMPARE(m_manager->findChildren<QAbstractButton*>().size(), buttons);
    }

    void creatingATemplate()
    {
        QTest::mouseClick(m_manager->newPromptButton(), Qt::LeftButton);
        PromptEditorView* editor = m_manager->editorSheet();
        QVERIFY(editor);
        QVERIFY(m_manager->isCreating());
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->heading()->text(), t("Новый промпт"));
        QVERIFY(!shown(editor->resetButton()));
        QCOMPARE(editor->icon(), QStringLiteral("sparkles"));
        QVERIFY(cell(editor, QStringLiteral("sparkles"))->isChecked());
        QVERIFY(!editor->saveButton()->isEnabled());

        // Blanks and line breaks alone are not enough.
        editor->titleField()->setText(QStringLiteral("  \t"));
        editor->instructionField()->setPlainText(QStringLiteral("\n \n"));
        QVERIFY(!editor->saveButton()->isEnabled());
        // Calls save() directly, past the disabled button, to show that the sheet refuses blank
        // fields itself. It must stay open, and the library must keep the nine templates it starts
        // with.
        editor->save();
        QVERIFY(editor->isVisible());
        QCOMPARE(m_store->templates().size(), 9);

        // The blanks set above are removed first, or the typed text would be added to them and the
        // trimming check would no longer test what was typed.
        editor->titleField()->clear();
        editor->titleField()->setFocus();
        typeText(editor->titleField(), QStringLiteral("  Итоги дня "));
        // A title without an instruction is not enough. The button comes alive after the second
        // field has text as well.
        QVERIFY(!editor->saveButton()->isEnabled());
        editor->instructionField()->clear();
        editor->instructionField()->setFocus();
        typeText(editor->instructionField(), QStringLiteral("\n Строка один\nСтрока два \n"));
        QVERIFY(editor->saveButton()->isEnabled());
        QTest::mouseClick(cell(editor, QStringLiteral("globe")), Qt::LeftButton);
        QCOMPARE(editor->headerSymbol()->symbol(), QStringLiteral("globe"));
        QVERIFY(cell(editor, QStringLiteral("globe"))->isChecked());
        QVERIFY(!cell(editor, QStringLiteral("sparkles"))->isChecked());

        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_manager->editorSheet());
        QVERIFY(!m_manager->isCreating());
        const AIPromptTemplate created = m_store->templates().last();
        // The title was typed as "  Итоги дня " and the instruction with a line break and a blank
        // at either end. The outer white space is cut off, while the break between the two lines
        // stays.
        QCOMPARE(created.title, QStringLiteral("Итоги дня"));
        QCOMPARE(created.system, QStringLiteral("Строка один\nСтрока два"));
        QCOMPARE(created.icon, QStringLiteral("globe"));
        QVERIFY(created.isCustom && !created.isProtected);
        QCOMPARE(m_manager->rows().last().id, created.id);
        QCOMPARE(m_manager->rows().last().title->text(), QStringLiteral("Итоги дня"));

        // Saved without touching a symbol: "sparkles". A new template never offers a reset.
        QTest::mouseClick(m_manager->newPromptButton(), Qt::LeftButton);
        editor = m_manager->editorSheet();
        editor->titleField()->setText(QStringLiteral("Второй"));
        editor->instructionField()->setPlainText(QStringLiteral("Сделай"));
        editor->save();
        QTRY_VERIFY(!m_manager->editorSheet());
        QCOMPARE(m_store->templates().last().icon, QStringLiteral("sparkles"));
        editor = openEditorFor(m_store->templates().last().id);
        QVERIFY(editor);
        QVERIFY(!shown(editor->resetButton()));
        QCOMPARE(editor->heading()->text(), t("Редактировать промпт"));
        QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_manager->editorSheet());
        // Closing the sheet must also clear the edited id, or the manager would still count the
        // template as being edited.
        QVERIFY(!m_manager->editingID());
    }

    void editingAndResettingABuiltIn()
    {
        // Copied before any change, because the creation time is compared with it after the reset.
        const AIPromptTemplate original = *stored(QStringLiteral("polish"));
        PromptEditorView* editor = openEditorFor(QStringLiteral("polish"));
        QVERIFY(editor);
        QCOMPARE(m_manager->editingID(), std::optional<QString>(QStringLiteral("polish")));
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->titleText(), original.title);
        QCOMPARE(editor->systemText(), original.system);
        QVERIFY(cell(editor, original.icon)->isChecked());
        QVERIFY(shown(editor->resetButton()));

        // The protected template may be changed; it stays protected and becomes the user's own.
        editor->titleField()->setText(QStringLiteral("Мой стиль"));
        editor->instructionField()->setPlainText(QStringLiteral("Пиши короче"));
        QTest::mouseClick(cell(editor, QStringLiteral("bolt.fill")), Qt::LeftButton);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_manager->editorSheet());
        AIPromptTemplate saved = *stored(QStringLiteral("polish"));
        QCOMPARE(saved.title, QStringLiteral("Мой стиль"));
        QCOMPARE(saved.icon, QStringLiteral("bolt.fill"));
        // The two flags are independent: saving sets isCustom and leaves isProtected alone, so an
        // edited built-in still cannot be deleted.
        QVERIFY(saved.isProtected && saved.isCustom);
        QCOMPARE(row(QStringLiteral("polish"))->title->text(), QStringLiteral("Мой стиль"));

        // Reset: the library at once, the fields from the default; "Отмена" keeps the default.
        editor = openEditorFor(QStringLiteral("polish"));
        QTRY_VERIFY(editor->isVisible());
        QCOMPARE(editor->titleText(), QStringLiteral("Мой стиль"));
        // Unsaved text in the field shows that a reset replaces what is being typed as well as
        // what was stored.
        editor->titleField()->setText(QStringLiteral("не сохранено"));
        QTest::mouseClick(editor->resetButton(), Qt::LeftButton);
        const AIPromptTemplate builtin = *AIPromptDefaults::templateWithID(QStringLiteral("polish"));
        QCOMPARE(editor->titleText(), builtin.title);
        QCOMPARE(editor->systemText(), builtin.system);
        QCOMPARE(editor->icon(), builtin.icon);
        QVERIFY(editor->isVisible());
        AIPromptTemplate reset = *stored(QStringLiteral("polish"));
        QVERIFY(!reset.isCustom && reset.isProtected);
        QCOMPARE(reset.title, builtin.title);
        // A reset brings back the default's content but not a new creation time; the template
        // keeps the one it had before the edit.
        QCOMPARE(reset.createdAt, original.createdAt);
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_manager->editorSheet());
        // Compares the whole template with its state right after the reset, so a cancel that wrote
        // anything back would show up here.
        QCOMPARE(*stored(QStringLiteral("polish")), reset);
        QCOMPARE(row(QStringLiteral("polish"))->title->text(), t(builtin.title.toUtf8().constData()));

        // Reset then save unchanged: the default's text, marked the user's own.
        editor = openEditorFor(QStringLiteral("fixGrammar"));
        QTRY_VERIFY(editor->isVisible());
        QVERIFY(shown(editor->resetButton()));
        QTest::mouseClick(editor->resetButton(), Qt::LeftButton);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_manager->editorSheet());
        const AIPromptTemplate grammar = *stored(QStringLiteral("fixGrammar"));
        // Saving sets the mark even when the text equals the default's, so isCustom says that the
        // user saved the template, not that its content differs.
        QVERIFY(grammar.isCustom);
        QCOMPARE(grammar.system, AIPromptDefaults::templateWithID(QStringLiteral("fixGrammar"))->system);
    }

    // Covers a template whose symbol the grid does not offer. No cell is checked, yet the header
    // shows the symbol, and saving another field must keep it instead of falling back to
    // "sparkles".
    void aSymbolOutsideTheGrid()
    {
        const QString id = m_store->create(QStringLiteral("Голос"), QStringLiteral("mic.fill"), QStringLiteral("S"));
        PromptEditorView* editor = openEditorFor(id);
        QTRY_VERIFY(editor->isVisible());
        for (QAbstractButton* c : editor->symbolCells())
            QVERIFY(!c->isChecked());
        QCOMPARE(editor->headerSymbol()->symbol(), QStringLiteral("mic.fill"));
        editor->instructionField()->setPlainText(QStringLiteral("S2"));
        editor->save();
        QTRY_VERIFY(!m_manager->editorSheet());
        QCOMPARE(stored(id)->icon, QStringLiteral("mic.fill"));
        QCOMPARE(stored(id)->system, QStringLiteral("S2"));

        // An editor left open for a template deleted meanwhile still closes on save.
        PromptEditorView lonely(stored(id), *m_store);
        lonely.show();
        m_store->remove(id);
        lonely.save();
        QVERIFY(!lonely.isVisible());
        // Saving must not bring the deleted template back under its old id.
        QVERIFY(!stored(id));
    }

    void screenshots_data()
    {
        Screenshot::addLooks();
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        const QString suffix = Screenshot::applyLook(language, dark);
        m_store->create(QStringLiteral("Письмо клиенту"), QStringLiteral("envelope"),
            QStringLiteral("Перепиши как вежливое письмо клиенту."));
        // The manager made in init() was built before the look was applied, so a new one is made
        // with the language and scheme of this data row and the extra template in the store.
        m_manager = std::make_unique<PromptManagerView>(*m_store);
        m_manager->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_manager.get()));
        QVERIFY(!Screenshot::save(m_manager.get(), QStringLiteral("prompt_manager_") + suffix).isEmpty());
        PromptEditorView* editor = openEditorFor(QStringLiteral("polish"));
        QTRY_VERIFY(editor->isVisible());
        QVERIFY(!Screenshot::save(editor, QStringLiteral("prompt_editor_") + suffix).isEmpty());
        // Leaves the sheet without saving, so the new-prompt sheet can be opened next.
        editor->reject();
        QTRY_VERIFY(!m_manager->editorSheet());
        QTest::mouseClick(m_manager->newPromptButton(), Qt::LeftButton);
        QTRY_VERIFY(m_manager->editorSheet() && m_manager->editorSheet()->isVisible());
        QVERIFY(!Screenshot::save(m_manager->editorSheet(), QStringLiteral("prompt_new_") + suffix).isEmpty());
        m_manager->editorSheet()->reject();
        Appearance::shared().setOverride(Appearance::Scheme::Light);
    }
};

// Makes the QApplication that the widgets need and runs the private slots. The moc include below
// is needed because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TstPromptViews)
#include "tst_prompt_views.moc"
