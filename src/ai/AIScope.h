#pragma once

#include <QString>

// What an AI action covers: the whole note, or a selection (a range of UTF-16 units in the note's text,
// with the note's whole text at the time of selecting).
class AIScope {
public:
    static AIScope wholeNote() { return AIScope(); }
    static AIScope selection(qsizetype location, qsizetype length, const QString& fullText)
    {
        AIScope s;
        s.m_isSelection = true;
        s.m_location = location;
        s.m_length = length;
        s.m_fullText = fullText;
        return s;
    }

    bool isSelection() const { return m_isSelection; }
    qsizetype location() const { return m_location; }
    qsizetype length() const { return m_length; }
    const QString& fullText() const { return m_fullText; }

    // "" for the whole note, "sel_<location>_<length>" for a selection; the full text is not part of it.
    QString cacheKey() const;

    bool operator==(const AIScope& other) const = default;

private:
    AIScope() = default;
    bool m_isSelection = false;
    qsizetype m_location = 0;
    qsizetype m_length = 0;
    QString m_fullText;
};
