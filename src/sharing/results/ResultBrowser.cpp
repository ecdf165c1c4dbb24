/*
 * Turns paging, sorting and row moves into searches, and replies into the lists that the view
 * shows. search() stores the request and returns; showPage() later fills in the records, the
 * totals and the selection. Until then a list holds the new request beside the old records, which
 * is why moves between pages check isSearching() first. A Landing travels with each request and
 * says which row to select on arrival. The view is told when a search starts and again when its
 * page is in.
 */
#include "sharing/results/ResultBrowser.h"

namespace qb7
{

// Rounds up: 42 results at 15 a page give 41 / 15 + 1 = 3 pages, and 45 also give 3. The test
// against allItemsPerPage also keeps 0 from becoming the divisor.
int countPages (int totalResults, int itemsPerPage)
{
    return totalResults <= 0 || itemsPerPage <= allItemsPerPage ? 1 : (totalResults - 1) / itemsPerPage + 1;
}

const ResultRecord* ResultList::getSelectedRecord() const
{
    return juce::isPositiveAndBelow (selectedRow, (int) records.size()) ? &records[(size_t) selectedRow] : nullptr;
}

juce::String ResultList::getPositionText() const
{
    if (totalResults < 1)
        return "0 of 0";

    if (getSelectedRecord() == nullptr)
        return {};

    return juce::String (numBeforePage + selectedRow + 1) + " of " + juce::String (totalResults);
}

//==============================================================================
ResultBrowser::ResultBrowser (SharingClient& clientToUse, View& viewToTell) : client (clientToUse), view (viewToTell) {}

void ResultBrowser::reset()
{
    client.cancelAll();
    lists = {};
    filters = {};
    currentTab = ResultKind::preset;
    sortColumn.clear();
    sortForwards = searched = false;
}

void ResultBrowser::cancel()
{
    // Has to be asked before cancelAll(), which clears the pending marks.
    if (client.isSearching (ResultKind::preset) || client.isSearching (ResultKind::cab))
        searched = false;

    client.cancelAll();
}

void ResultBrowser::searchBothKinds()
{
    search (currentTab == ResultKind::preset ? ResultKind::cab : ResultKind::preset, 1, {});
    search (currentTab, 1, {});
}

void ResultBrowser::goToPage (int pageNumber) { search (currentTab, std::max (1, pageNumber), {}); }

void ResultBrowser::sortBy (const juce::String& key, bool forwards)
{
    sortColumn = key;
    sortForwards = forwards;
    goToPage (1);
}

void ResultBrowser::selectRow (int row)
{
    current().selectedRow = row;
    view.resultsChanged();
    view.resultVisited();
}

void ResultBrowser::selectPrevious()
{
    const auto& list = current();

    if (list.selectedRow > 0)
        selectRow (list.selectedRow - 1);
    else if (list.selectedRow == 0 && list.request.pageNumber > 1 && ! client.isSearching (currentTab))
        search (currentTab, list.request.pageNumber - 1, { Landing::Kind::visitLastRow });
}

void ResultBrowser::selectNext()
{
    const auto& list = current();
    const auto lastRow = (int) list.records.size() - 1;

    // While a page is on its way, a second press must not skip it.
    if (list.selectedRow < lastRow)
        selectRow (list.selectedRow + 1);
    else if (list.selectedRow == lastRow && list.request.pageNumber < list.getPageCount()
             && ! client.isSearching (currentTab))
        goToPage (list.request.pageNumber + 1);
}

void ResultBrowser::setItemsPerPage (int itemsPerPage)
{
    auto& list = current();
    list.request.itemsPerPage = itemsPerPage;

    if (! searched && ! client.isSearching (currentTab))
        return view.resultsChanged();

    // Counted from the records on show, as the request may already be for another page. With 15 a
    // page, row 1 of page 2 has index 16; at 10 a page, one page comes before it, so it lands on
    // page 2, row 6.
    const auto index = list.numBeforePage + list.selectedRow;
    const auto pagesBefore = itemsPerPage == allItemsPerPage ? 0 : index / itemsPerPage;
    search (currentTab, (int) pagesBefore + 1, { Landing::Kind::keepRow, (int) (index - pagesBefore * itemsPerPage) });
}

void ResultBrowser::refresh (ResultKind kind)
{
    // A search that the user has started since then matters more.
    if (! client.isSearching (kind))
        search (kind, getList (kind).request.pageNumber, { Landing::Kind::keepResult });
}

void ResultBrowser::search (ResultKind kind, int pageNumber, Landing landing)
{
    auto& request = lists[(size_t) kind].request;

    // The right side is built in full before it is assigned, so the page size is carried over from
    // the old request.
    request = { .kind = kind, .terms = view.getSearchTerms(), .filterText = view.getFilterText(),
                .field = filters.field, .setup = filters.setup, .productModel = filters.productModel,
                .itemsPerPage = request.itemsPerPage, .pageNumber = pageNumber,
                .sortBy = sortColumn, .isSortedForwards = sortForwards };

    // The callback holds a copy of the request, as the list's own may change before the reply
    // comes.
    client.search (request,
                   [this, request, landing] (SearchReply reply) { showPage (request, std::move (reply), landing); });
    view.resultsChanged();
}

void ResultBrowser::showPage (const SearchRequest& request, SearchReply reply, Landing landing)
{
    using enum Landing::Kind;

    // Paging sends the filters as they are now, and those may leave fewer pages than the selector offered.
    const auto pageCount = countPages (reply.totalResults, request.itemsPerPage);

    // Asks again for the last page with the same landing: if 42 results are left at 15 a page, a
    // request for page 5 becomes one for page 3.
    if (reply.totalResults > 0 && request.pageNumber > pageCount)
        return search (request.kind, pageCount, landing);

    auto& list = lists[(size_t) request.kind];

    // An empty page gives -1, which selects nothing.
    if (landing.kind == visitLastRow)
        list.selectedRow = (int) reply.records.size() - 1;
    else if (landing.kind != keepResult)
        list.selectedRow = landing.row;
    else if (const auto* selected = list.getSelectedRecord())
    {
        // In the order of downloads, the one that was just counted may have moved.
        const auto row = (size_t) list.selectedRow;
        const auto found = std::ranges::find (reply.records, selected->getId(), &ResultRecord::getId);

        // The selection follows the result to its new row. If the result has left the page, the
        // row number stays and may now point at another one.
        if (found != reply.records.end()
            && (row >= reply.records.size() || reply.records[row].getId() != selected->getId()))
            list.selectedRow = (int) (found - reply.records.begin());
    }

    list.records = std::move (reply.records);
    list.totalResults = reply.totalResults;
    list.request.pageNumber = std::min (request.pageNumber, pageCount);
    // Widened before multiplying, as a high page number times the page size may not fit an int.
    list.numBeforePage = int64_t { list.request.pageNumber - 1 } * request.itemsPerPage;
    searched = true;

    view.resultsChanged();

    // Keeping a row or a result is no visit, and neither is a page that arrives for the other tab.
    if (request.kind == currentTab && (landing.kind == visitRow || landing.kind == visitLastRow))
        view.resultVisited();
}

} // namespace qb7
