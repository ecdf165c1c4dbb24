/*
 * Checks how a parameter's definition becomes a list of names and values, and how the device's
 * capital texts are put into mixed case. The effect and parameter ids select the rule for order,
 * first value, scale and letter case. Each list is flattened to one string, so a single comparison
 * covers names, values and order together.
 */
#include "controls/dropdowns/ValueLists.h"
#include "device/protocol/EffectIds.h"

#include <gtest/gtest.h>

namespace qb7
{

namespace
{
    /** "name=value" for each item, or "none". */
    std::string describe (const std::optional<ValueList>& list)
    {
        juce::StringArray items;

        // A missing list skips the loop and gives "none", while an empty one gives an empty
        // string, so the two can be told apart. The cast makes notes below the tonic read as
        // negative: the 16-bit pattern 65535 prints as -1.
        for (int i = 0; list && i < list->names.size(); ++i)
            items.add (list->names[i] + "=" + juce::String ((int16_t) list->values[(size_t) i]));

        return list ? items.joinIntoString (",").toStdString() : "none";
    }

    ParamStringList define (float minimum, float maximum, float scale = 0.0f, juce::StringArray texts = {})
    {
        ParamStringList definition;
        definition.minimum = minimum;
        definition.maximum = maximum;
        definition.displayScale = scale;
        definition.texts = std::move (texts);
        return definition;
    }
} // namespace

TEST (ValueLists, FollowTheRuleOfTheirParameter)
{
    // Plain alphabetical order would put "TAPE 10" before "TAPE 2"; natural order reverses them.
    const juce::StringArray tapes { "TAPE 10", "TAPE 2", "ANALOG" };

    // The same texts give different lists by id. Parameter 4 of the delay sorts them and counts
    // from the minimum of 1, while 19 keeps their order and counts from 0. Equal names both stay,
    // each with its own value. A scale of 2 turns 2 and 3 into "4" and "6".
    const struct
    {
        int effect, param;
        std::optional<ParamStringList> definition;
        const char* expected;
        // Added to a value before its note is named: with a tonic of 2, value 9 is note 11, "B",
        // and value -3 is note -1, also "B" an octave lower.
        int tonic = 0;
    } cases[] {
        { EffectId::delay1, 4, define (1, 3, 0, tapes), "Analog=3,Tape 2=2,Tape 10=1" },
        { EffectId::delay1, 19, define (1, 3, 0, tapes), "Tape 10=0,Tape 2=1,Analog=2" },
        { EffectId::pitch1, 80, define (1, 3, 0, tapes), "Tape 10=1,Tape 2=2,Analog=3" },
        { EffectId::amp1, 10, define (0, 2, 0, tapes), "ANALOG=2,TAPE 2=1,TAPE 10=0" },
        { EffectId::modifier1, 10, define (0, 2, 0, tapes), "TAPE 10=0,TAPE 2=1,ANALOG=2" },
        { EffectId::delay1, 4, define (0, 2, 0, { "B", "A", "B" }), "A=1,B=0,B=2" },
        { EffectId::delay1, 4, define (0, 2), "" },
        { EffectId::delay1, 4, {}, "none" },
        { EffectId::none, 2002, {}, "Channel A=0,Channel B=1,Channel C=2,Channel D=3" },
        { EffectId::modifier1, 27, define (0, 2), "All=0,Chan A=1,Chan B=2" },
        { EffectId::modifier1, 27, {}, "none" },
        { EffectId::cab1, 33, {}, "Off=0,On=1" },
        { EffectId::reverb1, 24, define (2, 3, 2), "4=2,6=3" },
        { EffectId::multitapDelay1, 64, define (0, 1), "1=0,2=1" },
        { EffectId::drive1, 42, define (1, 2, 5), "1=1,2=2" },
        { EffectId::pitch1, 67, {}, "0=0" },
        { EffectId::pitch1, 74, define (9, 11), "B=9,C=10,C#=11", 2 },
        { EffectId::pitch1, 68, define (-12, 0),
          "C=-12,C#=-11,D=-10,D#=-9,E=-8,F=-7,F#=-6,G=-5,G#=-4,A=-3,A#=-2,B=-1,C=0" },
        { EffectId::pitch1, 70, define (-3, 1), "B=-3,C=-2,C#=-1,D=0,D#=1", 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (buildValueList (c.effect, c.param, c.definition ? &*c.definition : nullptr, c.tonic)),
                   c.expected)
            << c.effect << ", " << c.param;

    // Two entries precede the controllers, so CC number n has the value n + 2, up to 129 for CC
    // 127.
    const auto messages = describe (buildValueList (EffectId::patchControl, 70, nullptr));
    EXPECT_TRUE (messages.starts_with ("None=0,PC=1,CC #000=2") && messages.ends_with ("CC #127=129"));
    EXPECT_TRUE (describe (buildValueList (EffectId::patchControl, 95, nullptr)).ends_with (",16=16"));
    // This list goes from 0 straight to 2; there is no item for 1.
    EXPECT_TRUE (describe (buildValueList (EffectId::controllers, 65530, nullptr)).starts_with ("Off=0,2=2,"));
}

TEST (ValueLists, PutDeviceTextsIntoMixedCase)
{
    // Capitalising each word would not do: "USA" and "10US" stay as they are, units and ordinals
    // have their own forms, and misspelt texts such as "STERE0", with a zero, are corrected.
    for (const auto& [text, shown] : { std::pair { "USA CLEAN", "USA Clean" }, { "4X12 GREEN 25W", "4x12 Green 25W" },
                                       { "2ND", "2nd" }, { "W/ FUZZ", "w/ Fuzz" }, { "KING'S", "King's" },
                                       { "STERE0", "Stereo" }, { "+6DB", "+6dB" }, { "EIGTH NOTE", "Eighth Note" },
                                       { "KVPRE-1", "KVPre-1" }, { "10US", "10US" }, { "", "" } })
        EXPECT_EQ (toDisplayCase (text).toStdString(), shown);
}

} // namespace qb7
