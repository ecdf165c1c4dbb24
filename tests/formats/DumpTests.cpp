/*
 * Checks that cabinets and presets survive being written as SysEx dumps and read back, and that
 * faulty dumps are refused. The central helper is damage, which splits a good dump into frames and
 * returns versions of it with one fault each. The cabinet decoder and the preset translator must
 * refuse all of them, while the file check must name the fault it finds. Tests of the name field
 * and of the table of colours stand beside these.
 */
#include "device/protocol/DumpMessages.h"
#include "formats/CabDump.h"
#include "formats/ColorAssignmentTable.h"
#include "formats/DumpFileCheck.h"
#include "formats/DumpFrames.h"
#include "formats/PresetTranslator.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7
{
namespace
{
constexpr auto model = ModelByte::qb7;

Bytes join (const std::vector<Bytes>& frames)
{
    Bytes dump;

    for (const auto& frame : frames)
        append (dump, frame);

    return dump;
}

// The samples are fractions with exact binary values, so images can be compared byte for byte
// after a round trip.
Bytes makeImage()
{
    const double samples[] = { 0.5, -1.0, 0.25, -0.125 };
    return makeCabImage ("Oak 2x12", CabImageType::standard, samples);
}

/** The dump's third frame must be all zeros, so that only its size tells when that frame is lost. */
std::map<std::string, Bytes> damage (const Bytes& dump)
{
    const auto frames = *splitCheckedFrames (dump);

    // Every fault starts from a fresh copy of the good frames, so faults don't add up.
    const auto altered = [&] (auto&& change)
    {
        auto copy = frames;
        change (copy);
        return join (copy);
    };

    // Takes the payload out of a frame, leaving off its last 2 bytes, and builds a new message
    // around it. The new frame is valid by itself, with a checksum that fits, so the fault shows
    // only when it is held against the rest of the dump.
    const auto rebuilt = [] (const Bytes& frame, uint8_t flip, uint8_t newModel)
    {
        Bytes payload (frame.begin() + SysExFrame::payloadOffset, frame.end() - 2);
        payload.back() ^= flip;
        return buildSysExMessage (getFrameFunction (frame), payload, newModel);
    };

    // Two bytes of 127 are the largest a 7-bit pair can hold. As a frame's count they promise far
    // more data than follows, as the payload ends right there.
    const auto hugeCount = buildSysExMessage (getFrameFunction (frames[2]), Bytes { 127, 127 }, model);

    // The frame's checksum is left alone when its payload bit is flipped, unlike in the frames
    // that go through rebuilt. Erasing and replacing by index needs a dump of at least three
    // frames.
    return { { "empty", {} },
             { "cut short", Bytes (dump.begin(), dump.end() - 1) },
             { "no header", altered ([] (auto& f) { f.erase (f.begin()); }) },
             { "no footer", altered ([] (auto& f) { f.pop_back(); }) },
             { "a lost frame", altered ([] (auto& f) { f.erase (f.begin() + 2); }) },
             { "a frame's checksum", altered ([] (auto& f) { f[0][6] ^= 1; }) },
             { "the image's checksum", altered ([&] (auto& f) { f[1] = rebuilt (f[1], 1, model); }) },
             { "mixed models", altered ([&] (auto& f) { f[1] = rebuilt (f[1], 0, ModelByte::qn6); }) },
             { "a huge count", altered ([&] (auto& f) { f[2] = hugeCount; }) },
             { "two dumps", join ({ dump, dump }) } };
}
} // namespace

TEST (NameField, KeepsTheTypeByteAndReadsLatin1)
{
    // The field is filled with 0xA0 so that any byte the writer touches can be told from one it
    // leaves. Forty letters are cut to 31, and byte 31, which holds the type, keeps its value.
    Bytes field (nameFieldSize, 0xA0);
    writeNameField (field, juce::String::repeatedString ("x", 40));
    EXPECT_EQ (getNameFromNameField (field).length(), 31);
    EXPECT_EQ (field[31], 0xA0);

    writeNameField (field, juce::String::fromUTF8 ("Gr\xc3\xbcn"));
    // The letter is two bytes in UTF-8 but one in Latin-1, 0xFC. Spaces fill the rest up to index
    // 30 and remove what was left of the longer name.
    EXPECT_EQ (field[2], 0xFC);
    EXPECT_EQ (field[30], ' ');
    EXPECT_EQ (getNameFromNameField (field), juce::String::fromUTF8 ("Gr\xc3\xbcn"));

    // A field of 0xFF bytes and one too short to hold a name both read as an empty name, not as an
    // error.
    EXPECT_EQ (getNameFromNameField (Bytes (32, 0xFF)), "");
    EXPECT_EQ (getNameFromNameField ({}), "");
    EXPECT_EQ (getNameFromNameField (makeBlankCabImage()), "<EMPTY>");
}

TEST (CabDump, AnImageSurvivesItsDumpAndARetargeting)
{
    const auto image = makeImage();
    // The samples start at byte 32, after the name field. 0.5 times 2^31 is 0x40000000, and -1.0
    // is the lowest signed value, 0x80000000.
    EXPECT_EQ (readU32 (image, 32), 0x40000000u);
    EXPECT_EQ (readU32 (image, 36), 0x80000000u);

    const auto old = encodeSysexDump (image, CabTarget::user, 200, ModelByte::vornTwoMax).value();
    // Beside a header and a footer that makes 64 data frames for this model, against 8 for the
    // same image below. Retargeting therefore can't just patch the header; it has to cut the data
    // anew.
    EXPECT_EQ (splitCheckedFrames (old)->size(), 66u);

    // User slots 0 to 255 are their own numbers, and the scratchpads follow from 256, so
    // scratchpad 1 is 257. A file has no slot of its own and uses 256.
    for (const auto& [target, slot, number] : { std::tuple (CabTarget::user, 255, 255u),
                                                std::tuple (CabTarget::scratchpad, 1, 257u),
                                                std::tuple (CabTarget::file, 0, 256u) })
    {
        const auto dump = retargetSysexDump (old, target, (uint16_t) slot, model).value();
        EXPECT_EQ (splitCheckedFrames (dump)->size(), 10u);
        EXPECT_EQ (parseDump7AHeader (dump)->number, number);
        EXPECT_EQ (decodeSysexDump (dump), image);
        EXPECT_FALSE (isHighResolutionCabData (dump));

        // An export lands in the first scratchpad.
        const auto place = findCabSlot (number).value();
        EXPECT_EQ (place.target, target == CabTarget::file ? CabTarget::scratchpad : target);
        EXPECT_EQ (place.slot, slot);
    }

    // 258 lies past the last scratchpad, and 256 past the last user slot, where it would otherwise
    // run into the scratchpads. An image must also have exactly the expected size.
    EXPECT_FALSE (findCabSlot (258));
    EXPECT_FALSE (encodeSysexDump (image, CabTarget::user, 256, model));
    EXPECT_FALSE (encodeSysexDump (Bytes (cabImageSize + 4), CabTarget::user, 0, model));
}

TEST (CabDump, TheOtherKindsOfDumpAreJoined)
{
    using enum SysExFunction;

    // The first two bytes are a count of 1 with the low seven bits first. The next five carry one
    // 32-bit word in the same way: four times 7 bits and the last 4 in 0x0F, which makes
    // 0xFFFFFFFF. The footer repeats those five bytes, so it must be declared after data.
    const Bytes data { 1, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F }, footer (data.begin() + 2, data.end());
    const auto broadtap = join ({ buildSysExMessage (altCabHeader, Bytes { 0, 0, 0, 1, 0, 0 }, model),
                                  buildSysExMessage (altCabData, data, model),
                                  buildSysExMessage (altCabFooter, footer, model) });
    // The acknowledgement in front is not part of the dump and has to be skipped.
    const auto bulk = join ({ buildSysExMessage (acknowledge, Bytes { 0x40, 0 }, model),
                              buildSysExMessage (bulkHeader, Bytes { 0, 1, 0 }, model),
                              buildSysExMessage (bulkData, data, model),
                              buildSysExMessage (bulkFooter, footer, model) });

    EXPECT_EQ (decodeSysexDump (broadtap), Bytes (4, 0xFF));
    EXPECT_EQ (decodeSysexDump (bulk), Bytes (4, 0xFF));
    EXPECT_TRUE (isHighResolutionCabData (broadtap));
}

TEST (CabDump, DamagedDumpsAreRefused)
{
    for (const auto& [fault, dump] : damage (encodeSysexDump (makeImage(), CabTarget::user, 0, model).value()))
        EXPECT_FALSE (decodeSysexDump (dump)) << fault;
}

TEST (PresetTranslator, APresetIsWrittenBackAsItCameAndOnlyForItsOwnModel)
{
    PresetTranslator empty, loaded;
    empty.createEmptyPreset (model);
    const auto dump = empty.writeSysexDump();
    // Six frames are a header, four chunks and a footer, the same build that is put together by
    // hand further down.
    EXPECT_EQ (splitCheckedFrames (dump)->size(), 6u);

    ASSERT_TRUE (loaded.loadSysexDump (dump, model));
    EXPECT_EQ (loaded.getPresetName(), "<EMPTY>");
    EXPECT_TRUE (loaded.convertToModel (model));
    // A preset is not translated to another model. The refusal leaves it untouched, which the next
    // comparison with the original dump shows.
    EXPECT_FALSE (loaded.convertToModel (ModelByte::qn6));
    EXPECT_EQ (loaded.writeSysexDump(), dump);

    EXPECT_FALSE (loaded.loadSysexDump (dump, ModelByte::qn6));
    // A refused load empties the translator; the preset loaded before is not kept.
    EXPECT_TRUE (loaded.writeSysexDump().empty());

    // Four chunks of 1024 zeros add up to the 4096 announced in the header, and a checksum of 0
    // fits them. A name made of zeros reads "EMPTY", without the angle brackets that a newly
    // created preset has.
    const auto zeros = buildPresetDumpChunk (PresetDumpChunk (1024), model);
    const auto header = buildPresetDumpHeader ({ 0, 0, 4096 }, model), footer = buildPresetDumpFooter (0, model);
    ASSERT_TRUE (loaded.loadSysexDump (join ({ header, zeros, zeros, zeros, zeros, footer }), model));
    EXPECT_EQ (loaded.getPresetName(), "EMPTY");
}

TEST (PresetTranslator, DamagedDumpsAreRefused)
{
    PresetTranslator translator;
    translator.createEmptyPreset (model);

    // All the dumps are made before the loop begins. That matters because the first refused load
    // empties the translator they come from.
    for (const auto& [fault, dump] : damage (translator.writeSysexDump()))
        EXPECT_FALSE (translator.loadSysexDump (dump, model)) << fault;
}

TEST (DumpFileCheck, TellsWhatIsWrongWithAFileApartFromWhatItHolds)
{
    using Fault = DumpFileCheck::Fault;
    PresetTranslator empty;
    empty.createEmptyPreset (model);
    const auto preset = empty.writeSysexDump();
    const auto frames = *splitCheckedFrames (preset);
    const auto cab = encodeSysexDump (makeImage(), CabTarget::user, 0, model).value();
    const auto acknowledgement = buildSysExMessage (SysExFunction::acknowledge, Bytes { 0x77, 0 }, model);

    std::vector<Bytes> doubled;

    for (const auto& frame : frames)
        doubled.insert (doubled.end(), { frame, frame });

    // Changes one bit of the payload but not the frame's checksum, so exactly one message is at
    // fault.
    const auto withChecksum = [&] (size_t index)
    {
        auto copy = frames;
        copy[index][SysExFrame::payloadOffset] ^= 1;
        return join (copy);
    };

    const auto damaged = damage (preset);
    // The number at the end is how many faulty messages or places are expected. In the frame
    // broken off, the last 2 bytes are missing and the preset's first message begins before the
    // broken one has ended.
    const std::tuple<const char*, Bytes, Fault, int> cases[] {
        // Its frames of zeros are alike, and it is whole all the same.
        { "an empty preset", preset, Fault::none, 0 },
        { "a bank of a preset and a cab", join ({ preset, cab }), Fault::none, 0 },
        { "an acknowledgement between dumps", join ({ preset, acknowledgement, cab }), Fault::none, 0 },
        { "every frame twice", join (doubled), Fault::repeatedFrames, 6 },
        { "one checksum", withChecksum (3), Fault::badChecksum, 1 },
        { "text", Bytes { 'S', 'y', 's', 'E', 'x', '?', '?', '?', '?' }, Fault::notSysEx, 1 },
        { "text after it", join ({ preset, Bytes { 'h', 'i' } }), Fault::strayBytes, 1 },
        { "a frame broken off", join ({ Bytes (frames[0].begin(), frames[0].end() - 2), preset }), Fault::brokenMessage,
          1 },
        { "cut inside a frame", damaged.at ("cut short"), Fault::cutShort, 1 },
        { "no footer", damaged.at ("no footer"), Fault::cutShort, 1 },
        { "no header", damaged.at ("no header"), Fault::outOfOrder, 1 },
        { "a lost frame", damaged.at ("a lost frame"), Fault::incompleteDump, 1 },
        { "mixed models", damaged.at ("mixed models"), Fault::mixedModels, 1 },
    };

    for (const auto& [story, data, fault, count] : cases)
    {
        const auto check = checkDumpFile (data);
        EXPECT_EQ (check.fault, fault) << story;
        // For messages out of order the number is not compared; the kind of fault alone counts.
        EXPECT_TRUE (fault == Fault::outOfOrder || check.numFaulty == count) << story << ": " << check.numFaulty;
        // A description is given exactly when there is a fault.
        EXPECT_EQ (check.describe().isEmpty(), fault == Fault::none) << story;
    }

    EXPECT_EQ (checkDumpFile (join (doubled)).describe(),
               "The file is damaged: 6 of its messages come twice in a row.");
    EXPECT_EQ (checkDumpFile (withChecksum (3)).describe(),
               "The file is damaged: one of its 6 messages has a wrong checksum.");
}

TEST (ColorAssignmentTable, ANameHasOneColourInEachCategory)
{
    ColorAssignmentTable table;
    // The second assignment replaces the first, and the same name in category 11 is kept apart
    // from both. "EMPTY" and the empty name are not stored at all, so looking them up gives 0,
    // which stands for no colour.
    table.assign (0, "Lead", 1);
    table.assign (0, "Lead", 2);
    table.assign (11, "Lead", 3);
    table.assign (11, "EMPTY", 3);
    table.assign (0, "", 3);
    EXPECT_EQ (table.findIdForName (0, "Lead"), 2u);
    EXPECT_EQ (table.findIdForName (11, "EMPTY"), 0u);
    EXPECT_EQ (table.findIdForName (0, ""), 0u);

    // Assigning 0 takes the name out of this category and leaves the other one as it was.
    table.assign (0, "Lead", 0);
    EXPECT_EQ (table.findIdForName (0, "Lead"), 0u);
    EXPECT_EQ (table.findIdForName (11, "Lead"), 3u);
}

} // namespace qb7
