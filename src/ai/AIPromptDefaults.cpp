/*
 * Holds the built-in templates as a constant table and serves them as a list, as a set of ids and
 * by single id. The list and the set are each built from the table on first use and then kept for
 * the life of the process. Lookup by id searches the list, so it also triggers its building. A
 * template's system text is put together from three parts, the middle one common to the whole
 * table.
 */
#include "ai/AIPromptDefaults.h"

#include "ai/AIFiles.h"

#include <QCoreApplication>

namespace AIPromptDefaults {

namespace {

    // Placed between role and task in every template, so an edit here changes all nine
    // instructions, the translation one included. It has no space at either end: the role texts
    // end with one and the task texts begin with one.
    const QString kCommon = QStringLiteral(
        "Расшифровка сделана голосовой моделью и может содержать ошибки распознавания — исправляй очевидные опечатки "
        "по контексту. Отвечай без вводных фраз и без воды, только результат.");

    // Plain pointers to UTF-8 literals, turned into QString only when the list or the set is
    // built. `role` and `task` are the parts of the system text before and after kCommon.
    struct Row {
        const char* id;
        const char* title;
        const char* icon;
        bool isProtected;
        const char* role;
        const char* task;
    };

    // Titles are string-table keys: the views look them up while a template is not custom.
    const Row kRows[] = {
        { "polish", QT_TRANSLATE_NOOP("Brimvel", "Улучшить стиль"), "sparkles", true,
            "Ты — профессиональный редактор. ",
            " Перепиши текст, сохранив его смысл, но сделав его более связным, выразительным и лаконичным. Убери "
            "заикания, слова-паразиты и повторы. Пиши на русском." },
        { "fixGrammar", QT_TRANSLATE_NOOP("Brimvel", "Исправить ошибки"), "wrench.and.screwdriver", false,
            "Ты — корректор. ",
            " Исправь все орфографические, пунктуационные и грамматические ошибки в тексте. Не меняй структуру и стиль "
            "автора без необходимости. Пиши на русском." },
        { "businessTone", QT_TRANSLATE_NOOP("Brimvel", "Деловой стиль"), "briefcase", false, "Ты — бизнес-копирайтер. ",
            " Перепиши данный текст в строгом деловом и корпоративном стиле. Подходит для рабочей переписки, отчетов и "
            "писем клиентам. Пиши на русском." },
        { "rewrite", QT_TRANSLATE_NOOP("Brimvel", "Переписать в пост/письмо"), "pencil.and.outline", false,
            "Ты — редактор. ",
            " Преврати сырую расшифровку в связный, отполированный текст, пригодный для поста или письма. Убери "
            "повторы, "
            "слова-паразиты и разговорные сбои. Сохрани смысл и тон автора. Пиши на русском." },
        { "summary", QT_TRANSLATE_NOOP("Brimvel", "Саммари и тезисы"), "text.quote", false,
            "Ты — ассистент для работы с расшифровками созвонов и голосовых заметок. ",
            " Составь краткое саммари: 3–6 пунктов с ключевыми тезисами и выводами. Пиши на русском." },
        { "actionItems", QT_TRANSLATE_NOOP("Brimvel", "Задачи и действия"), "checklist", false, "Ты — ассистент. ",
            " Выдели из расшифровки список задач и решений. Сгруппируй по разделам «Задачи», «Решения», «Сроки». Для "
            "каждой задачи укажи ответственного и срок, если они названы. Чего нет в тексте — не выдумывай. Пиши на "
            "русском." },
        { "minutes", QT_TRANSLATE_NOOP("Brimvel", "Протокол встречи"), "doc.text", false, "Ты — ассистент. ",
            " Составь структурированный протокол встречи: «Участники» (если понятно из текста), «Повестка», "
            "«Обсуждение» "
            "(по темам), «Решения», «Задачи» (с ответственным и сроком). Пиши на русском." },
        { "title", QT_TRANSLATE_NOOP("Brimvel", "Придумать заголовок"), "character.cursor.ibeam", false,
            "Ты — ассистент. ",
            " Придумай короткий точный заголовок для заметки, максимум 8 слов. Верни только заголовок — без кавычек, "
            "без "
            "пояснений. На русском." },
        { "translate", QT_TRANSLATE_NOOP("Brimvel", "Перевод на английский"), "globe", false, "Ты — переводчик. ",
            " Переведи текст на английский язык, сохраняя смысл, структуру и термины. Верни только перевод." },
    };

} // namespace

// The lambda runs once, on the first call; threads that arrive meanwhile wait for it. Later calls
// return the same list, so the reference stays valid until static objects are destroyed at exit.
const QList<AIPromptTemplate>& defaults()
{
    static const QList<AIPromptTemplate> list = [] {
        // Read once before the loop, so all rows get the same creation time. Template equality
        // compares this field too, so a built-in saved in an earlier run can differ from today's
        // although its texts match.
        const double now = AIFiles::nowSinceReferenceDate();
        QList<AIPromptTemplate> out;
        for (const Row& row : kRows) {
            // The values follow the field order of AIPromptTemplate. The title is still the
            // untranslated key, as QT_TRANSLATE_NOOP only marks a text for translation, and
            // isCustom is false so that views look it up.
            out.append(
                AIPromptTemplate { QString::fromUtf8(row.id), QString::fromUtf8(row.title), QString::fromUtf8(row.icon),
                    QString::fromUtf8(row.role) + kCommon + QString::fromUtf8(row.task), row.isProtected, false, now });
        }
        return out;
    }();
    return list;
}

// Reads the table and not defaults(), so asking for the ids doesn't build the list or settle its
// creation time.
const QSet<QString>& builtinIDs()
{
    static const QSet<QString> ids = [] {
        QSet<QString> out;
        for (const Row& row : kRows)
            out.insert(QString::fromUtf8(row.id));
        return out;
    }();
    return ids;
}

// Ids must match exactly, with case: "summary" is found, "Summary" gives nothing. The result is a
// copy, so changing it leaves the shared list as it was.
std::optional<AIPromptTemplate> templateWithID(const QString& id)
{
    for (const AIPromptTemplate& t : defaults()) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

} // namespace AIPromptDefaults
