#pragma once

#include "ai/AIPromptTemplate.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The nine built-in templates, made once per process on first use (their creation time is that moment).
namespace AIPromptDefaults {

const QList<AIPromptTemplate>& defaults();
const QSet<QString>& builtinIDs();
// The built-in with this id, in table order.
std::optional<AIPromptTemplate> templateWithID(const QString& id);

} // namespace AIPromptDefaults
