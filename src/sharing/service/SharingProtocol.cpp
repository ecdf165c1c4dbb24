/*
 * Writes the form bodies and file paths for the service, and reads its JSON replies into records.
 * Search text, sort keys and file names are escaped on their way out, while numbers go in as they
 * are. Numbers and text from a reply pass through toInt() and getText(), which bound them, so odd
 * values turn into a default, a limit or a shorter text.
 */
#include "sharing/service/SharingProtocol.h"

#include "base/Json.h"
#include "base/Text.h"
#include "device/protocol/DeviceModels.h"

namespace qb7
{

namespace
{
    constexpr int maxTextLength = 10000;

    struct Product
    {
        int model, presetCode, cabCode;
    };

    constexpr Product products[] {
        { ModelByte::vornTwo, 3, 0 },         { ModelByte::tk2, 4, 4 },  { ModelByte::vornTwoMax, 10, 0 },
        { ModelByte::vornTwoMaxPlus, 10, 0 }, { ModelByte::zl5, 5, 0 },  { ModelByte::tk2RevB, 4, 4 },
        { ModelByte::vornThree, 11, 0 },      { ModelByte::pw1, 12, 0 }, { ModelByte::pw7, 13, 0 },
        { ModelByte::qn6, 14, 14 }
    };

    const char* getSearchType (ResultKind kind) { return kind == ResultKind::preset ? "preset" : "cab"; }

    juce::String escape (const juce::String& text) { return juce::URL::addEscapeChars (text, true, false); }

    int toInt (const juce::var& value)
    {
        using Limits = std::numeric_limits<int>;
        // A quoted number is read by JUCE's string reader, which overflows on a long exponent.
        const auto number = value.isString() ? readNumber (value.toString()) : (double) value;
        // Clamped while still a double, since converting one outside the range of int is
        // undefined: 3e9 becomes 2147483647.
        return std::isnan (number) ? 0 : (int) std::clamp (number, (double) Limits::min(), (double) Limits::max());
    }
} // namespace

juce::String ResultRecord::getText (const juce::Identifier& key) const
{
    const auto& value = values[key];
    return value.isObject() || value.isArray() ? juce::String() : value.toString().substring (0, maxTextLength);
}

int ResultRecord::getInt (const juce::Identifier& key) const { return toInt (values[key]); }

// Gives 0 for a model that is not in the table, and also for one whose entry is 0, such as the
// cabinets of zl5.
int getProductCode (int model, ResultKind kind)
{
    for (const auto& product : products)
        if (product.model == model)
            return kind == ResultKind::preset ? product.presetCode : product.cabCode;

    return 0;
}

juce::String makeSearchBody (const SearchRequest& request)
{
    juce::String body;
    // The mark for all results on one page, allItemsPerPage, goes out as 0.
    body << "terms=" << escape (request.terms) << "&field=" << request.field << "&setup=" << request.setup
         << "&product=" << getProductCode (request.productModel, request.kind)
         << "&searchType=" << getSearchType (request.kind)
         << "&itemsPerPage=" << (request.itemsPerPage == allItemsPerPage ? 0 : request.itemsPerPage)
         << "&pageNumber=" << request.pageNumber;

    if (request.sortBy.isNotEmpty())
        body << "&sortBy=" << escape (request.sortBy) << "&isSortedForwards=" << (request.isSortedForwards ? 1 : 0);

    if (request.filterText.isNotEmpty())
        body << "&filterText=" << escape (request.filterText);

    return body;
}

juce::String makeCountBody (ResultKind kind, int id)
{
    return "id=" + juce::String (id) + "&searchType=" + getSearchType (kind);
}

std::optional<juce::String> makeFilePath (ResultKind kind, const juce::String& fileName)
{
    // Only a whole ".." between separators is refused, so "a..b" passes. A backslash separates for
    // this test alone; below, it is escaped as part of its segment.
    if (fileName.isEmpty() || juce::StringArray::fromTokens (fileName, "/\\", {}).contains (".."))
        return std::nullopt;

    juce::String path (kind == ResultKind::preset ? "/presets" : "/cabs");

    // Split before escaping, which would escape the slashes too: the preset file "rock/lead 1"
    // becomes /presets/rock/lead%201.
    for (const auto& segment : juce::StringArray::fromTokens (fileName, "/", {}))
        path << "/" << escape (segment);

    return path;
}

SearchReply parseSearchReply (ByteSpan json)
{
    const auto parsed = parseJson (decodeText (json));
    SearchReply reply { std::max (0, toInt (parsed["totalResults"])), {} };

    // Without a positive total, the records are ignored. Otherwise the two are not compared, so a
    // total of 42 may come with no records at all.
    if (const auto* results = parsed["results"].getArray(); results != nullptr && reply.totalResults > 0)
        for (const auto& result : *results)
            reply.records.emplace_back (result);

    return reply;
}

} // namespace qb7
