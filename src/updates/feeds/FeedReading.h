#pragma once

#include "base/Http.h"

namespace qb7
{

/** Gives the text at a web address, or an empty one when that fails. */
using TextFetcher = std::function<juce::String (const juce::String& address)>;

/** The fetcher blocks, so it is for worker threads. */
TextFetcher makeTextFetcher (Http&, std::stop_token);

/** Nothing for a text that is no XML, or that the XML parser can't be trusted with. */
std::unique_ptr<juce::XmlElement> parseFeedXml (const juce::String& text);

/** Reads what both feeds say about a release's notes from the children of `parent`; absent ones change nothing. */
void readNotes (const juce::XmlElement& parent, bool isEndOfLife, const TextFetcher&, juce::String& releaseNotes,
                juce::String& eolNotes);

/** An integer attribute as the feeds compare it: a negative number is a very large one. */
uint32_t readVersionNumber (const juce::XmlElement&, juce::StringRef attribute);

} // namespace qb7
