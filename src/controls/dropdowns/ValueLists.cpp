/*
 * Turns a parameter of an effect block into the items of its drop-down, names paired with 16-bit
 * device values. The effect's type and the parameter id first select a rule, from a table or from
 * general tests. Rules with a fixed list are then tried, and the remaining ones read texts or
 * bounds from the parameter's definition. The overload that takes a context looks up the
 * definition and the tonic and passes them to the other one. The result is a snapshot, so note
 * names go stale when the tonic changes.
 */
#include "controls/dropdowns/ValueLists.h"

#include "controls/ControlContext.h"
#include "controls/TempoParameters.h"
#include "device/ops/QB7DeviceManager.h"
#include "device/protocol/ParameterNames.h"
#include "model/EffectManager.h"

#include <numeric>

namespace qb7
{

namespace
{
    // How a list is made: which texts it has, their order and case, and the value of its first
    // item. A new rule needs a case in buildFixedList() or buildFromDefinition(), or else it ends
    // in the latter's default and is listed like `usual`.
    enum class Rule
    {
        usual,
        unsorted,
        caseKept,
        unsortedCaseKept,
        unsortedFromMinimum,
        blockChannels,
        modifierChannels,
        gridHighlight,
        offAndOn,
        counts,
        countsFromOne,
        scaledCounts,
        scaledRange,
        notesFromTonic,
        notes,
        midiChannels,
        midiMessages
    };

    struct SpecialList
    {
        int blockType;
        Rule rule;
        // Both ends are included, and an entry with one id covers just that id. With two, the rule
        // applies to whatever ids lie between them, so the numbering of the parameters matters
        // here.
        uint16_t firstParam, lastParam = firstParam;
    };

    // Searched from the top, and the first match wins. The block type is compared as well as the
    // id.
    constexpr SpecialList specialLists[] {
        { BlockType::global, Rule::unsorted, paramId ("GLOBAL_SCENESYNC_CH") },
        { BlockType::global, Rule::unsorted, paramId ("GLOBAL_SEND_MIDIPC") },
        { BlockType::global, Rule::caseKept, paramId ("GLOBAL_SPRK_MODEL") },
        { BlockType::controllers, Rule::gridHighlight, paramId ("CONTROLLERS_SEQ_GRID_HILITE") },
        { BlockType::modifier, Rule::unsortedCaseKept, paramId ("MOD_CTRLID") },
        { BlockType::modifier, Rule::unsortedCaseKept, paramId ("MOD_CTRLID2") },
        { BlockType::modifier, Rule::modifierChannels, paramId ("MOD_CHANNEL") },
        { BlockType::amp, Rule::unsorted, paramId ("DISTORT_MODE_1"), paramId ("DISTORT_MODE_2") },
        { BlockType::cab, Rule::unsorted, paramId ("CABINET_TAVIK_TYPE1"), paramId ("CABINET_TAVIK_TYPE2") },
        { BlockType::cab, Rule::offAndOn, paramId ("CABINET_ZOOM") },
        { BlockType::reverb, Rule::unsorted, paramId ("REVERB_QUALITY"), paramId ("REVERB_HOLD") },
        { BlockType::reverb, Rule::scaledCounts, paramId ("REVERB_DENSITY") },
        { BlockType::reverb, Rule::scaledCounts, paramId ("REVERB_NUMSPRINGS") },
        { BlockType::multitapDelay, Rule::countsFromOne, paramId ("MULTITAP_FBKSEND"), paramId ("MULTITAP_FBKRET") },
        { BlockType::multitapDelay, Rule::caseKept, paramId ("MULTITAP_BASETYPE") },
        { BlockType::weaveDelay, Rule::caseKept, paramId ("WEAVE_BASETYPE") },
        { BlockType::weaveDelay, Rule::unsorted, paramId ("WEAVE_HOLD") },
        { BlockType::weaveDelay, Rule::scaledCounts, paramId ("WEAVE_NUMDLINES") },
        { BlockType::formant, Rule::caseKept, paramId ("FORMANT_F1"), paramId ("FORMANT_F3") },
        { BlockType::pitch, Rule::unsorted, paramId ("PITCH_KEY") },
        { BlockType::pitch, Rule::scaledRange, paramId ("PITCH_CUSTOMNOTES") },
        { BlockType::pitch, Rule::notesFromTonic, paramId ("PITCH_NOTE2"), paramId ("PITCH_NOTE8") },
        { BlockType::pitch, Rule::unsortedFromMinimum, paramId ("PITCH_TEMPO") },
        { BlockType::pitch, Rule::notes, paramId ("PITCH_TONIC") },
        { BlockType::filter, Rule::counts, paramId ("FILTER_APORDER") },
        { BlockType::drive, Rule::caseKept, paramId ("FUZZ_TYPE") },
        { BlockType::drive, Rule::caseKept, paramId ("FUZZ_MODESWITCH") },
        { BlockType::drive, Rule::counts, paramId ("FUZZ_PDQTY") },
        { BlockType::drive, Rule::counts, paramId ("FUZZ_NDQTY") },
        { BlockType::patchControl, Rule::midiMessages, paramId ("PATCH_SCENE_1_MIDI_MSG_1"),
          paramId ("PATCH_SCENE_4_MIDI_MSG_4") },
        { BlockType::patchControl, Rule::midiChannels, paramId ("PATCH_SCENE_1_MIDI_CH_1"),
          paramId ("PATCH_SCENE_4_MIDI_CH_4") },
    };

