/*
 * Finds a note by binary search for its block and then for its entry, and edits that block while
 * the others stay shared with older copies. The blocks, their starts and the total size describe
 * one layout, so an insertion or removal has to update all three. Positions are looked up through
 * the starts, sequence numbers in the blocks themselves, which works because the numbers fall
 * along the list and no block is empty. Building and selecting fill blocks to kBlock, the last
 * perhaps shorter; later edits leave uneven ones.
 */
#include "dictation/NoteList.h"

#include <algorithm>

NoteList::NoteList(const QList<TranscriptionItem>& items)
{
    // The temporary shares its data with `items`, so build() sees it as not detached and copies
    // the notes instead of emptying the caller's list.
    build(QList<TranscriptionItem>(items));
}

NoteList::NoteList(QList<TranscriptionItem>&& items)
{
    build(std::move(items));
}

NoteList::NoteList(std::initializer_list<TranscriptionItem> items)
{
    build(QList<TranscriptionItem>(items));
}

void NoteList::build(QList<TranscriptionItem>&& items)
{
    m_blocks.clear();
    m_starts.clear();
    m_size = items.size();
    // Numbers run from the size down to 1: 600 notes become blocks of 256, 256 and 88 numbered 600
    // to 1, and the next note prepended gets 601.
    m_nextSequence = quint64(m_size) + 1;
    m_blocks.reserve((m_size + kBlock - 1) / kBlock);
    m_starts.reserve(m_blocks.capacity());
    // A list of our own is taken apart note by note; a shared one is copied (its strings stay shared).
    const bool own = items.isDetached();
    for (qsizetype from = 0; from < m_size; from += kBlock) {
        const qsizetype to = std::min(m_size, from + kBlock);
        Block block;
        block.reserve(to - from);
        for (qsizetype i = from; i < to; ++i)
            block.append(Entry { quint64(m_size - i), own ? std::move(items[i]) : items.at(i) });
        m_starts.append(from);
        m_blocks.append(std::move(block));
    }
}

QList<TranscriptionItem> NoteList::toList() const
{
    QList<TranscriptionItem> out;
    out.reserve(m_size);
    for (const TranscriptionItem& item : *this)
        out.append(item);
    return out;
}

NoteList NoteList::selected(const std::vector<char>& keep) const
{
    Q_ASSERT(qsizetype(keep.size()) == m_size);
    NoteList out;
    const auto kept = qsizetype(std::count_if(keep.cbegin(), keep.cend(), [](char k) { return k != 0; }));
    out.m_size = kept;
    out.m_nextSequence = quint64(kept) + 1;
    out.m_blocks.reserve((kept + kBlock - 1) / kBlock);
    out.m_starts.reserve(out.m_blocks.capacity());
    // Copying a note touches its three strings' counts, each somewhere else in memory: the notes a few places
    // ahead are asked for while one is copied, so that a long result does not wait for each in turn.
    constexpr qsizetype ahead = 8;
    const auto prefetch = [](const TranscriptionItem& note) {
        // A string's share count sits just before its characters.
        __builtin_prefetch(reinterpret_cast<const char*>(note.date.constData()) - 16);
        __builtin_prefetch(reinterpret_cast<const char*>(note.duration.constData()) - 16);
        note.text.prefetch();
    };
    Block block;
    qsizetype at = 0; // position in this list
    for (const Block& from : m_blocks) {
        const qsizetype n = from.size();
        for (qsizetype j = 0; j < n; ++j, ++at) {
            // Looking ahead stops at the block's end, which also keeps at + ahead inside `keep`.
            if (j + ahead < n && keep[size_t(at + ahead)])
                prefetch(from.at(j + ahead).note);
            if (!keep[size_t(at)])
                continue;
            // The finished blocks hold m_starts.size() * kBlock notes. With 300 kept, the second
            // block reserves 300 - 256 = 44 places and its first note is numbered 44.
            if (block.isEmpty())
                block.reserve(std::min(kBlock, kept - out.m_starts.size() * kBlock));
            block.append(Entry { quint64(kept - (out.m_starts.size() * kBlock + block.size())), from.at(j).note });
            if (block.size() == kBlock) {
                out.m_starts.append((out.m_starts.size()) * kBlock);
                out.m_blocks.append(std::move(block));
                block = Block();
            }
        }
    }
    // When the kept count is a multiple of kBlock nothing is left over, and no empty block may be
    // stored.
    if (!block.isEmpty()) {
        out.m_starts.append(out.m_starts.size() * kBlock);
        out.m_blocks.append(std::move(block));
    }
    return out;
}

std::pair<qsizetype, qsizetype> NoteList::locate(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    // The block is the one before the first start above `i`: with starts 0, 256, 512, position 300
    // gives block 1, offset 44. The first start is 0, so the index cannot fall below 0.
    const auto it = std::upper_bound(m_starts.cbegin(), m_starts.cend(), i);
    const qsizetype block = qsizetype(it - m_starts.cbegin()) - 1;
    return { block, i - m_starts.at(block) };
}

const TranscriptionItem& NoteList::at(qsizetype i) const
{
    const auto [block, offset] = locate(i);
    return m_blocks.at(block).at(offset).note;
}

NoteList::const_iterator NoteList::iteratorAt(qsizetype i) const
{
    // locate() takes only positions of existing notes, so the end is answered here.
    if (i >= m_size)
        return end();
    const auto [block, offset] = locate(i);
    return const_iterator(&m_blocks, block, offset);
}

