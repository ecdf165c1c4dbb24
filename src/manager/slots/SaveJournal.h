#pragma once

#include "manager/slots/ManageSlotList.h"

namespace qb7
{

/** What a save of the manager is writing, kept on disk while any of it may be the only copy of a sound.

    A save that swaps, moves or sorts slots overwrites locations whose sounds are, until their own new places have been
    written, held by nothing but the editor. The journal holds every staged slot, and what each location that the save
    writes held before it, so that if the editor dies on the way, the next start can finish the save, put every
    location back as it was, or keep the sounds as files.
*/
struct SaveJournal
{
    struct Entry
    {
        int index = 0;        ///< The location that the save writes.
        ManageSlot slot;      ///< As staged, with the data read from the device or a file.
        juce::String oldName; ///< What the device listed at the slot's origin, for putting the sound back.
    };

    /** What a location held before the save wrote it: a sound, or nothing when it was empty. */
    struct Before
    {
        int index = 0;
        juce::String name;
        Bytes data;
    };

    ManageTab tab = ManageTab::presets;
    uint8_t model = 0;
    std::vector<Entry> entries;

    /** The save had ended with locations it could not write, and was waiting to be tried again. Otherwise the editor
        closed while it was writing.
    */
    bool saveFailed = false;

    /** Every location that the save writes. A journal of an earlier kind has none, and can only put back the sounds
        that its entries hold.
    */
    std::vector<Before> before;
};

/** Where the journal lives: beside the settings. */
juce::File getSaveJournalFile (const juce::File& settingsFolder);

/** Replaces the whole file, or leaves it as it was. */
[[nodiscard]] juce::Result writeSaveJournal (const juce::File&, const SaveJournal&);

/** Nothing when the file is missing, damaged or holds no entry. */
[[nodiscard]] std::optional<SaveJournal> parseSaveJournal (ByteSpan);
[[nodiscard]] std::optional<SaveJournal> readSaveJournal (const juce::File&);

} // namespace qb7
