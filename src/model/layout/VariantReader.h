#pragma once

#include "model/layout/EffectLayoutManager.h"

namespace qb7
{

/** Reads the variants of a layout document with their pages, and gives each control its row, column or position. */
class VariantReader
{
public:
    /** What does not resolve is described in `problems`. */
    VariantReader (const EffectLayoutManager&, juce::StringArray& problems);

    EffectVariant readVariant (int effectType, const juce::XmlElement&);

private:
    EffectPage readPage (int effectType, const juce::XmlElement&, int pageIndex);
    void readPageContent (int effectType, const juce::XmlElement&, EffectPage&);
    void readSection (int effectType, const juce::XmlElement*, std::vector<ZnEditorControl>& rowControls, EffectPage&);
    void readControlRow (int effectType, int rowIndex, const juce::XmlElement&, std::vector<ZnEditorControl>&);
    ControlTable readControlTable (int effectType, const juce::XmlElement&);
    std::vector<ZnEditorControl> readControls (int effectType, const juce::XmlElement& parent);

    /** Says of the problems from that index on where they were found. */
    void locateProblems (int firstIndex, const juce::String& place);

    const EffectLayoutManager& manager;
    juce::StringArray& problems;
};

} // namespace qb7
