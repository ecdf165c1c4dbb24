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
        const std::stop_callback passOn (stopEverything, [&stop] { std::stop_source (stop).request_stop(); });
        auto response = stop.stop_requested() ? HttpResponse() : web.fetch (request, stop.get_token());
        return read (response.wasOk() ? std::move (response.body) : Bytes());
    };

    fetcher.run (work, [&slot, onDone, token = slot.stop.get_token()] (auto result)
    {
        if (token.stop_requested())
            return;

        slot.isPending = false;
        onDone (std::move (result));
    });
}

void SharingClient::search (const SearchRequest& request, std::function<void (SearchReply)> onDone)
{
    replace (searches[(size_t) request.kind], makeRequest ("/vorn/search", makeSearchBody (request)),
             [] (const Bytes& body) { return parseSearchReply (body); }, std::move (onDone));
}

void SharingClient::download (Purpose purpose, ResultKind kind, const ResultRecord& record,
                              std::function<void (std::optional<Bytes>)> onDone)
{
    const auto path = makeFilePath (kind, record.getFileName());

    if (! path)
        return;

    auto& slot = downloads[(size_t) purpose];
    const auto request = makeRequest (*path);

    if (slot.isPending && slot.address == request.address)
        return;

    replace (slot, request, [] (Bytes body) { return body; }, [this, kind, id = record.getId(), onDone] (Bytes file)
    {
        if (file.empty())
            return onDone (std::nullopt);

        if (id >= 0)
            fetcher.fetch (makeRequest ("/vorn/count", makeCountBody (kind, id)), [] (HttpResponse) {});

        onDone (std::move (file));
    });
}

void SharingClient::cancelAll()
{
    fetcher.cancelAll();
    searches = {};
    downloads = {};
}

bool SharingClient::isBusy() const
{
    return std::ranges::any_of (searches, &Slot::isPending) || std::ranges::any_of (downloads, &Slot::isPending);
}

} // namespace qb7
