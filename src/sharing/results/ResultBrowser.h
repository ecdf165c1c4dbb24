#pragma once

#include "sharing/service/SharingClient.h"

namespace qb7
{

/** At least 1, even without results. */
int countPages (int totalResults, int itemsPerPage);

/** The page of presets or of cabinets that is on show, and what has been asked for since. */
struct ResultList
{
    SearchRequest request; ///< The latest; its reply may still be on its way.
    std::vector<ResultRecord> records;
    int totalResults = 0;
    int64_t numBeforePage = 0; ///< How many results come before the first of the records.
    int selectedRow = -1;      ///< May lie past the records, on one of a table's blank rows.

    int getPageCount() const { return countPages (totalResults, request.itemsPerPage); }
    const ResultRecord* getSelectedRecord() const;

    /** Such as "17 of 42". */
    juce::String getPositionText() const;
};

/** The user's place in the service's results: filters, sort order, page and selection. Message thread only. */
class ResultBrowser
{
public:
    class View
    {
    public:
        virtual ~View() = default;

        /** Every search sends these as they stand at that moment. */
        virtual juce::String getSearchTerms() const = 0;
        virtual juce::String getFilterText() const = 0;

        /** Anything may have changed, including whether the client is busy. */
        virtual void resultsChanged() = 0;

        /** The user has come to a result; not called when the selection merely survives a search. */
        virtual void resultVisited() = 0;
    };

    /** Changing these searches nothing. They apply to both kinds. */
    struct Filters
    {
        int field = 0, setup = 0, productModel = 0;
    };

    ResultBrowser (SharingClient&, View&);

    /** Back to the defaults, with no results. */
    void reset();

    /** Drops all requests. If that includes a search, hasSearched() becomes false. */
    void cancel();

    bool hasSearched() const { return searched; }

    ResultKind getCurrentTab() const { return currentTab; }
    void setCurrentTab (ResultKind kind) { currentTab = kind; }

    const ResultList& getList (ResultKind kind) const { return lists[(size_t) kind]; }
    const ResultList& getCurrentList() const { return getList (currentTab); }

    void searchBothKinds();

    // These work on the current tab.
    void goToPage (int pageNumber);
    void sortBy (const juce::String& key, bool forwards);
    void selectRow (int row);
    void selectPrevious();
    void selectNext();

    /** Goes to the page that holds the selected result, which stays selected. */
    void setItemsPerPage (int);

    /** Fetches the page again, for its download counts. */
    void refresh (ResultKind);

    Filters filters;

private:
    /** What to select when a page has arrived. */
    struct Landing
    {
        enum class Kind { visitRow, visitLastRow, keepRow, keepResult };

        Kind kind = Kind::visitRow;
        int row = 0;
    };

    ResultList& current() { return lists[(size_t) currentTab]; }
    void search (ResultKind, int pageNumber, Landing);
    void showPage (const SearchRequest&, SearchReply, Landing);

    SharingClient& client;
    View& view;
    std::array<ResultList, 2> lists;
    ResultKind currentTab = ResultKind::preset;
    juce::String sortColumn;
    bool sortForwards = false, searched = false;
};

} // namespace qb7
