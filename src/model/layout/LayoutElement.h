#pragma once

#include "model/layout/EffectLayoutManager.h"

#include "base/Text.h"

namespace qb7
{

/** The children of that name, in any letter case; none for a null parent. */
std::vector<const juce::XmlElement*> getChildren (const juce::XmlElement* parent, juce::StringRef name);
const juce::XmlElement* getFirstChild (const juce::XmlElement& parent, juce::StringRef name);

/** Reads the attributes of one element of a layout document, resolving names for the block type that the element is
    about. An empty attribute counts as absent. Names that do not resolve are described in `problems`, if given.
*/
class LayoutElement
{
public:
    LayoutElement (const EffectLayoutManager&, const juce::XmlElement&, int effectType, juce::StringArray* problems);

    int getEffectType() const { return effectType; }

    juce::String getText (juce::StringRef attribute) const { return xml.getStringAttribute (attribute); }
    int getInt (juce::StringRef attribute) const { return readInteger (getText (attribute)); }
    float getFloat (juce::StringRef attribute) const { return (float) readNumber (getText (attribute)); }
    bool getBool (juce::StringRef attribute, bool whenAbsent = false) const;
    std::optional<int> getOptionalInt (juce::StringRef attribute) const;
    std::optional<juce::Point<int>> getPoint (juce::StringRef attribute) const;
    std::optional<juce::Colour> getColour (juce::StringRef attribute) const;

    /** The text cut at each of the separators; two in a row give an empty item. */
    juce::StringArray getItems (juce::StringRef attribute, juce::StringRef separators) const;

    /** The numbers of a list, without empty items and repeats. */
    std::vector<int> getDistinctInts (juce::StringRef attribute, juce::StringRef separators) const;

    std::optional<uint16_t> getParameter (juce::StringRef attribute) const;
    std::vector<uint16_t> getParameterList (juce::StringRef attribute, juce::StringRef separators) const;
    std::optional<ControllingParameter> getControllingParameter() const;
    VersionControl getVersionRange() const;

    /** Reads `effectName`. When it names a block, every later parameter name is one of that block. */
    std::optional<uint16_t> switchToNamedEffect();

    /** Notes that an attribute holds a name that means nothing. */
    void reportUnknown (juce::StringRef attribute, const juce::String& name) const;

private:
    std::optional<uint16_t> resolveParameter (juce::StringRef attribute, const juce::String& name) const;

    const EffectLayoutManager& manager;
    const juce::XmlElement& xml;
    int effectType;
    juce::StringArray* problems;
};

} // namespace qb7
