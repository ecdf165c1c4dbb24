#pragma once

#include "manager/browser/BrowserEntry.h"

#include <set>

namespace qb7
{

enum class BrowserOrder
{
    unchanged = 0,
    alphabetical,
    orderAdded,
    fileDate,
    fileName
};

/** The browser's entries of one kind of file, in the order in which they are shown. Nothing of it is saved. */
class BrowserEntries
{
public:
    /** Sequence numbers. */
    using Ids = std::set<int>;

    const std::vector<BrowserEntry>& getAll() const { return entries; }
    std::vector<BrowserEntry> getCopies (const Ids&) const;

    /** The positions of the entries whose name contains the text, in any letter case. */
    std::vector<size_t> filter (const juce::String& searchText, bool onlyFavorites) const;

    /** The data of every entry, end to end. */
    Bytes makeBank() const;

    void append (std::vector<BrowserEntry>);
    void remove (const Ids&);
    void clear() { entries.clear(); }

    /** In the orders by file, entries whose file has gone come last. */
    void sort (BrowserOrder);

    /** Puts the entries together before or after another. Nothing moves when that is one of them. */
    void move (const Ids&, int targetId, bool after);

    enum class Mark
    {
        off,
        on,
        toggle
    };
    void markFavorites (const Ids&, Mark);

private:
    template <typename GetKey, typename Less>
    void sortBy (GetKey, Less);

    std::vector<BrowserEntry> entries;
    int nextSequenceNumber = 1;
};

} // namespace qb7
