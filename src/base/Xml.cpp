#include "base/Xml.h"

#include "base/Text.h"

namespace qb7
{
namespace
{

constexpr int maxNesting = 256;

/** Walks the tags as the parser would meet them, counting the depth. Quoted attribute values, comments and character
    data are stepped over, so that nothing in them is taken for a tag.
*/
juce::String findHazard (std::string_view xml)
{
    constexpr auto none = std::string_view::npos;
    int depth = 0;
    bool insideRoot = false;

    for (auto at = xml.find ('<'); at != none; at = xml.find ('<', at))
    {
        const auto rest = xml.substr (at);
        const auto skipPast = [&] (std::string_view end) { return xml.find (end, at + 2); };
        auto next = none;

        if (rest.starts_with ("<?"))
        {
            if (insideRoot)
                return "it holds a processing instruction inside its content";

            next = skipPast ("?>");
        }
        else if (rest.starts_with ("<!--"))
        {
            next = skipPast ("-->");
        }
        else if (rest.starts_with ("<![CDATA["))
        {
            next = skipPast ("]]>");
        }
        else if (rest.starts_with ("<!"))
        {
            return "it declares a document type";
        }
        else if (rest.starts_with ("</"))
        {
            --depth;
            next = skipPast (">");
        }
        else
        {
            insideRoot = true;
            char quote = 0;

            for (next = at + 1; next < xml.size(); ++next)
            {
                const auto c = xml[next];

                // The parser takes a quote for a value's only after a name and "=", so what a stray quote seems to
                // hide may be content to it: an instruction is refused wherever in a tag it stands.
                if (c == '<' && next + 1 < xml.size() && xml[next + 1] == '?')
                    return "it holds a processing instruction inside its content";

                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }

            if (next < xml.size() && xml[next - 1] != '/' && ++depth > maxNesting)
                return "its elements are nested more than " + juce::String (maxNesting) + " deep";
        }

        if (next == none || next >= xml.size())
            break;

        at = next + 1;
    }

    return {};
}

} // namespace

ParsedXml parseXmlDocument (const juce::String& text)
{
    if (const auto hazard = findHazard (text.toRawUTF8()); hazard.isNotEmpty())
        return { nullptr, "The document can't be read safely: " + hazard + "." };

    // The line end keeps the parser from reading past a text that stops inside a character reference.
    juce::XmlDocument document (text + "\n");
    auto root = document.getDocumentElement();
    const auto error = document.getLastParseError();
    return { std::move (root), root == nullptr && error.isEmpty() ? juce::String ("The document is empty.") : error };
}

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text) { return parseXmlDocument (text).root; }

std::unique_ptr<juce::XmlElement> parseXmlIfTagMatches (const juce::String& text, juce::StringRef tag)
{
    auto root = parseXml (text);
    return root != nullptr && root->hasTagName (tag) ? std::move (root) : nullptr;
}

int readIntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    return element.hasAttribute (name) ? readInteger (element.getStringAttribute (name)) : fallback;
}

double readNumberAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    return element.hasAttribute (name) ? readNumber (element.getStringAttribute (name)) : fallback;
}

} // namespace qb7
