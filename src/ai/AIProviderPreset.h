#pragma once

#include <QList>
#include <QString>
#include <optional>

// One row of the provider table.
struct AIProviderPreset {
    QString id; // stored in the preferences
    QString name; // shown through the string tables
    QString hint; // a string-table key, shown under the name
    QString baseURL; // the provider's OpenAI-compatible interface
    QString defaultModel; // chosen when the preset is applied
    bool needsKey = false;
    bool isProxy = false; // the product's own AI service, reached with the account token

    bool operator==(const AIProviderPreset& other) const = default;
};

namespace AIProviderPresets {

// "openai", "groq", "deepseek", "ollama", "brimvel_proxy", in this order; the first is the fallback.
// The cloud row's address is the product server's AI path, empty when no server is configured.
QList<AIProviderPreset> all();
// The first row with exactly this id.
std::optional<AIProviderPreset> preset(const QString& id);

inline const QString ollamaID = QStringLiteral("ollama");

} // namespace AIProviderPresets
