/*
 * Writes the staged changes of a save to a file and reads them back, along with what the locations
 * held before. The layout is a magic line, bytes for tab, model and failure, then a counted run of
 * entries and a counted run of earlier contents; names and sounds carry their length. Reader and
 * writer must keep the same order of fields, as nothing in the file labels them. Parsing is all or
 * nothing: damage found anywhere yields no journal.
 */
#include "manager/slots/SaveJournal.h"

#include "base/ByteReader.h"
#include "base/Files.h"

namespace qb7
{

namespace
{
// The first kind has no byte for how the save ended, and neither it nor the second says what the locations held before.
constexpr std::string_view magic = "QB7-Edit save journal 3\n", secondMagic = "QB7-Edit save journal 2\n",
                           firstMagic = "QB7-Edit save journal 1\n";
constexpr int64_t maxJournalBytes = 64 << 20;
constexpr uint32_t noOrigin = 0xffffffff, noColour = 0xffffffff;

/** Far more locations than any unit has: a number past it comes from a damaged file, and would overflow where a
    location is counted from 1. */
constexpr uint32_t maxLocation = 0xffff;

// Bits of one byte in the file, so changing their values would misread saved journals. A slot that
// is cleared and renamed is stored as 1 + 4 = 5.
enum SlotFlags : uint8_t
{
    cleared = 1,
    changed = 2,
    renamed = 4,
    lumiris = 8,
    originOverwritten = 16
};

void appendSized (Bytes& target, ByteSpan data)
{
    appendU32 (target, (uint32_t) data.size());
    append (target, data);
}

void appendText (Bytes& target, const juce::String& text)
{
    appendSized (target, { (const uint8_t*) text.toRawUTF8(), text.getNumBytesAsUTF8() });
}

/** Names on the device are printable ASCII, so anything else in a damaged file is dropped rather than decoded. */
juce::String readText (ByteSpan bytes)
{
    juce::String text;

    for (const auto byte : bytes)
        if (byte >= 0x20 && byte < 0x7f)
            text << (char) byte;

    return text;
}
} // namespace

juce::File getSaveJournalFile (const juce::File& settingsFolder)
{
    return settingsFolder.getChildFile ("Manage Save.journal");
}

juce::Result writeSaveJournal (const juce::File& file, const SaveJournal& journal)
{
    Bytes data (magic.begin(), magic.end());
    data.push_back ((uint8_t) journal.tab);
    data.push_back (journal.model);
    data.push_back (journal.saveFailed ? 1 : 0);
    appendU32 (data, (uint32_t) journal.entries.size());

    for (const auto& [index, slot, oldName] : journal.entries)
    {
        appendU32 (data, (uint32_t) index);
        appendU32 (data, slot.origin ? (uint32_t) *slot.origin : noOrigin);
        appendU32 (data, slot.colourId.value_or (noColour));
        // `written` has no bit here, so it comes back as false.
        data.push_back (uint8_t ((slot.cleared ? cleared : 0) | (slot.changed ? changed : 0)
                                 | (slot.renamed ? renamed : 0) | (slot.isLumiris ? lumiris : 0)
                                 | (slot.originOverwritten ? originOverwritten : 0)));
        appendText (data, slot.name);
        appendText (data, oldName);
        appendSized (data, slot.data);
    }

    appendU32 (data, (uint32_t) journal.before.size());

    for (const auto& [index, name, sound] : journal.before)
    {
        appendU32 (data, (uint32_t) index);
        appendText (data, name);
        appendSized (data, sound);
    }

    return saveDataToFile (file, data);
}

std::optional<SaveJournal> parseSaveJournal (ByteSpan data)
{
    ByteReader reader (data);
    // The three magics have the same length, so one take serves for all.
    const auto start = reader.take (magic.size());
    // hasFailed() is asked first, so that a file too short for a magic is never compared.
    const auto startsWith = [&] (std::string_view expected)
    { return ! reader.hasFailed() && std::equal (start.begin(), start.end(), expected.begin()); };
    const bool isFirstKind = startsWith (firstMagic), isSecondKind = startsWith (secondMagic);

    if (! isFirstKind && ! isSecondKind && ! startsWith (magic))
        return std::nullopt;

    SaveJournal journal;
    const auto tab = reader.u8();
    journal.model = reader.u8();
    // The && keeps u8() from running on the first kind, which has no such byte; reading one would
    // shift every field after it.
    journal.saveFailed = ! isFirstKind && reader.u8() != 0;

    if (tab > (uint8_t) ManageTab::cabs)
        return std::nullopt;

    journal.tab = (ManageTab) tab;

    reader.repeat (
        [&]
        {
            SaveJournal::Entry entry;
            // Declarators are evaluated from left to right, so these three match the order in
            // which writeSaveJournal() puts them.
            const auto index = reader.u32(), origin = reader.u32(), colour = reader.u32();
            const auto flags = reader.u8();

            // The code below still runs after this, but the entry is not kept and the check at the
            // end rejects the whole file.
            if (index > maxLocation || (origin != noOrigin && origin > maxLocation))
                reader.fail();

            entry.index = (int) index;
            entry.slot.origin = origin != noOrigin ? std::optional ((int) origin) : std::nullopt;
            entry.slot.colourId = colour != noColour ? std::optional (colour) : std::nullopt;
            entry.slot.cleared = (flags & cleared) != 0;
            entry.slot.changed = (flags & changed) != 0;
            entry.slot.renamed = (flags & renamed) != 0;
            entry.slot.isLumiris = (flags & lumiris) != 0;
            entry.slot.originOverwritten = (flags & originOverwritten) != 0;
            entry.slot.name = readText (reader.takeSized());
            entry.oldName = readText (reader.takeSized());
            const auto sound = reader.takeSized();
            entry.slot.data.assign (sound.begin(), sound.end());

            if (! reader.hasFailed())
                journal.entries.push_back (std::move (entry));
        });

    // The older kinds have no such part, and `before` stays empty for them.
    if (! isFirstKind && ! isSecondKind)
        reader.repeat (
            [&]
            {
                SaveJournal::Before before;
                const auto index = reader.u32();

                if (index > maxLocation)
                    reader.fail();

                before.index = (int) index;
                before.name = readText (reader.takeSized());
                const auto sound = reader.takeSized();
                before.data.assign (sound.begin(), sound.end());

                if (! reader.hasFailed())
                    journal.before.push_back (std::move (before));
            });

    // Bytes left over count as damage too, and a journal without entries is turned down, since it
    // holds no staged change.
    if (reader.hasFailed() || ! reader.isAtEnd() || journal.entries.empty())
        return std::nullopt;

    return journal;
}

std::optional<SaveJournal> readSaveJournal (const juce::File& file)
{
    if (! file.existsAsFile())
        return std::nullopt;

    const auto data = loadFile (file, maxJournalBytes);
    // A missing file, one that can't be loaded and one that can't be parsed all end as the same
    // nullopt.
    return data ? parseSaveJournal (*data) : std::nullopt;
}

} // namespace qb7
