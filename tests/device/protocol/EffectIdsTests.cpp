/*
 * Pins the lookups that turn effect ids into types and names, preset numbers into locations and
 * parameter names into ids, for known entries as well as for ids outside the tables. The expected
 * values are written out as rows and ranges, so a changed table entry fails here and is reported
 * with the id or type it concerns.
 */
#include "device/protocol/EffectIds.h"
#include "device/protocol/ParameterNames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7
{

TEST (EffectIds, IdsHaveTheirTypesAndNames)
{
    // The source columns belong to a second lookup with answers of its own: 208 has type 62 in the
    // first and 60 in the second, where it has no name.
    const struct { int id, type; const char *name, *shortName, *sourceName; int sourceType; } cases[] = {
        { 34, 3, "Modifier 32", "Modifier 32", "Modifier 32", 3 },
        { 36, 5, "IR Capture", "IR Capture", "Ircapture", 5 },
        { 41, 45, "Input USB", "Input USB", "Input USB", 45 },
        { 43, 47, "Output 2", "Output", "Output 2", 47 },
        { 58, 10, "Amp 1", "Amp", "Amp 1", 10 },
        { 62, 11, "Cab", "Cab", "Cab 1", 11 },
        { 74, 14, "Multitap Delay 1", "Multitap Delay 1", "Multitap Delay 1", 14 },
        { 181, 15, "Weave Delay 4", "Weave Delay 4", "Weave Delay 4", 15 },
        { 208, 62, "4CM", "4CM", "", 60 },
        { 209, 0, "", "", "", 60 },
        { 273, 6, "Shunt", "Shunt", "", 0 },
        { 1087, 6, "", "", "Shunt", 6 },
        { -1, 0, "", "", "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (effectIdToType (c.id), c.type);
        EXPECT_EQ (effectIdToName (c.id), c.name);
        EXPECT_EQ (effectIdToName (c.id, true), c.shortName);
        EXPECT_EQ (sourceEffectIdToName (c.id), c.sourceName);
        EXPECT_EQ (sourceEffectIdToType (c.id), c.sourceType);
    }
}

TEST (EffectIds, TheTablesHaveNoGaps)
{
    EXPECT_EQ (getEffectIds().size(), 210u);

    for (int id = 1; id <= EffectId::fourCableMethod; ++id)
        EXPECT_NE (effectIdToType (id), BlockType::none) << id;

    // A type's entry must name that type itself, so a row left out or swapped in the table shows
    // up at once.
    for (int type = 0; type < BlockType::count; ++type)
    {
        EXPECT_EQ (getBlockTypeInfo (type).type, type);
        EXPECT_EQ (getFirstEffectIdOfType (type).has_value(), type != BlockType::effectsLoop) << type;
    }
}

TEST (EffectIds, ModelsOfferTheirOwnBlocks)
{
    for (int id = 0; id < 300; ++id)
    {
        // Both ends count, so in (46, 133) takes 46 and 133 themselves.
        const auto in = [id] (int first, int last) { return id >= first && id <= last; };

        EXPECT_EQ (isEffectIdValidForModel (id, 0x15),
                   in (46, 133) || in (138, 165) || in (178, 181) || in (191, 198) || in (202, 205) || in (207, 208))
            << id;
        EXPECT_EQ (isEffectIdSelectable (id, 0x14),
                   ! (id == 0 || id == 2 || in (126, 129) || in (182, 185) || id == 190 || in (210, 273))) << id;
        EXPECT_FALSE (isEffectIdValidForModel (id, 0x10) || isEffectIdSelectable (id, 0x10));
    }
}

TEST (EffectIds, PresetLocationsAreALetterAndADigit)
{
    for (int preset = 0; preset < numPresetLocations; ++preset)
        EXPECT_EQ (parsePresetLocation (formatPresetLocation (preset)), preset);

    // Four locations go to a letter: 103 is 25 * 4 + 3, so the 26th letter and the fourth digit,
    // and 104 is past the end.
    EXPECT_EQ (formatPresetLocation (103), "Z4");
    EXPECT_EQ (formatPresetLocation (104), "");
    // Lower case is read too: c is 2, so 2 * 4 + 2 gives 10.
    EXPECT_EQ (parsePresetLocation ("c3"), 10);

    for (const auto* text : { "C5", "C0", "C", "C30", "[1", "11", "" })
        EXPECT_FALSE (parsePresetLocation (text)) << text;

    juce::StringArray names;
    addPresetLocationNames (5, "<", ">", names);
    EXPECT_EQ (names.joinIntoString (""), "<A1><A2><A3><A4><B1>");
}

TEST (EffectIds, UnitsAreFoundInValueTexts)
{
    EXPECT_EQ (findUnitSuffix ("12.5 ms"), "ms");
    EXPECT_EQ (findUnitSuffix ("12 dB/oct"), "dB");
    EXPECT_EQ (findUnitSuffix ("12"), "");
}

TEST (ParameterNames, ResolveWithinTheirTypeThenAmongTheCommonOnes)
{
    // Checked while compiling, so a wrong name or id stops the build before a test runs.
    static_assert (paramId ("MOD_CHANNEL") == ParamId::modifierChannel && paramId ("CABINET_MODE") == ParamId::cabMode);
    static_assert (paramId ("CONTROLLERS_TEMPO") == ParamId::controllersTempo && paramId ("PATCH_4CM") == 63);

    // The same name gives 37 for the amp and -1 for the reverb, and case matters.
    EXPECT_EQ (findParameterId (BlockType::amp, "DISTORT_DRIVETYPE"), 37);
    EXPECT_EQ (findParameterId (BlockType::reverb, "DISTORT_DRIVETYPE"), -1);
    EXPECT_EQ (findParameterId (BlockType::amp, "distort_drivetype"), -1);
    EXPECT_EQ (findParameterId (BlockType::global, "GLOBAL_EXT_STARTVAL_BEGIN+2"), 125);
    EXPECT_EQ (findParameterId (BlockType::input3, "INPUT_METERS"), 65520);
    EXPECT_EQ (findParameterId (BlockType::tuner, "BLOCK_BYPASS"), 3);
    // Type 999 has no names of its own, yet the common BLOCK_CHANNEL is found for it.
    EXPECT_EQ (findParameterId (999, "BLOCK_CHANNEL"), 2002);
}

} // namespace qb7
