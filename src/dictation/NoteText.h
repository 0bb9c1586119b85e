#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// A note's text as the history keeps it in memory. Dictated text is almost all ASCII, Cyrillic letters and a
// few dozen typographic signs, so such a text is held at one byte a character (`page()` below: half the
// memory of UTF-16, which a history of thousands of long notes feels); any other text is held as the QString
// it came as. The form follows from the characters alone, so two equal texts always have the same form.
//
// Reading it whole (`toString()`) builds a QString for the compact form: it is meant for the places that show,
// edit, export or send one note; work over every note (the load's checks, the list model's comparison, the
// search) uses `size()`, `contains()` and sharing instead.
class NoteText {
public:
    NoteText() = default;
    NoteText(const QString& text); // NOLINT: any text can be a note's text
    NoteText(QStringView text); // NOLINT

    QString toString() const;
    // The first `n` UTF-16 units (all of it when shorter), for previews.
    QString left(qsizetype n) const;

    // True when `needle` occurs in the text, compared unit for unit. A needle met many times is best made a
    // NoteText once: a compact needle in a compact text is a byte search.
    bool contains(const NoteText& needle) const;

    // A query folded once (TextFolding: case and diacritics) and made ready to be looked for in many texts.
    class FoldedQuery {
    public:
        explicit FoldedQuery(const QString& query);
        // True when the query folds to nothing (a lone accent): it matches no text.
        bool isEmpty() const { return m_folded.isEmpty(); }

    private:
        friend class NoteText;
        QString m_folded;
        // m_folded a byte a character; null when some character has no byte, as no folded compact text holds it.
        QByteArray m_bytes;
        // A compact text is scanned 16 bytes at a time for two of the query's characters at once (the two that the
        // fewest bytes fold to, as far apart as they can be); a place where both are found is then compared whole.
        // Each lane holds one of the bytes that fold to its character, repeated; `m_lanes` of them are used.
        qsizetype m_anchorAt[2] {};
        std::array<std::array<std::array<unsigned char, 16>, 8>, 2> m_anchorBytes {};
        int m_lanes = 0; // 0: more bytes fold to an anchor than there are lanes; the scan goes byte by byte
    };
    // True when the text, folded, contains the folded query, as TextFolding::containsFolded has it. A compact text
    // is searched where it lies, each byte folded as it is read: a search over every note copies none of them.
    bool containsFolded(const FoldedQuery& query) const;

    // Asks the processor for the stored text's header and first bytes ahead of their use. A pass over many notes
    // calls it a few notes ahead, so that the waits for their memory overlap instead of adding up.
    void prefetch() const
    {
        // The share count sits just before the characters, usually on the same line.
        const char* d = m_wide.isNull() ? m_compact.constData() : reinterpret_cast<const char*>(m_wide.constData());
        __builtin_prefetch(d - 16);
        __builtin_prefetch(d + 48);
    }

    // The UTF-16 unit at `i` (0 <= i < size()).
    QChar at(qsizetype i) const;
    // True when any of `units` occurs in the text.
    bool containsAnyOf(QStringView units) const;

    // Length in UTF-16 units, as QString::size() counts it.
    qsizetype size() const { return m_wide.isNull() ? m_compact.size() : m_wide.size(); }
    bool isEmpty() const { return size() == 0; }
    // Bytes allocated for the characters, for memory checks.
    qsizetype heldBytes() const { return m_wide.isNull() ? m_compact.capacity() : m_wide.capacity() * 2; }
    // True when held at one byte a character.
    bool isCompact() const { return m_wide.isNull(); }

    // True when both are the very same stored text (one copied from the other), without comparing characters.
    bool isSharedWith(const NoteText& other) const
    {
        return m_wide.isNull() ? other.m_wide.isNull() && m_compact.constData() == other.m_compact.constData()
                && m_compact.size() == other.m_compact.size()
                               : m_wide.constData() == other.m_wide.constData() && m_wide.size() == other.m_wide.size();
    }

    friend bool operator==(const NoteText& a, const NoteText& b)
    {
        return a.m_wide.isNull() == b.m_wide.isNull() && a.m_compact == b.m_compact && a.m_wide == b.m_wide;
    }
    friend bool operator!=(const NoteText& a, const NoteText& b) { return !(a == b); }
    friend size_t qHash(const NoteText& text, size_t seed) noexcept;

    // The text as a JSON string literal, byte for byte what Json::quotedSize / Json::writeQuoted give for
    // toString(), written without building it.
    qsizetype quotedSize() const;
    char* writeQuoted(char* out) const;

    // The 128 characters that bytes 0x80–0xFF stand for (bytes below 0x80 are ASCII).
    static const char16_t* page();
    // The byte that stands for `u` in the compact form, or -1 when it has none.
    static int byteFor(char16_t u);

private:
    static std::optional<QByteArray> compactForm(QStringView text);

    QByteArray m_compact; // one byte a character, when m_wide is null
    QString m_wide; // the text when some character has no byte; never null then (an empty text is compact)
};

size_t qHash(const NoteText& text, size_t seed = 0) noexcept;
