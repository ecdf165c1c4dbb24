/*
 * Tests QB7EffectManager as the store of parameter definitions, their texts and the current
 * values. Definitions and texts are kept per parameter and serve the blocks of one type together,
 * while values are kept per block and channel and borrow a text from the list when they have none.
 * Later tests cover the changed flag, reading while another thread replaces the lists, and display
 * names, which join these values with the labels of a QB7EffectLayoutManager.
 */
#include "model/EffectManager.h"
#include "model/layout/QB7EffectLayoutManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qb7
{
namespace
{

// Builds a definition of 40 bytes: 4 + 2 + 2 for the leading integers, five floats of 4 and three
// integers of 4. The 39 bytes used further down are therefore one too few.
Bytes makeDefinition (uint16_t displayKind, float minimum, float maximum)
{
    Bytes data;
    appendU32 (data, 0);
    appendU16 (data, displayKind);
    appendU16 (data, 3);

    for (const auto number : { 0.0f, minimum, maximum, 0.0f, 10.0f })
        appendF32 (data, number);

    for (const auto number : { 99u, 1u, 0x10001u })
        appendU32 (data, number);

    return data;
}

} // namespace

TEST (EffectManager, ADefinitionServesEveryInstanceOfItsTypeAndKeepsItsTexts)
{
    QB7EffectManager effects;
    effects.addParameterString (EffectId::drive1, 10, "Fuzz");
    ASSERT_TRUE (effects.storeParamDefinition (EffectId::drive1, 10, makeDefinition (10, 1.0f, 8.0f)));

    // The definition was stored for the first drive and is asked for through the next block id.
    // "Fuzz" was added before the definition came and must outlast it.
    const auto list = effects.findParamStringList (EffectId::drive1 + 1, 10);
    ASSERT_NE (list, nullptr);
    // 0xa3 is the display kind 10 shifted up by four bits, with the 3 from the definition in the
    // low bits.
    EXPECT_EQ (*list, (ParamStringList { 10, 0xa3, 1.0f, 8.0f, 10.0f, 99, 5, { "Fuzz" }, {}, true }));

    ASSERT_TRUE (effects.storeParamDefinition (EffectId::modifier1, 27, makeDefinition (10, 0.0f, 1.0f)));
    // The definition says 1, but 4 is read back: the manager puts its own maximum in place of the
    // sent one for this parameter.
    EXPECT_EQ (effects.findParamStringList (EffectId::modifier1, 27)->maximum, 4.0f);
}

TEST (EffectManager, UnknownBlocksAndShortDefinitionsAreRefused)
{
    QB7EffectManager effects;
    EXPECT_FALSE (effects.storeParamDefinition (209, 0, makeDefinition (1, 0.0f, 1.0f)));
    EXPECT_FALSE (effects.storeParamDefinition (EffectId::amp1, 0, Bytes (39)));
    // Neither adding a text to block 0 nor clearing texts that were never set may leave an empty
    // set behind.
    effects.addParameterString (0, 0, "x");
    effects.clearParameterStrings (EffectId::amp1, 0);
    EXPECT_FALSE (effects.hasStringSets());

    effects.addParameterString (EffectId::firstShunt, 5, "x");
    EXPECT_EQ (effects.findParamStringList (EffectId::firstShunt, 5), nullptr);

    for (const auto& [effectId, channel] : { std::pair (0, 0), std::pair (230, 0), std::pair (58, 5) })
    {
        // The pairs hold ints, and brace initialisation does not allow narrowing, hence the cast.
        // A refused value is dropped silently, so the test can see it only by asking for it again.
        effects.setParamValue (channel, { (uint16_t) effectId, 1, "x" });
        EXPECT_FALSE (effects.getParamValue (effectId, 1, channel));
    }
}

TEST (EffectManager, ValuesAreKeptPerChannelAndBorrowTheirValueText)
{
    QB7EffectManager effects;
    effects.setParameterStrings (EffectId::amp1, 20, { "Off", "On", "Auto" });
    // The last number picks the text from the list: 2 gives "Auto", and 3 lies past the three
    // texts and gives an empty one. The value on channel 2 brings its own text, which wins over
    // "On". Channel 3 was never set and has no value at all.
    effects.setParamValue (0, { EffectId::amp1, 20, "", 0.0f, 2 });
    effects.setParamValue (1, { EffectId::amp1, 20, "", 0.0f, 3 });
    effects.setParamValue (2, { EffectId::amp1, 20, "Own", 0.0f, 1 });

    EXPECT_EQ (effects.getParamValue (EffectId::amp1, 20, 0)->text, "Auto");
    EXPECT_EQ (effects.getParamValue (EffectId::amp1, 20, 1)->text, "");
    EXPECT_EQ (effects.getParamValue (EffectId::amp1, 20, 2)->text, "Own");
    EXPECT_FALSE (effects.getParamValue (EffectId::amp1, 20, 3));
}

TEST (EffectManager, DeviceValuesBecomeIntegersByDisplayKind)
{
    // Kinds 1 and 2 scale from 0..1 to the range -5..5 and round: 0.25 * 10 - 5 = -2.5 gives -3,
    // and 0.75 gives 2.5 and so 3. Kind 10 cuts 2.9 down to 2. A value too large for an int stops
    // at INT_MAX, and NAN gives 0.
    const struct { uint32_t kind; float value; int expected; } cases[] = {
        { 1, 0.25f, -3 }, { 2, 0.75f, 3 }, { 10, 2.9f, 2 }, { 12, 1e30f, INT_MAX }, { 11, NAN, 0 }, { 13, 0.5f, 1 },
        { 5, 1.0f, 0 },
    };

    for (const auto& c : cases)
    {
        ParamStringList list;
        list.kind = c.kind << 4;
        list.minimum = -5.0f;
        list.maximum = 5.0f;
        EXPECT_EQ (list.toIntegerValue (c.value), c.expected) << c.kind;
    }
}

TEST (EffectManager, OnlyARealEditMakesCachedListsChanged)
{
    QB7EffectManager effects;
    effects.setParameterStrings (EffectId::global, ParamId::presetNameList, { "One", "Two" });

    auto sets = effects.getStringSets();
    // The sets are a copy, so the cleared flag takes effect only once they are put back with
    // setStringSets.
    sets.at (0).lists.at (0).changed = false;
    effects.setStringSets (sets);
    // The list has the entries 0 and 1, so an edit of entry 2 is ignored and must not mark the
    // list as changed.
    effects.setParameterString (EffectId::global, ParamId::presetNameList, 2, "Three");
    EXPECT_FALSE (effects.hasChangedLists());

    const auto before = effects.getPresetNames();
    effects.setParameterString (EffectId::global, ParamId::presetNameList, 1, "Lead");
    EXPECT_TRUE (effects.hasChangedLists());
    EXPECT_EQ (effects.getPresetNames()->getString (1), "Lead");
    // The list fetched earlier still holds the old name: an edit may not write into a list that a
    // reader already has.
    EXPECT_EQ (before->getString (1), "Two");
}

TEST (EffectManager, DefinitionsCanBeReplacedWhileAnotherThreadReadsThem)
{
    QB7EffectManager effects;
    effects.setParamValue (0, { EffectId::amp1, 10, "", 0.0f, 1 });
    int listsRead = 0;

    // The thread is declared after effects, so it is destroyed first: a jthread asks for a stop
    // and joins, also when an ASSERT leaves the test early.
    const std::jthread worker ([&] (std::stop_token stop)
    {
        while (! stop.stop_requested())
        {
            effects.clearStringSets();
            effects.storeParamDefinition (EffectId::amp1, 10, makeDefinition (10, 0.0f, 19.0f));

            for (int i = 0; i < 20; ++i)
                effects.addParameterString (EffectId::amp1, 10, juce::String (i));
        }
    });

    while (listsRead < 5000)
    {
        // Between the clearing and the next definition there is no list, so only lists that were
        // found count towards the 5000.
        if (const auto list = effects.findParamStringList (EffectId::amp1, 10))
        {
            ++listsRead;
            ASSERT_EQ (list->maximum, 19.0f);

            // The texts are added one by one, so the list may be caught at a partial length, but
            // those it has must be in order.
            for (int i = 0; i < list->texts.size(); ++i)
                ASSERT_EQ (list->getString (i), juce::String (i));
        }

        // The value is not removed along with the string sets. Its number 1 gives "1" once the
        // second text is there, and an empty text before that.
        const auto text = effects.getParamValue (EffectId::amp1, 10, 0)->text;
        ASSERT_TRUE (text.isEmpty() || text == "1");
    }
}

TEST (EffectManager, ParametersAndModifiersAreNamedAfterTheLayoutsLabels)
{
    QB7EffectLayoutManager layouts;
    layouts.loadFromXml (*juce::parseXML (R"(<CONFIG><EffectLayouts><EditorControls name="Delay"><EffectVariants>
        <EffectVariant name="Mono">
          <Page layout="LAYOUT_MIXER1" version_lt="2,01"><EditorControl type="knob" name="Old" parameterName="DELAY_TIME"/></Page>
          <Page layout="LAYOUT_MIXER1"><EditorControl type="knob" name="Delay&#10;Time" parameterName="DELAY_TIME"/></Page>
        </EffectVariant>
        <EffectVariant name="Dual">
          <Page layout="LAYOUT_MIXER1"><EditorControl type="knob" name="Time L" parameterName="DELAY_TIME"/></Page>
        </EffectVariant></EffectVariants></EditorControls></EffectLayouts></CONFIG>)"));

    QB7EffectManager effects;
    EXPECT_EQ (effects.getParameterDisplayName (EffectId::controllers, 40, nullptr), "Sequencer 7");
    // With no firmware set the page below 2,01 still applies and its label comes first. From 2.1
    // on that page is passed over, and the line break in the next label becomes a space.
    EXPECT_EQ (effects.getParameterDisplayName (EffectId::delay1, 12, &layouts), "Old");
    EXPECT_EQ (effects.getParameterDisplayName (EffectId::delay1, 13, &layouts), "");

    effects.setFirmware ({ 2, 1 });
    EXPECT_EQ (effects.getParameterDisplayName (EffectId::delay1, 12, &layouts), "Delay Time");

    // The type's text selects the variant of that name, so parameter 12 is called "Time L" from
    // here on.
    effects.setParamValue (0, { EffectId::delay1, ParamId::delayType, "Dual" });
    effects.setParameterStrings (4, ParamId::modifierSource, { "None", "LFO 1" });
    effects.setParamValue (0, { 4, ParamId::modifierTargetEffect, "", 0.0f, EffectId::delay1 });
    effects.setParamValue (0, { 4, ParamId::modifierTargetParam, "", 0.0f, 12 });
    // A target alone is not enough: without a value for its source the modifier counts as unused.
    EXPECT_EQ (effects.getModifierText (4, &layouts), "02 : Not Used");

    effects.setParamValue (0, { 4, ParamId::modifierSource, "", 0.0f, 1 });
    EXPECT_EQ (effects.getModifierText (4, &layouts), "02 : LFO 1 : Delay (Time L)");
}

} // namespace qb7
