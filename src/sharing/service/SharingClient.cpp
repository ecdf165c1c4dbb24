/*
 * Runs searches and downloads on a background fetcher and answers through callbacks. Each kind of
 * search and each download purpose has one slot; replace() stops what the slot held, marks it
 * pending and queues the new work. The reader given to replace() runs in the background and turns
 * the response into a result, and onDone gets that result unless the request was stopped
 * meanwhile.
 */
#include "sharing/service/SharingClient.h"

namespace qb7
{

namespace
{
    HttpRequest makeRequest (const juce::String& path, std::optional<juce::String> formBody = {})
    {
        constexpr int64_t maxReplyBytes = 32 << 20;

        HttpRequest request;
        request.address = getServiceBaseUrl() + path;
        request.formBody = std::move (formBody);
        request.maxBytes = maxReplyBytes;
        return request;
    }
} // namespace

template <typename Read, typename Callback>
void SharingClient::replace (Slot& slot, HttpRequest request, Read read, Callback onDone)
{
    slot.stop.request_stop();
    slot = { {}, request.address, true };

    const auto work = [request, read, stop = slot.stop] (Http& web, std::stop_token stopEverything)
    {
        // Passes a stop of the whole fetcher on to this request. The captured source is const
        // here, but a copy shares its state, so stopping the copy stops the fetch.
        const std::stop_callback passOn (stopEverything, [&stop] { std::stop_source (stop).request_stop(); });
        auto counted = request;
        DownloadCounts counts;
        counts.countFor (counted);
        // A request replaced while it was queued is not sent; its empty result is dropped below.
        auto response = stop.stop_requested() ? HttpResponse() : web.fetch (counted, stop.get_token());
        return read (std::move (response), counts);
    };

    fetcher.run (work, [&slot, onDone, token = slot.stop.get_token()] (auto result)
    {
        if (token.stop_requested())
            return;

        // Cleared before onDone, which may start a new request in this same slot, as
        // ResultBrowser::showPage() does for a page past the last.
        slot.isPending = false;
        onDone (std::move (result));
    });
}

void SharingClient::search (const SearchRequest& request, std::function<void (SearchReply)> onDone)
{
    replace (searches[(size_t) request.kind], makeRequest ("/vorn/search", makeSearchBody (request)),
             [] (const HttpResponse& response, const DownloadCounts&)
             { return parseSearchReply (response.wasOk() ? ByteSpan (response.body) : ByteSpan()); },
             std::move (onDone));
}

void SharingClient::download (Purpose purpose, ResultKind kind, const ResultRecord& record,
                              std::function<void (Download)> onDone)
{
    const auto fileName = record.getFileName();
    const auto path = makeFilePath (kind, fileName);

    // Told at once, as a download that failed: the service listed a file that can't be asked for.
    if (! path)
        return onDone ({ {},
                         fileName.isEmpty() ? juce::String ("The service lists no file for it.")
                                            : "The service lists its file as " + fileName.quoted()
                                                  + ", which is not a name that can be fetched." });

    auto& slot = downloads[(size_t) purpose];
    const auto request = makeRequest (*path);

    // The download under way keeps its own onDone; the one passed now is not called.
    if (slot.isPending && slot.address == request.address)
        return;

    const auto read = [] (HttpResponse response, const DownloadCounts& counts)
    {
        if (auto fault = findDownloadFault (response, counts))
            return Download { {}, std::move (*fault) };

        return Download { std::move (response.body), {} };
    };

    replace (slot, request, read, [this, kind, id = record.getId(), onDone] (Download downloaded)
    {
        if (downloaded.file.empty())
            return onDone (std::move (downloaded));

        // Counting uses no slot, so isBusy() does not include it and a later download does not
        // replace it.
        if (id >= 0)
            fetcher.fetch (makeRequest ("/vorn/count", makeCountBody (kind, id)), [] (HttpResponse) {});

        onDone (std::move (downloaded));
    });
}

void SharingClient::cancelAll()
{
    fetcher.cancelAll();
    // Assigning fresh slots requests no stop, so keeping the old requests from answering is up to
    // fetcher.cancelAll().
    searches = {};
    downloads = {};
}

bool SharingClient::isBusy() const
{
    return std::ranges::any_of (searches, &Slot::isPending) || std::ranges::any_of (downloads, &Slot::isPending);
}

} // namespace qb7
