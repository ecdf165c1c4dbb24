#pragma once

#include "base/Bytes.h"

/*  What passes between the editor and the Vorn-Change service: see docs/services.md. All that comes back was written by
    strangers, so no reader here can fail or trusts a size.
*/
namespace qb7
{

enum class ResultKind { preset, cab };

/** The page size that stands for all results on one page. */
inline constexpr int allItemsPerPage = 1;

/** Everything that one search sends. */
struct SearchRequest
{
    ResultKind kind = ResultKind::preset;
    juce::String terms, filterText;
    int field = 0, setup = 0; ///< Positions in their menus; 0 is "all".
    int productModel = 0;     ///< A model byte.
    int itemsPerPage = 15, pageNumber = 1;
    juce::String sortBy;      ///< A result key; empty for the service's own order.
    bool isSortedForwards = false;
};

/** One search result. Its values are read by key, because the skin decides which of them a table shows.
    One that is missing reads as empty, 0 or false.
*/
class ResultRecord
{
public:
    explicit ResultRecord (juce::var jsonObject) : values (std::move (jsonObject)) {}

    juce::String getText (const juce::Identifier& key) const;
    int getInt (const juce::Identifier& key) const;
    bool getFlag (const juce::Identifier& key) const { return values[key]; }

    int getId() const { return getInt ("id"); }
    juce::String getFileName() const { return getText ("filename"); }

private:
    juce::var values;
};

struct SearchReply
{
    int totalResults = 0; ///< Over all pages.
    std::vector<ResultRecord> records;
};

/** The service's own number for a model's presets or cabinets. */
int getProductCode (int model, ResultKind);

juce::String makeSearchBody (const SearchRequest&);
juce::String makeCountBody (ResultKind, int id);

/** The escaped path of a result's file; nothing for a name that is empty or would lead out of its folder. */
std::optional<juce::String> makeFilePath (ResultKind, const juce::String& fileName);

/** Anything that is not a reply reads as one without results. */
SearchReply parseSearchReply (ByteSpan json);

} // namespace qb7