    constexpr uint16_t tonicParam = paramId ("PITCH_TONIC");
    constexpr const char* noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    constexpr int numNotes = 12, numMidiChannels = 16, numMidiControllers = 128, widestGridHighlight = 16;

    // The order decides: the channel parameter comes before the table, and a table entry overrides
    // the selector and tempo rules below it.
    Rule findRule (int blockType, int param)
    {
        if (param == ParamId::channel)
            return Rule::blockChannels;

        for (const auto& list : specialLists)
            if (list.blockType == blockType && param >= list.firstParam && param <= list.lastParam)
                return list.rule;

        if (param == getBlockTypeInfo (blockType).selectorParamId)
            return Rule::caseKept;

        return isTempoParameter (blockType, param) ? Rule::unsorted : Rule::usual;
    }

    /** Values have 16 bits, so a bound beyond them can only come from a damaged definition. */
    int truncated (float bound) { return std::isnan (bound) ? 0 : (int) std::clamp (bound, -32768.0f, 65535.0f); }

    // Both ends are included, so the default of 0 to 0 still stands for one value.
    struct Bounds
    {
        int low = 0, high = 0;
    };

    Bounds getScaledBounds (const ParamStringList* definition)
    {
        if (definition == nullptr)
            return {};

        // A scale of zero counts as one; multiplying by it would collapse both bounds to 0.
        const auto scale = juce::exactlyEqual (definition->displayScale, 0.0f) ? 1.0f : definition->displayScale;
        // Scaling comes before truncation: a maximum of 2.5 with a scale of 4 gives 10, where
        // truncating first would give 8.
        return { truncated (definition->minimum * scale), truncated (definition->maximum * scale) };
    }

    /** Appends the values from low to high, but for those whose name is empty. */
    ValueList withRange (ValueList list, Bounds bounds, const std::function<juce::String (int)>& getName)
    {
        // When high is below low, the list comes back with just the items it was passed in with.
        for (int value = bounds.low; value <= bounds.high; ++value)
            if (const auto name = getName (value); name.isNotEmpty())
                list.add (name, value);

        return list;
    }

