#pragma once

#include "base/Bytes.h"

#include <atomic>
#include <stop_token>

namespace qb7
{

/** The address below which all of the maker's services lie, without a closing slash. QB7_SERVICE_URL replaces it. */
juce::String getServiceBaseUrl();

/** True for https addresses, and for plain http to this computer. Nothing else is ever fetched. */
bool isTrustedAddress (const juce::String& address);

struct HttpRequest
{
    juce::String address;                 ///< Complete and already escaped.
    std::optional<juce::String> formBody; ///< Form-encoded fields; makes the request a POST.
    int timeoutMs = 10000;                ///< For connecting, and for each silence afterwards.
    int64_t maxBytes = 512 << 20;

    /** Called on the fetching thread. The total is -1 when the server doesn't say. */
    std::function<void (int64_t received, int64_t total)> onProgress;
};

struct HttpResponse
{
    enum class Outcome { ok, failed, cancelled };

    Outcome outcome = Outcome::failed; ///< Only ok when the status is 2xx and the body is whole.
    int status = 0;
    Bytes body;
    juce::String error;

    bool wasOk() const { return outcome == Outcome::ok; }
};

/** What a fetch of a whole file counts on its way, through the request's onProgress. Safe on any thread. */
struct DownloadCounts
{
    std::atomic<int64_t> announced { -1 }; ///< As the server stated it, or -1.
    std::atomic<int64_t> received { 0 };

    /** Sets the request's onProgress to count into this, which must outlive the fetch. */
    void countFor (HttpRequest&);
};

/** Why a reply is not the whole file that was asked for, in the user's words, or nothing when it is. A reply that stops
    short of the length it announced is not the file, whatever its status says.
*/
std::optional<juce::String> findDownloadFault (const HttpResponse&, const DownloadCounts&);

/** The way to the web. fetch() blocks, so it is for worker threads, several of which may call it at once. */
class Http
{
public:
    virtual ~Http() = default;

    /** Returns promptly once a stop is requested, also while connecting. */
    [[nodiscard]] virtual HttpResponse fetch (const HttpRequest&, std::stop_token) = 0;
};

} // namespace qb7
