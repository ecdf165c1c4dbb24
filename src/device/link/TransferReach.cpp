/*
 * Finds which places on the unit an upload writes, and words a note on what an interrupted one
 * left there. findSentDumps() gives each dump a place and a span of frame numbers; the describing
 * functions compare those spans with the numbers of frames sent and taken. Both must count the
 * same frames from 0, or the note names the wrong dumps. The helpers in between group the places
 * by kind and turn their numbers into phrases.
 */
#include "device/link/TransferReach.h"

#include "device/protocol/DumpMessages.h"
#include "device/protocol/EffectIds.h"
#include "device/protocol/SysExScanner.h"
#include "formats/CabDump.h"

#include <algorithm>
#include <set>

namespace qb7
{

namespace
{
using Place = SentDump::Place;

/** How each kind of place is told: alone, several, and after others of its kind in the same sentence. */
struct PlaceWords
{
    // The number is appended directly, so a wording that takes one ends in a space.
    const char *one, *many, *afterOthers;
};

PlaceWords getWords (Place place)
{
    // There is one edit buffer and nameNumber() gives no text for it, so the same words serve in
    // all three positions.
    constexpr auto editBuffer = "the preset in the edit buffer";

    switch (place)
    {
        case Place::preset:     return { "preset ", "presets ", "" };
        case Place::editBuffer: return { editBuffer, editBuffer, editBuffer };
        case Place::userCab:    return { "user cab slot ", "user cab slots ", "slot " };
        case Place::scratchpad: return { "cab scratchpad ", "cab scratchpads ", "scratchpad " };
    }

    return {};
}

juce::String nameNumber (Place place, int number)
{
    switch (place)
    {
        case Place::preset:     return formatPresetLocation (number);
        case Place::editBuffer: return {};
        case Place::userCab:
        case Place::scratchpad: break;
    }

    // Slots are counted from 0 in the code and from 1 in what the user reads.
    return juce::String (number + 1);
}

juce::String joinAsList (const juce::StringArray& items)
{
    if (items.size() < 2)
        return items.joinIntoString ({});

    juce::StringArray allButLast (items);
    allButLast.removeRange (items.size() - 1, 1);
    return allButLast.joinIntoString (", ") + " and " + items[items.size() - 1];
}

/** "A1 to A4, B2 and C1": three places or more in a row as a range. */
juce::String nameRuns (Place place, std::vector<int> numbers)
{
    // Sorting must come before unique(), which only drops neighbours that are equal, and both
    // before the search for runs, which a duplicate would break.
    std::ranges::sort (numbers);
    const auto repeats = std::ranges::unique (numbers);
    numbers.erase (repeats.begin(), repeats.end());

    juce::StringArray runs;

    for (size_t start = 0; start < numbers.size();)
    {
        auto end = start + 1;

        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
            ++end;

        // Slots 0, 1, 2 and 4 become "1 to 3 and 5", while two in a row are named one by one.
        if (end - start < 3)
            for (auto n = start; n < end; ++n)
                runs.add (nameNumber (place, numbers[n]));
        else
            runs.add (nameNumber (place, numbers[start]) + " to " + nameNumber (place, numbers[end - 1]));

        start = end;
    }

    return joinAsList (runs);
}

/** The places of these dumps, kind by kind in the order they were sent. */
struct Named
{
    juce::String text;
    int count = 0;
    std::optional<Place> onlyPlace {};
};

Named namePlaces (const std::vector<const SentDump*>& dumps, std::optional<Place> toldBefore = {})
{
    // Kinds are kept in the order of their first dump, however the dumps of different kinds are
    // mixed.
    std::vector<Place> places;

    for (const auto* dump : dumps)
        if (std::ranges::find (places, dump->place) == places.end())
            places.push_back (dump->place);

    Named named;
    juce::StringArray phrases;

    for (const auto place : places)
    {
        std::vector<int> numbers;

        for (const auto* dump : dumps)
            if (dump->place == place)
                numbers.push_back (dump->number);

        // Two dumps to the same place count once, so that the wording and the verb stay singular.
        const auto distinct = (int) std::set (numbers.begin(), numbers.end()).size();
        const auto words = getWords (place);
        // The short form needs the kind to be the only one here and the one just told: "user cab
        // slots 1 and 2 have been overwritten, and slot 3 may have been".
        const auto* opening = place == toldBefore && places.size() == 1 ? words.afterOthers
                              : distinct == 1                           ? words.one
                                                                        : words.many;

        phrases.add (opening + nameRuns (place, numbers));
        named.count += distinct;
    }

    named.text = joinAsList (phrases);

    if (places.size() == 1)
        named.onlyPlace = places.front();

    return named;
}
} // namespace

std::optional<juce::String> describeOverwritten (const TransferReach& reach)
{
    std::vector<const SentDump*> overwritten, perhaps;

    for (const auto& dump : reach.dumps)
    {
        // The counts are one past the last frame they cover. For a dump in frames 10 to 19, 20
        // taken means overwritten; 19 taken with 20 sent means perhaps; with only 10 sent it was
        // never begun and is left out. The pointers refer into the caller's reach, which outlives
        // them.
        if (dump.lastFrame < reach.taken)
            overwritten.push_back (&dump);
        else if (dump.firstFrame < reach.sent)
            perhaps.push_back (&dump);
    }

    if (overwritten.empty() && perhaps.empty())
        return std::nullopt;

    if (overwritten.empty())
        return "Note that " + namePlaces (perhaps).text + " may have been overwritten.";

    const auto done = namePlaces (overwritten);
    auto text = "Note that " + done.text + (done.count == 1 ? " has" : " have") + " been overwritten";

    if (! perhaps.empty())
        text << ", and " << namePlaces (perhaps, done.onlyPlace).text << " may have been";

    return text + ".";
}

std::optional<juce::String> describeWhatWasWritten (const TransferReach& reach, const juce::String& unitName)
{
    const auto nothing = "Nothing on the " + unitName + " had been overwritten yet.";

    if (reach.sent == 0)
        return nothing;

    // Each frame that went out must lie within the span of some dump; a single stray one makes the
    // whole account unreliable, so nothing is said.
    for (int frame = 0; frame < reach.sent; ++frame)
        if (std::ranges::none_of (reach.dumps, [frame] (const SentDump& dump)
                                  { return dump.firstFrame <= frame && frame <= dump.lastFrame; }))
            return std::nullopt;

    return describeOverwritten (reach).value_or (nothing);
}

std::vector<SentDump> findSentDumps (ByteSpan data, uint8_t model)
{
    using enum SysExFunction;

    // A preset is addressed by bank and position, or as (0, number); the unit adds them up alike.
    constexpr int presetsPerBank = 4;
    constexpr uint16_t editBufferBank = 0x7F;

    const auto findPlace = [] (ByteSpan frame) -> std::optional<SentDump>
    {
        if (const auto header = parsePresetDumpHeader (frame))
        {
            if (header->location0 == editBufferBank)
                return SentDump { Place::editBuffer };

            const auto location = header->location0 * presetsPerBank + header->location1;

            // Bank 2, position 3 and the pair (0, 11) both give 11. The pair (1, 7) would add up
            // to 11 as well, but is refused, as a position above 3 is valid only with bank 0.
            if ((header->location0 == 0 || header->location1 < presetsPerBank) && location < numPresetLocations)
                return SentDump { Place::preset, location };

            return std::nullopt;
        }

        const auto header = parseDump7AHeader (frame);

        if (const auto slot = header ? findCabSlot (header->number) : std::nullopt)
            return SentDump { slot->target == CabTarget::user ? Place::userCab : Place::scratchpad, slot->slot };

        return std::nullopt;
    };

    std::vector<SentDump> dumps;
    std::optional<SysExFunction> open; // The header of the dump that the frames belong to.
    SysExScanner scanner (data, model);

    // The index advances for frames outside any dump too, which keeps it in step with the count of
    // frames sent.
    for (int index = 0; const auto frame = scanner.readNextMessage(); ++index)
    {
        const auto function = getFrameFunction (*frame);

        if (function == presetHeader || function == cabHeader)
        {
            // Closed before the new header is looked at, so that data after a header with no known
            // place is not added to the dump before it.
            open.reset();

            if (auto dump = findPlace (*frame))
            {
                dump->firstFrame = dump->lastFrame = index;
                dumps.push_back (*dump);
                open = function;
            }
        }
        else if ((open == presetHeader && (function == presetData || function == presetFooter))
                 || (open == cabHeader && (function == cabData || function == cabFooter)))
        {
            // The footer extends the span as well, so a dump counts as overwritten only once its
            // footer has been taken.
            dumps.back().lastFrame = index;
        }
    }

    return dumps;
}

} // namespace qb7
