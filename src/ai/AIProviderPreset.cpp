/*
 * Builds the table of AI providers and finds a row by its id. The rows are fixed except for the
 * last one's address, which comes from the product server's setting on each call, so callers get
 * their own copy of the table. A lookup searches such a fresh copy, and a row it finds carries the
 * address valid at that moment.
 */
#include "ai/AIProviderPreset.h"

#include "ai/ProductServer.h"

#include <QCoreApplication>

namespace AIProviderPresets {

QList<AIProviderPreset> all()
{
    // Built once, on the first call. The marked names and hints stay untranslated keys in it.
    static const QList<AIProviderPreset> table = [] {
        return QList<AIProviderPreset> {
            { QStringLiteral("openai"), QStringLiteral("OpenAI"), QStringLiteral("gpt-4o-mini, gpt-4o"),
                QStringLiteral("https://api.openai.com/v1"), QStringLiteral("gpt-4o-mini"), true, false },
            { QStringLiteral("groq"), QStringLiteral("Groq"), QStringLiteral("llama-3.3-70b-versatile"),
                QStringLiteral("https://api.groq.com/openai/v1"), QStringLiteral("llama-3.3-70b-versatile"), true,
                false },
            { QStringLiteral("deepseek"), QStringLiteral("DeepSeek"), QStringLiteral("deepseek-chat"),
                QStringLiteral("https://api.deepseek.com/v1"), QStringLiteral("deepseek-chat"), true, false },
            { ollamaID, QStringLiteral(QT_TRANSLATE_NOOP("Brimvel", "Ollama (локально)")),
                QStringLiteral(QT_TRANSLATE_NOOP("Brimvel", "LM Studio / локальный сервер")),
                QStringLiteral("http://localhost:11434/v1"), QStringLiteral("gemma3:1b"), false, false },
            { QStringLiteral("brimvel_proxy"), QStringLiteral(QT_TRANSLATE_NOOP("Brimvel", "Бримвел+")),
                QStringLiteral(QT_TRANSLATE_NOOP("Brimvel", "Облачные модели на серверах Бримвела — по подписке")),
                QString(), QString(), false, true },
        };
    }();
    // The server is a setting that the environment can change: its address is read at every use.
    QList<AIProviderPreset> rows = table;
    // Relies on the cloud row being the last one: a row added below it would get this address
    // instead.
    rows.last().baseURL = ProductServer::address(ProductServer::aiBasePath()).value_or(QString());
    return rows;
}

std::optional<AIProviderPreset> preset(const QString& id)
{
    for (const AIProviderPreset& p : all()) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

} // namespace AIProviderPresets
