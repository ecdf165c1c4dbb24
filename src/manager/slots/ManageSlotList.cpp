/*
 * Holds two lists side by side, what the unit has and what it will have once saved, and turns the
 * staged slots into an order of writes. Edits change `slots` and raise flags; `stored` follows the
 * unit through updateStored(), setDataFromDevice() and markWritten(), and revert() copies from it.
 * `origin` links a moved sound to the location it was read from, which lets planWrites() see which
 * overwrite would destroy a sound still waiting to be written.
 */
#include "manager/slots/ManageSlotList.h"

#include "base/Text.h"
#include "formats/CabImage.h"
#include "formats/NameField.h"

#include <numeric>

namespace qb7
{

int compareSlotNames (const ManageSlot& a, const ManageSlot& b)
{
    const auto isEmpty = [] (const ManageSlot& slot) { return ManageSlot::isEmptyName (slot.name); };

    if (isEmpty (a) || isEmpty (b))
        return (int) isEmpty (a) - (int) isEmpty (b);

    return compareStringsNatural (a.name, b.name);
}

void ManageSlotList::reset (ManageTab newKind, std::vector<ManageSlot> newStored)
{
    kind = newKind;
    slots = stored = std::move (newStored);
}

void ManageSlotList::updateStored (std::vector<ManageSlot> newStored)
{
    // The changed indexes ascend, so back() is the highest. If a staged slot lies past the end of
    // the new list, the whole update is ignored, as shrinking would lose that change.
    if (const auto changed = getChangedSlots(); ! changed.empty() && changed.back() >= (int) newStored.size())
        return;

    stored = std::move (newStored);
    slots.resize (stored.size());

    for (int i = 0; i < size(); ++i)
        if (! at (i).isStaged())
            revert (i);
}

SlotIndexes ManageSlotList::getChangedSlots() const
{
    SlotIndexes changed;

    for (int i = 0; i < size(); ++i)
        if ((*this)[i].isStaged())
            changed.push_back (i);

    return changed;
}

bool ManageSlotList::hasChanges() const { return std::ranges::any_of (slots, &ManageSlot::isStaged); }

bool ManageSlotList::isCabSlotEmpty (int index) const
{
    const auto& slot = (*this)[index];

    if (kind != ManageTab::cabs)
        return false;

    // Data, once present, outranks the listed name.
    return slot.data.empty() ? slot.name == ManageSlot::emptyName
                             : isEmptyCabImage (slot.data) || getNameFromNameField (slot.data) == ManageSlot::emptyName;
}

bool ManageSlotList::needsReading (int index) const
{
    const auto& slot = (*this)[index];
    return slot.data.empty() && ! slot.cleared && ! isCabSlotEmpty (index);
}

void ManageSlotList::setDataFromDevice (int index, Bytes data, const juce::String& nameInData)
{
    at (index).data = std::move (data);
    at (index).origin = index;

    // `stored` gets the name too, so that a revert doesn't bring back the outdated one. A staged
    // rename keeps both as they are.
    if (nameInData.isNotEmpty() && ! at (index).renamed)
        at (index).name = stored[(size_t) index].name = nameInData;
}

void ManageSlotList::forgetData (int index)
{
    if (! at (index).isStaged())
        at (index).data = {};
}

void ManageSlotList::setSlot (int index, ManageSlot slot)
{
    // A cleared slot stays merely cleared when it is moved; anything else placed here counts as
    // changed, even if it equals what was there.
    slot.changed = ! slot.cleared;
    slot.written = false;
    at (index) = std::move (slot);
}

void ManageSlotList::clearSlot (int index) { at (index) = { .name = ManageSlot::emptyName, .cleared = true }; }

void ManageSlotList::rename (int index, const juce::String& name)
{
    at (index).name = name;
    at (index).renamed = true;
}

void ManageSlotList::revert (int index) { at (index) = stored[(size_t) index]; }

void ManageSlotList::markWritten (int index)
{
    // The data goes too: that of a renamed slot still holds the old name.
    const auto& slot = at (index);
    // Must run before revert(), which overwrites the slot that `slot` refers to. Reverting also
    // drops this slot's own origin, so noteOverwritten() marks only others that came from here.
    stored[(size_t) index] = { .name = slot.name, .colourId = slot.colourId, .isLumiris = slot.isLumiris };
    revert (index);
    at (index).written = true;
    noteOverwritten (index);
}

void ManageSlotList::noteOverwritten (int index)
{
    for (auto& other : slots)
        if (other.origin == index)
            other.originOverwritten = true;
}

std::vector<ManageSlot> ManageSlotList::take (const SlotIndexes& indexes, bool cut)
{
    std::vector<ManageSlot> copies;

    for (const auto index : indexes)
    {
        copies.push_back (at (index));

        if (cut)
            clearSlot (index);
    }

    return copies;
}

void ManageSlotList::place (const std::vector<ManageSlot>& records, int target)
{
    for (const auto& record : records)
        setSlot (target++, record);
}

void ManageSlotList::swap (const SlotIndexes& sources, int target)
{
    for (const auto source : sources)
    {
        auto displaced = at (target);
        setSlot (target++, at (source));
        setSlot (source, std::move (displaced));
    }
}

void ManageSlotList::sortByName (int first, int count)
{
    const auto before = slots;
    std::vector<size_t> order ((size_t) count);
    std::iota (order.begin(), order.end(), (size_t) first);
    std::stable_sort (order.begin(), order.end(),
                      [&] (size_t a, size_t b) { return compareSlotNames (before[a], before[b]) < 0; });

    // Slots that keep their place are left alone, so a range already in order stages nothing.
    for (int i = 0; i < count; ++i)
        if (const auto from = order[(size_t) i]; (int) from != first + i)
            setSlot (first + i, before[from]);
}

std::vector<ManageSlotList::Write> ManageSlotList::planWrites() const
{
    auto pending = getChangedSlots();

    // For each location, how many unwritten slots hold its sound.
    std::map<int, int> holders;
    const auto countHolder = [&] (int index, int step)
    {
        // A slot holding its own location's sound doesn't count, or it would wait for itself.
        if (const auto origin = (*this)[index].origin; origin && *origin != index)
            holders[*origin] += step;
    };

    for (const auto index : pending)
        countHolder (index, 1);

    std::vector<Write> plan;

    while (! pending.empty())
    {
        auto next = std::ranges::find_if (pending, [&] (int index) { return holders[index] == 0; });

        // With 0 and 1 swapped, each location is held once, so none is free and 0 is planned
        // first. That releases 1, while holders[0] stays at 1: the ring is open, and 1 must
        // follow.
        if (next == pending.end())
            next = pending.begin();

        const bool isRingOpen = std::ranges::any_of (plan, [&] (const Write& done) { return holders[done.index] > 0; });
        // Covers a sound whose old location was overwritten before this plan was made.
        const bool wasLeftOpen =
            std::ranges::any_of (pending, [&] (int index) { return (*this)[index].originOverwritten; });
        plan.push_back ({ *next, isRingOpen || wasLeftOpen });
        countHolder (*next, -1);
        pending.erase (next);
    }

    return plan;
}

} // namespace qb7
