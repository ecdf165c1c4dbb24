/*
 * Keeps the browser's entries in display order and edits, filters and sorts them. Entries are
 * addressed by a sequence number that append() assigns, which stays with them when sorting or
 * moving changes their position. filter() instead returns positions, which hold only until the
 * list is next reordered or shortened.
 */
#include "manager/browser/BrowserEntries.h"

#include "base/Text.h"

namespace qb7
{

// The copies come in list order, whatever the order of the ids, and ids that match no entry are
// ignored.
std::vector<BrowserEntry> BrowserEntries::getCopies (const Ids& ids) const
{
    std::vector<BrowserEntry> copies;
    std::ranges::copy_if (entries, std::back_inserter (copies),
                          [&] (auto& entry) { return ids.contains (entry.sequenceNumber); });
    return copies;
}

std::vector<size_t> BrowserEntries::filter (const juce::String& searchText, bool onlyFavorites) const
{
    std::vector<size_t> shown;

    for (size_t i = 0; i < entries.size(); ++i)
        if ((entries[i].isFavorite || ! onlyFavorites)
            && (searchText.isEmpty() || entries[i].name.containsIgnoreCase (searchText)))
            shown.push_back (i);

    return shown;
}

Bytes BrowserEntries::makeBank() const
{
    Bytes bank;

    // Qualified because the member append() hides the free function of that name.
    for (const auto& entry : entries)
        qb7::append (bank, entry.data);

    return bank;
}

void BrowserEntries::append (std::vector<BrowserEntry> more)
{
    for (auto& entry : more)
    {
        // Replaces any number the entry came with, so a copy added again gets an id of its own.
        // Numbers rise with each addition, which is what sorting by orderAdded relies on.
        entry.sequenceNumber = nextSequenceNumber++;
        entries.push_back (std::move (entry));
    }
}

void BrowserEntries::remove (const Ids& ids)
{
    std::erase_if (entries, [&] (const BrowserEntry& entry) { return ids.contains (entry.sequenceNumber); });
}

/** Reads each key once, since files can change during the sort. An entry without a key comes last. */
template <typename GetKey, typename Less>
void BrowserEntries::sortBy (GetKey getKey, Less less)
{
    std::vector<std::pair<decltype (getKey (entries.front())), BrowserEntry>> keyed;

    for (auto& entry : entries)
    {
        // The key has to be read before the entry is moved from.
        auto key = getKey (entry);
        keyed.emplace_back (std::move (key), std::move (entry));
    }

    // Two entries without a key compare as equal, and the stable sort then keeps their order.
    std::stable_sort (keyed.begin(), keyed.end(),
                      [&] (auto& a, auto& b) { return a.first && (! b.first || less (*a.first, *b.first)); });

    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = std::move (keyed[i].second);
}

void BrowserEntries::sort (BrowserOrder order)
{
    const auto natural = [] (const juce::String& a, const juce::String& b) { return compareStringsNatural (a, b) < 0; };
    // A missing file yields no key, which sends its entry to the end.
    const auto ifPresent = [] (const BrowserEntry& entry, auto key)
    { return entry.file.exists() ? std::optional (key) : std::nullopt; };

    switch (order)
    {
        case BrowserOrder::unchanged: break;
        case BrowserOrder::alphabetical: return sortBy ([] (auto& e) { return std::optional (e.name); }, natural);
        case BrowserOrder::orderAdded:
            return sortBy ([] (auto& e) { return std::optional (e.sequenceNumber); }, std::less());
        case BrowserOrder::fileDate:
            return sortBy ([&] (auto& e) { return ifPresent (e, e.file.getLastModificationTime()); }, std::less());
        case BrowserOrder::fileName:
            return sortBy ([&] (auto& e) { return ifPresent (e, e.file.getFileName()); }, natural);
    }
}

// Gathers the moved entries around the target and keeps their relative order. Moving 1 and 4 after
// 3 in 1 2 3 4 5 splits the list behind 3: the front becomes 2 3 1, the back stays 4 5, and the
// result is 2 3 1 4 5. An unknown target, or one that is itself being moved, changes nothing.
void BrowserEntries::move (const Ids& ids, int targetId, bool after)
{
    auto target = std::ranges::find (entries, targetId, &BrowserEntry::sequenceNumber);

    if (target == entries.end() || ids.contains (targetId))
        return;

    if (after)
        ++target;

    const auto isMoved = [&] (const BrowserEntry& entry) { return ids.contains (entry.sequenceNumber); };
    std::stable_partition (entries.begin(), target, std::not_fn (isMoved));
    std::stable_partition (target, entries.end(), isMoved);
}

void BrowserEntries::markFavorites (const Ids& ids, Mark mark)
{
    // Toggling flips each entry by itself, so a mixed selection stays mixed: on, off becomes off,
    // on.
    for (auto& entry : entries)
        if (ids.contains (entry.sequenceNumber))
            entry.isFavorite = mark == Mark::toggle ? ! entry.isFavorite : mark == Mark::on;
}

} // namespace qb7
