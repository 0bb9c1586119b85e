#pragma once

#include "dictation/TranscriptionItem.h"

#include <QList>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

// The history's notes, newest first, as an immutable-looking value that is cheap to share and to change.
// The notes sit in blocks of a few hundred; a copy shares every block, and a change copies only the short
// list of blocks and the one block it touches. So a change costs the same few microseconds whether or not
// the writer or a pool job still holds an older copy, and whatever the length of the history.
//
// Each note carries a sequence number, larger for newer notes, strictly falling along the list: a note's
// position is found from its number in logarithmic time (the store keeps the numbers of the ids).
class NoteList {
    struct Entry {
        quint64 sequence = 0;
        TranscriptionItem note;
    };
    using Block = QList<Entry>;

public:
    // Notes per block: a change copies at most this many notes, a copy of the list about size / kBlock blocks.
    static constexpr qsizetype kBlock = 256;

    NoteList() = default;
    NoteList(const QList<TranscriptionItem>& items); // NOLINT: a list of notes is a NoteList
    NoteList(QList<TranscriptionItem>&& items); // NOLINT
    NoteList(std::initializer_list<TranscriptionItem> items);

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const TranscriptionItem& at(qsizetype i) const;
    const TranscriptionItem& operator[](qsizetype i) const { return at(i); }
    const TranscriptionItem& first() const { return m_blocks.first().first().note; }
    const TranscriptionItem& last() const { return m_blocks.last().last().note; }
    const TranscriptionItem& constFirst() const { return first(); }
    const TranscriptionItem& constLast() const { return last(); }
    QList<TranscriptionItem> toList() const;
    // The notes at the positions whose `keep` is non-zero (`keep` holds size() of them), in order, numbered as a
    // list of their own. Each note is copied straight into the new blocks (its strings shared), with no list of
    // the notes in between.
    NoteList selected(const std::vector<char>& keep) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TranscriptionItem;
        using difference_type = qsizetype;
        using pointer = const TranscriptionItem*;
        using reference = const TranscriptionItem&;

        const_iterator() = default;
        reference operator*() const { return (*m_blocks)[m_block][m_offset].note; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            if (++m_offset == (*m_blocks)[m_block].size()) {
                ++m_block;
                m_offset = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator& o) const { return m_block == o.m_block && m_offset == o.m_offset; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        friend class NoteList;
        const_iterator(const QList<Block>* blocks, qsizetype block, qsizetype offset)
            : m_blocks(blocks)
            , m_block(block)
            , m_offset(offset)
        {
        }
        const QList<Block>* m_blocks = nullptr;
        qsizetype m_block = 0;
        qsizetype m_offset = 0;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(&m_blocks, 0, 0); }
    const_iterator end() const { return const_iterator(&m_blocks, m_blocks.size(), 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    // The iterator at position `i` (0 ≤ i ≤ size()), found without walking the list.
    const_iterator iteratorAt(qsizetype i) const;

    // ---- Changes (each copies at most one block) ----
    // Puts `item` at the top with a sequence number above every other; returns that number.
    quint64 prepend(const TranscriptionItem& item);
    void replace(qsizetype i, const TranscriptionItem& item);
    void removeAt(qsizetype i);
    void clear();

    // ---- Sequence numbers ----
    quint64 sequenceAt(qsizetype i) const;
    // The position of the note numbered `sequence`, or -1.
    qsizetype indexOfSequence(quint64 sequence) const;

    // The same notes in the same order (sequence numbers aside).
    bool operator==(const NoteList& other) const;
    bool operator!=(const NoteList& other) const { return !(*this == other); }
    friend bool operator==(const NoteList& a, const QList<TranscriptionItem>& b) { return a == NoteList(b); }
    friend bool operator==(const QList<TranscriptionItem>& a, const NoteList& b) { return NoteList(a) == b; }

    // True when `other` is a copy of this very list, unchanged since (no note of it to compare).
    bool isSharedWith(const NoteList& other) const { return m_blocks.isSharedWith(other.m_blocks); }
    // For two lists laid out alike (one a copy of the other changed in place): the positions [first, last)
    // outside which the two still share their blocks, so their notes there are the same; nullopt when the
    // layouts differ (then every note must be compared).
    std::optional<std::pair<qsizetype, qsizetype>> unsharedRange(const NoteList& other) const;

private:
    void build(QList<TranscriptionItem>&& items);
    // The block holding position `i` and the position's offset in it.
    std::pair<qsizetype, qsizetype> locate(qsizetype i) const;
    void shiftStarts(qsizetype fromBlock, qsizetype by);
    void mergeSmall(qsizetype block);

    QList<Block> m_blocks; // never an empty block
    QList<qsizetype> m_starts; // the position of each block's first note
    qsizetype m_size = 0;
    quint64 m_nextSequence = 1;
};
