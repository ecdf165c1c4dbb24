#include "updates/feeds/FeedReading.h"

#include "base/Text.h"

namespace qb7
{
namespace
{

constexpr int64_t maxTextBytes = 4 << 20;

void readNote (const juce::XmlElement* element, const TextFetcher& fetchText, const char* placeholder,
               juce::String& note)
{
    if (element == nullptr)
        return;

    const auto address = element->getStringAttribute ("url");
    note = address.isEmpty() ? placeholder : fetchText (address);

    if (note.contains ("<html"))
        note = placeholder;
}

} // namespace

TextFetcher makeTextFetcher (Http& http, std::stop_token token)
{
    return [&http, token] (const juce::String& address)
    {
        const auto response = http.fetch ({ .address = address, .maxBytes = maxTextBytes }, token);

        return response.wasOk() ? decodeText (response.body) : juce::String();
    };
}

std::unique_ptr<juce::XmlElement> parseFeedXml (const juce::String& text)
{
    constexpr int maxTags = 2000;

    // The parser recurses into elements and into a document type's entities, so either could overflow its stack.
    if (text.retainCharacters ("<").length() > maxTags || text.contains ("<!DOCTYPE"))
        return {};

    // It never gets past a processing instruction inside an element when text follows.
    const std::string_view bytes (text.toRawUTF8());
    auto root = bytes.find ('<');

    while (root != bytes.npos && (bytes.substr (root).starts_with ("<?") || bytes.substr (root).starts_with ("<!")))
        root = bytes.find ('<', root + 1);

    if (bytes.find ("<?", root) != bytes.npos)
        return {};

    // It also steps over the end of a text that stops inside a character reference.
    return juce::parseXML (text + "\n");
}

void readNotes (const juce::XmlElement& parent, bool isEndOfLife, const TextFetcher& fetchText,
                juce::String& releaseNotes, juce::String& eolNotes)
{
    readNote (parent.getChildByName ("RELEASENOTES"), fetchText, "No release notes available.", releaseNotes);

    if (isEndOfLife)
        readNote (parent.getChildByName ("EOLNOTES"), fetchText, "No notes available.", eolNotes);
}

uint32_t readVersionNumber (const juce::XmlElement& element, juce::StringRef attribute)
{
    return static_cast<uint32_t> (element.getIntAttribute (attribute));
}

} // namespace qb7
