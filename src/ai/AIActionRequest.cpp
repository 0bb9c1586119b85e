/*
 * Ties an AI action to its cache entry and checks whether a selected passage is still where it
 * was. The cache key leaves the request's id out, so repeating an action leads to the same entry.
 */
#include "ai/AIActionRequest.h"

AIActionRequest AIActionRequest::wholeNote(
    const AIPromptTemplate& promptTemplate, const QUuid& noteID, const QString& text)
{
    return AIActionRequest { QUuid::createUuid(), promptTemplate, noteID, text, AIScope::wholeNote() };
}

AIActionRequest AIActionRequest::selection(const AIPromptTemplate& promptTemplate, const QUuid& noteID,
    const QString& selectedText, qsizetype location, qsizetype length, const QString& fullText)
{
    return AIActionRequest { QUuid::createUuid(), promptTemplate, noteID, selectedText,
        AIScope::selection(location, length, fullText) };
}

AICache::Key AIActionRequest::cacheKey() const
{
    return AICache::Key { noteID, promptTemplate.id, scope.cacheKey() };
}

bool AIActionRequest::selectionStillHeldBy(const QString& currentNoteText) const
{
    if (!scope.isSelection())
        return false;
    const qsizetype location = scope.location();
    const qsizetype length = scope.length();
    // Comparing with the size minus the location avoids a sum that could overflow, and the
    // location test before it keeps that difference from going negative. In 10 characters,
    // location 8 with length 3 fails, since 3 > 2.
    if (location < 0 || length < 0 || location > currentNoteText.size() || length > currentNoteText.size() - location)
        return false;
    return QStringView(currentNoteText).mid(location, length) == noteText;
}