    juce::String asNumber (int value) { return juce::String (value); }
    juce::String asLetter (int index)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + std::max (index, 0)));
    }
    // Notes below the tonic count down from it, so they are the same names again.
    juce::String asNote (int semitones) { return noteNames[juce::negativeAwareModulo (semitones, numNotes)]; }

    // Handles the rules that can do without a definition. An empty optional means that the rule
    // isn't one of these, which is not the same as a list without items. With a null definition,
    // the two rules that use scaled bounds yield a single item, for value 0.
    std::optional<ValueList> buildFixedList (Rule rule, const ParamStringList* definition, int tonic)
    {
        switch (rule)
        {
            case Rule::blockChannels:
                return withRange ({}, { 0, numBlockChannels - 1 }, [] (int v) { return "Channel " + asLetter (v); });

            // Values 0 and 1 are taken by the two words, so controller numbers are shifted by 2:
            // value 2 is "CC #000" and value 129 is "CC #127".
            case Rule::midiMessages:
                return withRange ({ { "None", "PC" }, { 0, 1 } }, { 2, numMidiControllers + 1 },
                                  [] (int v) { return juce::String::formatted ("CC #%03d", v - 2); });

            // The value is the distance from the tonic in semitones, and just the name depends on
            // the tonic. With tonic 9 (A), value 3 is named "C" and value -2 is named "G".
            case Rule::notesFromTonic:
                return withRange ({}, getScaledBounds (definition), [tonic] (int v) { return asNote (tonic + v); });

            // Value 1 gets no item: the list goes from "Off" at 0 straight to 2.
            case Rule::gridHighlight: return withRange ({ { "Off" }, { 0 } }, { 2, widestGridHighlight }, asNumber);
            case Rule::offAndOn:      return ValueList { { "Off", "On" }, { 0, 1 } };
            case Rule::scaledRange:   return withRange ({}, getScaledBounds (definition), asNumber);
            case Rule::notes:         return withRange ({}, { 0, numNotes - 1 }, asNote);
            case Rule::midiChannels:  return withRange ({}, { 1, numMidiChannels }, asNumber);
            default:                  return {};
        }
    }

    // Sorts indices rather than texts, so that each text keeps the value given by its place in the
    // definition. With a first value of 0, "B10", "B2", "A" are listed as "A" = 2, "B2" = 1, "B10"
    // = 0. Empty texts stay in, unlike in withRange().
    ValueList listTexts (const juce::StringArray& texts, int firstValue, bool sorted, bool recased)
    {
        std::vector<int> order ((size_t) texts.size());
        std::iota (order.begin(), order.end(), 0);

        // Equal texts keep the order of their values, because the sort is stable.
        if (sorted)
            std::ranges::stable_sort (order, [&] (int a, int b) { return texts[a].compareNatural (texts[b]) < 0; });

        ValueList list;

        for (const auto index : order)
            list.add (recased ? toDisplayCase (texts[index]) : texts[index], firstValue + index);

        return list;
    }

    ValueList buildFromDefinition (Rule rule, const ParamStringList& definition)
    {
        const Bounds bounds { truncated (definition.minimum), truncated (definition.maximum) };

        switch (rule)
        {
            // Value 0 means all channels, so the letters start one later: bounds of 0 to 4 give
            // "All" and then "Chan A" to "Chan D" for 1 to 4.
            case Rule::modifierChannels:
                return withRange ({ { "All" }, { 0 } }, { bounds.low + 1, bounds.high },
                                  [] (int v) { return "Chan " + asLetter (v - 1); });

            // Just the name is scaled here, while `scaledRange` scales the values too. For bounds
            // 1 to 3 and a scale of 2, this gives values 1, 2, 3 named "2", "4", "6";
            // `scaledRange` gives values 2 to 6 under their own numbers.
            case Rule::scaledCounts:
                return withRange ({}, bounds,
                                  [&] (int v) { return asNumber (truncated ((float) v * definition.displayScale)); });

            case Rule::counts:              return withRange ({}, bounds, asNumber);
            case Rule::countsFromOne:       return withRange ({}, bounds, [] (int v) { return asNumber (v + 1); });
            // The first text has value 0 here, whatever the definition's minimum is.
            case Rule::unsorted:            return listTexts (definition.texts, 0, false, true);
            case Rule::unsortedCaseKept:    return listTexts (definition.texts, 0, false, false);
            case Rule::unsortedFromMinimum: return listTexts (definition.texts, bounds.low, false, true);
            // Reached by `usual` and `caseKept`: both are sorted and count from the scaled
            // minimum.
            default:
                return listTexts (definition.texts, getScaledBounds (&definition).low, true, rule != Rule::caseKept);
        }
    }
} // namespace

void ValueList::add (const juce::String& name, int value)
{
    names.add (name);
    // Negative values wrap around, so -2 is stored as 65534. Code that compares with these values
    // has to use the same 16-bit form.
    values.push_back ((uint16_t) value);
}

std::optional<ValueList> buildValueList (int effectId, int param, const ParamStringList* definition, int tonic)
{
    const auto rule = findRule (effectIdToType (effectId), param);

    // Comes before the null check, because these rules give a list even without a definition.
    if (auto list = buildFixedList (rule, definition, tonic))
        return list;

    if (definition == nullptr)
        return {};

    return buildFromDefinition (rule, *definition);
}

std::optional<ValueList> buildValueList (const ControlContext& context, int effectId, int param)
{
    // The tonic is read from the block's current channel, or from channel 0 when that isn't known.
    const auto channel = context.device.getBlockChannel ((uint16_t) effectId).value_or (0);
    const auto tonic = context.effects.getParamValue (effectId, tonicParam, channel).value_or (ParamValue()).intValue;

    // The pointer from get() is valid until this statement ends, which is enough because the list
    // holds its own strings.
    return buildValueList (effectId, param, context.effects.findParamStringList (effectId, param).get(), tonic);
}

} // namespace qb7
