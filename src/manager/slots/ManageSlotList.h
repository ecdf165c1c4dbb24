#pragma once

#include "base/Bytes.h"
#include "manager/ManageServices.h"

namespace qb7
{

/** One location of the device's memory, as it will be once the staged changes are saved. */
struct ManageSlot
{
    static constexpr const char* emptyName = "<EMPTY>";

    /** The device's word for an empty location, and the lists' own. */
    static bool isEmptyName (const juce::String& name) { return name == "EMPTY" || name == emptyName; }

    bool isStaged() const { return cleared || changed || renamed; }

    juce::String name;
    std::optional<uint32_t> colourId;
    bool isLumiris = false;

    /** A preset dump or a cabinet image. Empty until it has been read from the device or a file. */
    Bytes data;

    /** The location that the data was read from, if it came from the device. */
    std::optional<int> origin;
    bool originOverwritten = false; ///< A save has reached `origin`, so the device may no longer hold this sound.

    bool cleared = false, changed = false, renamed = false;
    bool written = false; ///< A job has finished with it since the list was filled.
};

/** Natural order, with the empty slots last. */
int compareSlotNames (const ManageSlot&, const ManageSlot&);

using SlotIndexes = std::vector<int>;

/** The device's presets or user cabinets, with the changes that are staged for them.

    It never talks to the device: whoever copies, moves, swaps, sorts or renames first gives data to every slot that
    needsReading(). Indexes must lie inside the list. Message thread only.
*/
class ManageSlotList
{
public:
    /** Starts again from what the device holds. */
    void reset (ManageTab, std::vector<ManageSlot> stored);

    /** Takes newly read names, and keeps whatever is staged. */
    void updateStored (std::vector<ManageSlot> stored);

    int size() const { return (int) slots.size(); }
    const ManageSlot& operator[] (int index) const { return slots[(size_t) index]; }

    /** What the device holds there, as far as the list knows. */
    const ManageSlot& getStored (int index) const { return stored[(size_t) index]; }

    SlotIndexes getChangedSlots() const;
    bool hasChanges() const;
    bool isCabSlotEmpty (int index) const;
    bool needsReading (int index) const;

    /** The name is the one that the data holds, which the device's list of names may not have caught up with yet;
        an empty one leaves the listed name.
    */
    void setDataFromDevice (int index, Bytes, const juce::String& nameInData);
    void forgetData (int index);

    void setSlot (int index, ManageSlot);
    void clearSlot (int index);
    void rename (int index, const juce::String& name);
    void revert (int index);
    void markWritten (int index);

    /** A save has written this location, or may have: the sounds staged from it may now be the only copies. */
    void noteOverwritten (int index);

    /** Copies of the slots; with `cut`, they are cleared. */
    std::vector<ManageSlot> take (const SlotIndexes&, bool cut);
    void place (const std::vector<ManageSlot>&, int target);
    void swap (const SlotIndexes& sources, int target);
    void sortByName (int first, int count);

    struct Write
    {
        int index = 0;

        /** An earlier write has replaced a sound that is not back on the device yet, so don't stop before this one. */
        bool mustFollow = false;
    };

    /** The staged slots, ordered so that a sound reaches its new place before its old one is overwritten. Slots that
        trade places in a ring allow no such order: there, one sound at a time is off the device.
    */
    std::vector<Write> planWrites() const;

private:
    ManageSlot& at (int index) { return slots[(size_t) index]; }

    ManageTab kind = ManageTab::presets;
    std::vector<ManageSlot> slots, stored;
};

} // namespace qb7
