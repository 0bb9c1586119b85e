/*
 * Builds the cache key part that tells one note's scopes apart.
 */
#include "ai/AIScope.h"

QString AIScope::cacheKey() const
{
    if (!m_isSelection)
        return QString(QLatin1String(""));
    return QStringLiteral("sel_") + QString::number(m_location) + QLatin1Char('_') + QString::number(m_length);
}
