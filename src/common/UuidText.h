#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// UUID texts as the stored files write them: the canonical 36-character form in upper case.
namespace UuidText {

QString toText(const QUuid& id);
// Accepts exactly the 8-4-4-4-12 form, in either case; no braces, no blanks. nullopt otherwise.
std::optional<QUuid> parse(QStringView text);

} // namespace UuidText
