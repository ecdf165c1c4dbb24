/*
 * Holds the reading steps that the editor and firmware feeds share. A text fetcher hides HTTP from
 * the parsers, which use it to follow the links to the notes. Failure to fetch shows only as an
 * empty text.
 */
#include "updates/feeds/FeedReading.h"

#include "base/Text.h"
#include "base/Xml.h"

namespace qb7
{
namespace
{

// 4 << 20 is 4,194,304 bytes, or 4 MiB.
constexpr int64_t maxTextBytes = 4 << 20;

void readNote (const juce::XmlElement* element, const TextFetcher& fetchText, const char* placeholder,
               juce::String& note)
{
    if (element == nullptr)
        return;

    const auto address = element->getStringAttribute ("url");
    note = address.isEmpty() ? placeholder : fetchText (address);

    // A web page in place of plain notes gives way to the placeholder. A failed fetch leaves the
    // note empty.
    if (note.contains ("<html"))
        note = placeholder;
}

} // namespace

TextFetcher makeTextFetcher (Http& http, std::stop_token token)
{
    // Holds `http` by reference, so the fetcher must not outlive it.
    return [&http, token] (const juce::String& address)
    {
        const auto response = http.fetch ({ .address = address, .maxBytes = maxTextBytes }, token);

        return response.wasOk() ? decodeText (response.body) : juce::String();
    };
}

std::unique_ptr<juce::XmlElement> parseFeedXml (const juce::String& text) { return parseXml (text); }

void readNotes (const juce::XmlElement& parent, bool isEndOfLife, const TextFetcher& fetchText,
                juce::String& releaseNotes, juce::String& eolNotes)
{
    readNote (parent.getChildByName ("RELEASENOTES"), fetchText, "No release notes available.", releaseNotes);

    if (isEndOfLife)
        readNote (parent.getChildByName ("EOLNOTES"), fetchText, "No notes available.", eolNotes);
}

uint32_t readVersionNumber (const juce::XmlElement& element, juce::StringRef attribute)
{
    // The cast turns -1 into 4294967295.
    return static_cast<uint32_t> (readIntAttribute (element, attribute));
}

} // namespace qb7