std::optional<std::pair<qsizetype, qsizetype>> NoteList::unsharedRange(const NoteList& other) const
{
    // std::equal rather than QList's ==: Qt 6.4 compares two empty lists with memcmp on a null pointer.
    if (m_size != other.m_size || m_blocks.size() != other.m_blocks.size()
        || !std::equal(m_starts.cbegin(), m_starts.cend(), other.m_starts.cbegin(), other.m_starts.cend()))
        return std::nullopt;
    qsizetype first = -1, last = -1;
    for (qsizetype b = 0; b < m_blocks.size(); ++b) {
        // Equal sizes and starts make the blocks pair up with equal lengths, so the same data
        // pointer means the same notes.
        if (m_blocks.at(b).constData() == other.m_blocks.at(b).constData())
            continue;
        if (first < 0)
            first = b;
        last = b;
    }
    if (first < 0)
        return std::pair<qsizetype, qsizetype> { 0, 0 };
    // Shared blocks between two changed ones fall inside the range too.
    return std::pair<qsizetype, qsizetype> { m_starts.at(first), m_starts.at(last) + m_blocks.at(last).size() };
}

quint64 NoteList::sequenceAt(qsizetype i) const
{
    const auto [block, offset] = locate(i);
    return m_blocks.at(block).at(offset).sequence;
}

qsizetype NoteList::indexOfSequence(quint64 sequence) const
{
    // The first block whose last (oldest) note is not newer than `sequence` is the only one that can hold it.
    const auto blockIt = std::partition_point(
        m_blocks.cbegin(), m_blocks.cend(), [sequence](const Block& b) { return b.last().sequence > sequence; });
    if (blockIt == m_blocks.cend())
        return -1;
    const auto entryIt = std::partition_point(
        blockIt->cbegin(), blockIt->cend(), [sequence](const Entry& e) { return e.sequence > sequence; });
    // Removals leave gaps in the numbers: among 9, 7, 4 a search for 8 stops at 7 and must give
    // -1.
    if (entryIt == blockIt->cend() || entryIt->sequence != sequence)
        return -1;
    const qsizetype block = qsizetype(blockIt - m_blocks.cbegin());
    return m_starts.at(block) + qsizetype(entryIt - blockIt->cbegin());
}

void NoteList::shiftStarts(qsizetype fromBlock, qsizetype by)
{
    for (qsizetype b = fromBlock; b < m_starts.size(); ++b)
        m_starts[b] += by;
}

quint64 NoteList::prepend(const TranscriptionItem& item)
{
    const quint64 sequence = m_nextSequence++;
    if (m_blocks.isEmpty() || m_blocks.first().size() >= kBlock) {
        m_blocks.prepend(Block { Entry { sequence, item } });
        m_starts.prepend(0);
        // The new block starts at 0 and each older one moves down by one: starts 0, 256 become 0,
        // 1, 257.
        shiftStarts(1, 1);
    } else {
        m_blocks.first().prepend(Entry { sequence, item });
        shiftStarts(1, 1);
    }
    ++m_size;
    return sequence;
}

void NoteList::replace(qsizetype i, const TranscriptionItem& item)
{
    const auto [block, offset] = locate(i);
    // The entry keeps its sequence number and the layout stays the same, so unsharedRange() can
    // still compare this list with an older copy.
    m_blocks[block][offset].note = item;
}

void NoteList::removeAt(qsizetype i)
{
    const auto [block, offset] = locate(i);
    --m_size;
    if (m_blocks.at(block).size() == 1) {
        m_blocks.removeAt(block);
        m_starts.removeAt(block);
        // The next block has moved into index `block`, so shifting begins there and not one
        // further.
        shiftStarts(block, -1);
        return;
    }
    m_blocks[block].removeAt(offset);
    shiftStarts(block + 1, -1);
    // Merging comes last because it relies on starts that are already corrected.
    mergeSmall(block);
}

void NoteList::mergeSmall(qsizetype block)
{
    // Deletions could otherwise leave many tiny blocks, and a copy of the list would grow with their number.
    if (m_blocks.at(block).size() >= kBlock / 4)
        return;
    // Only a block under 64 notes looks for a neighbour, the following one first, and the sum must
    // fit kBlock: 63 and 193 merge, 63 and 194 do not.
    qsizetype into = -1;
    if (block + 1 < m_blocks.size() && m_blocks.at(block).size() + m_blocks.at(block + 1).size() <= kBlock)
        into = block;
    else if (block > 0 && m_blocks.at(block - 1).size() + m_blocks.at(block).size() <= kBlock)
        into = block - 1;
    if (into < 0)
        return;
    m_blocks[into].append(m_blocks.at(into + 1));
    m_blocks.removeAt(into + 1);
    // The joined block keeps the start of its first half, so no other start changes.
    m_starts.removeAt(into + 1);
}

// m_nextSequence is kept, so notes added afterwards still get numbers above those given out
// before.
void NoteList::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
}

bool NoteList::operator==(const NoteList& other) const
{
    if (m_size != other.m_size)
        return false;
    if (isSharedWith(other))
        return true;
    // Reads `other` without an end check, so the size comparison above must come first.
    return std::equal(begin(), end(), other.begin());
}
