/*
 * Fetches over http and https with libcurl, blocking the calling thread. fetch() checks each
 * address, gives it an Exchange of its own and follows redirects itself, so that no hop escapes
 * the check. Within an Exchange, perform() drives the transfer, curl hands body pieces to
 * receive() on the same thread, and finish() turns the result into a reply. Each call keeps its
 * handles and body in local objects, so several threads can fetch at once.
 */
#include "base/SystemHttp.h"

#include "base/Text.h"
#include "base/Version.h"

#include <curl/curl.h>

namespace qb7
{
namespace
{

constexpr int maxRedirects = 5, pollIntervalMs = 100;

HttpResponse makeFailure (const juce::String& error, int status = 0)
{
    return { HttpResponse::Outcome::failed, status, {}, error };
}

bool isSuccess (int status) { return status >= 200 && status < 300; }
bool isSecure (const juce::String& address) { return address.startsWithIgnoreCase ("https://"); }

/** One request and its reply. Redirects are only reported, so that the caller can check where they lead. */
class Exchange
{
public:
    explicit Exchange (const HttpRequest& requestToSend) : request (requestToSend) {}

    ~Exchange()
    {
        // The easy handle has to leave the multi handle before either is cleaned up. This also
        // breaks off a transfer that perform() gave up on.
        curl_multi_remove_handle (multi, easy);
        curl_easy_cleanup (easy);
        curl_multi_cleanup (multi);
    }

    HttpResponse perform (std::stop_token token)
    {
        if (easy == nullptr || multi == nullptr)
            return makeFailure ("The network is not available.");

        setOptions();
        curl_multi_add_handle (multi, easy);
        // curl_multi_wakeup() may be called from another thread and cuts the poll below short.
        // Being local, the callback is gone before the destructor frees multi. If the stop came
        // earlier, the loop is never entered.
        const std::stop_callback wakeUp (token, [this] { curl_multi_wakeup (multi); });

        while (! token.stop_requested())
        {
            int numRunning = 0;

            if (const auto code = curl_multi_perform (multi, &numRunning); code != CURLM_OK)
                return makeFailure (curl_multi_strerror (code));

            if (numRunning == 0)
                return finish();

            // Measures silence, not total time: each body piece resets lastHeard, so with 10000 ms
            // a slow download may still run for minutes. Until the first piece it counts from
            // construction, which covers connecting.
            if (Time::now() - lastHeard > std::chrono::milliseconds (request.timeoutMs))
                return makeFailure ("The server did not answer in time.", getStatus());

            curl_multi_poll (multi, nullptr, 0, pollIntervalMs, nullptr);
        }

        return { HttpResponse::Outcome::cancelled };
    }

    /** Empty unless the reply was a redirect. */
    const juce::String& getRedirect() const { return redirect; }

private:
    using Time = std::chrono::steady_clock;

    void setOptions()
    {
        const auto userAgent = juce::String (applicationName) + "/" + getEditorVersionText();

        // curl copies string options, so these temporaries need not outlive the call.
        curl_easy_setopt (easy, CURLOPT_URL, request.address.replace (" ", "%20").toRawUTF8());
        curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8());
        curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, this);

#if LIBCURL_VERSION_NUM >= 0x075700
        // Without this, giving up on a request would wait for a name look-up that hangs.
        curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
#endif

        // Plain http is trusted only because it never leaves this computer.
        if (! isSecure (request.address))
            curl_easy_setopt (easy, CURLOPT_PROXY, "");

        if (request.formBody)
            curl_easy_setopt (easy, CURLOPT_COPYPOSTFIELDS, request.formBody->toRawUTF8());
    }

    static size_t receive (char* data, size_t, size_t size, void* exchange)
    {
        // Taking fewer bytes than offered makes curl stop with CURLE_WRITE_ERROR, which finish()
        // reports as a reply that is too large.
        return static_cast<Exchange*> (exchange)->append ({ data, size }) ? size : 0;
    }

    bool append (std::string_view piece)
    {
        lastHeard = Time::now();
        curl_off_t total = -1;
        curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        const auto received = static_cast<int64_t> (body.size() + piece.size());

        // The announced total counts too, so an oversized reply is refused at its first piece. An
        // unknown total is -1 and never decides.
        if (std::max<int64_t> (received, total) > request.maxBytes)
            return false;

        body.insert (body.end(), piece.begin(), piece.end());

        if (request.onProgress && isSuccess (getStatus()))
            request.onProgress (received, total);

        return true;
    }

    int getStatus() const
    {
        long status = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
        return static_cast<int> (status);
    }

    HttpResponse finish()
    {
        int numLeft = 0;
        const auto* message = curl_multi_info_read (multi, &numLeft);
        const auto code = message != nullptr ? message->data.result : CURLE_RECV_ERROR;
        const auto status = getStatus();

        if (code != CURLE_OK)
            return makeFailure (code == CURLE_WRITE_ERROR ? "The reply is too large." : curl_easy_strerror (code),
                                status);

        if (isSuccess (status))
            return { HttpResponse::Outcome::ok, status, std::move (body) };

        // curl isn't told to follow redirects, so it gives the address it would have gone to, or
        // null when there is none.
        const char* location = nullptr;
        curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &location);
        redirect = location != nullptr
                       ? decodeText ({ reinterpret_cast<const uint8_t*> (location), std::strlen (location) })
                       : juce::String();
        return makeFailure ("The server answered with status " + juce::String (status) + ".", status);
    }

    const HttpRequest& request;
    CURL* const easy = curl_easy_init();
    CURLM* const multi = curl_multi_init();
    Time::time_point lastHeard = Time::now();
    Bytes body;
    juce::String redirect;

    JUCE_DECLARE_NON_COPYABLE (Exchange)
};

} // namespace

SystemHttp::SystemHttp() { curl_global_init (CURL_GLOBAL_DEFAULT); }
SystemHttp::~SystemHttp() { curl_global_cleanup(); }

HttpResponse SystemHttp::fetch (const HttpRequest& original, std::stop_token token)
{
    constexpr int temporaryRedirect = 307; // From here on, a redirect keeps the method.
    auto request = original;

    // Hop 0 is the original address, so at most six requests go out, and a sixth redirect ends in
    // failure.
    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        // A fetch that began on https may not drop to http, not even on this computer; one that
        // began on local http may move to https.
        if (! isTrustedAddress (request.address) || (isSecure (original.address) && ! isSecure (request.address)))
            return makeFailure ("The address is not a secure one.");

        Exchange exchange (request);
        auto response = exchange.perform (token);

        if (exchange.getRedirect().isEmpty())
            return response;

        request.address = exchange.getRedirect();

        // After 301, 302 or 303 the form is dropped and the next request is a GET; 307 and 308
        // send it again.
        if (response.status < temporaryRedirect)
            request.formBody.reset();
    }

    return makeFailure ("The server redirected too often.");
}

} // namespace qb7
