/*
 * Turns the text of XML attributes into typed values, and the names of parameters and blocks into
 * ids, which it asks the layout manager for. The getters go through getText; lists and points are
 * cut up by getItems first, and parameter names end in resolveParameter, which looks them up for
 * the current effect type. That type is the only state that changes, in switchToNamedEffect, so a
 * caller has to switch before it reads parameter names. The manager and the element are held by
 * reference and must outlive the object.
 */
#include "model/layout/LayoutElement.h"

#include "base/Text.h"
#include "model/SkinColour.h"

#include <algorithm>

namespace qb7
{

// Looks at direct children only and keeps the order of the document. The pointers lead into the
// parent's tree and last no longer than it does.
std::vector<const juce::XmlElement*> getChildren (const juce::XmlElement* parent, juce::StringRef name)
{
    std::vector<const juce::XmlElement*> children;

    // XmlElement's own look-ups assert when a name matches in another letter case, which the documents may use.
    if (parent != nullptr)
        for (const auto* child : parent->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (name))
                children.push_back (child);

    return children;
}

const juce::XmlElement* getFirstChild (const juce::XmlElement& parent, juce::StringRef name)
{
    const auto children = getChildren (&parent, name);
    return children.empty() ? nullptr : children.front();
}

//==============================================================================
LayoutElement::LayoutElement (const EffectLayoutManager& names, const juce::XmlElement& element, int type,
                              juce::StringArray* problemList)
    : manager (names), xml (element), effectType (type), problems (problemList)
{
}

bool LayoutElement::getBool (juce::StringRef attribute, bool whenAbsent) const
{
    // The test for empty text is needed because getBoolAttribute uses its default only for a
    // missing attribute and reads an empty one as false. With whenAbsent true, an empty attribute
    // still gives true here.
    return getText (attribute).isEmpty() ? whenAbsent : xml.getBoolAttribute (attribute);
}

std::optional<int> LayoutElement::getOptionalInt (juce::StringRef attribute) const
{
    const auto text = getText (attribute);
    return text.isEmpty() ? std::nullopt : std::optional (readInteger (text));
}

std::optional<juce::Point<int>> LayoutElement::getPoint (juce::StringRef attribute) const
{
    const auto items = getItems (attribute, ",; \t\r\n");

    if (items.isEmpty())
        return std::nullopt;

    // For a single number items[1] lies past the end, where StringArray returns an empty string,
    // so y is then read from empty text.
    return juce::Point (readInteger (items[0]), readInteger (items[1]));
}

std::optional<juce::Colour> LayoutElement::getColour (juce::StringRef attribute) const
{
    const auto text = getText (attribute);
    return text.isEmpty() ? std::nullopt : std::optional (parseSkinColour (text));
}

juce::StringArray LayoutElement::getItems (juce::StringRef attribute, juce::StringRef separators) const
{
    return juce::StringArray::fromTokens (getText (attribute), separators, "");
}

std::vector<int> LayoutElement::getDistinctInts (juce::StringRef attribute, juce::StringRef separators) const
{
    std::vector<int> numbers;

    // Blank items are skipped whatever readInteger makes of them, and the first of equal numbers
    // keeps its place: "3, 5,,3" cut at comma and space gives 3, 5.
    for (const auto& item : getItems (attribute, separators))
        if (const auto number = readInteger (item);
            item.containsNonWhitespaceChars() && std::ranges::find (numbers, number) == numbers.end())
            numbers.push_back (number);

    return numbers;
}

std::optional<uint16_t> LayoutElement::resolveParameter (juce::StringRef attribute, const juce::String& name) const
{
    if (name.isEmpty())
        return std::nullopt;

    // Zero is a valid id; only a negative one means that the type lacks the name.
    if (const auto id = manager.getParameterId (effectType, name); id >= 0)
        return (uint16_t) id;

    reportUnknown (attribute, name);
    return std::nullopt;
}

std::optional<uint16_t> LayoutElement::getParameter (juce::StringRef attribute) const
{
    return resolveParameter (attribute, getText (attribute));
}

std::vector<uint16_t> LayoutElement::getParameterList (juce::StringRef attribute, juce::StringRef separators) const
{
    std::vector<uint16_t> ids;

    // Trimming lets "A, B" resolve both names. An empty item is passed over silently and an
    // unknown one is reported, so the result can be shorter than the list in the document.
    for (const auto& item : getItems (attribute, separators))
        if (const auto id = resolveParameter (attribute, item.trim()))
            ids.push_back (*id);

    return ids;
}

std::optional<ControllingParameter> LayoutElement::getControllingParameter() const
{
    const auto paramId = getParameter ("controllingParamName");

    if (! paramId)
        return std::nullopt;

    // The conditions are kept both as text and as numbers, each list in document order with its
    // repeats. Whether the test is inverted is not read here; readBinding adds that for controls.
    ControllingParameter parameter;
    parameter.paramId = *paramId;
    parameter.stringValues = getItems ("controllingParamStrValue", ",");

    for (const auto& item : getItems ("controllingParamValue", ","))
        parameter.values.push_back ((int16_t) readInteger (item));

    return parameter;
}

VersionControl LayoutElement::getVersionRange() const
{
    // The two ends are independent, and an absent attribute leaves its end empty. The point's x
    // and y serve as the two version numbers: "2,5" becomes { 2, 5 }.
    const auto getVersion = [this] (juce::StringRef attribute) -> std::optional<VersionControl::Version>
    {
        if (const auto numbers = getPoint (attribute))
            return VersionControl::Version { numbers->x, numbers->y };

        return std::nullopt;
    };

    return { getVersion ("version_gtet"), getVersion ("version_lt") };
}

std::optional<uint16_t> LayoutElement::switchToNamedEffect()
{
    const auto name = getText ("effectName");

    if (name.isEmpty())
        return std::nullopt;

    const auto effectId = manager.findNameId (EffectLayoutManager::NameTable::effectIds, name);

    if (effectId < 0)
    {
        reportUnknown ("effectName", name);
        return std::nullopt;
    }

    // Reached only for a known name; after an absent or unknown one the element keeps the type it
    // was constructed with.
    effectType = manager.getEffectType (effectId);
    return (uint16_t) effectId;
}

void LayoutElement::reportUnknown (juce::StringRef attribute, const juce::String& name) const
{
    // A typical line is: EditorControl "Drive" has unknown parameterName "Foo". VariantReader
    // later puts the page and variant in front.
    if (problems != nullptr)
        problems->add (xml.getTagName() + " " + getText ("name").quoted() + " has unknown " + attribute + " "
                       + name.quoted());
}

} // namespace qb7
