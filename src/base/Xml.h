#pragma once

#include "base/Juce.h"

namespace qb7
{

/** A parsed XML document, or why there is none. */
struct ParsedXml
{
    std::unique_ptr<juce::XmlElement> root;
    juce::String error;
};

/** Parses XML from a file, a service or the program's own resources: the one way the program reads XML.

    JUCE's parser never returns from a processing instruction inside an element that text follows, recurses once per
    level of nesting and into a document type's entities, and steps over the end of a text that stops inside a
    character reference. A text that could lead it into any of these is refused before it sees it, with the reason.
*/
ParsedXml parseXmlDocument (const juce::String& text);

/** As parseXmlDocument(), without the reason. */
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text);

/** As parseXml(), and nothing unless the root element has this tag. */
std::unique_ptr<juce::XmlElement> parseXmlIfTagMatches (const juce::String& text, juce::StringRef tag);

/** An attribute as readInteger() reads text (JUCE's own reader overflows); the fallback when it is absent. */
int readIntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback = 0);

/** An attribute as readNumber() reads text (JUCE's own reader overflows); the fallback when it is absent. */
double readNumberAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback = 0.0);

} // namespace qb7
