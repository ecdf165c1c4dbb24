/*
 * Decides which addresses may be fetched, and whether a finished download is the whole file.
 * countFor() is applied to a request before the fetch and notes the lengths as pieces arrive;
 * findDownloadFault() then weighs those counts against the reply. The counts are kept apart
 * because a failed reply may carry no body to measure.
 */
#include "base/Http.h"

namespace qb7
{

juce::String getServiceBaseUrl()
{
    return juce::SystemStats::getEnvironmentVariable ("QB7_SERVICE_URL", "https://services.korvane.example")
        .trimCharactersAtEnd ("/");
}

bool isTrustedAddress (const juce::String& address)
{
    if (address.startsWithIgnoreCase ("https://"))
        return true;

    if (! address.startsWithIgnoreCase ("http://"))
        return false;

    // The whole authority is compared, so that "localhost:1@elsewhere" and "localhost.elsewhere" don't pass.
    const auto authority = address.substring (7).initialSectionNotContaining ("/?#").toLowerCase();

    for (const juce::String host : { "127.0.0.1", "localhost", "[::1]" })
        if (authority == host
            || (authority.startsWith (host + ":")
                && authority.substring (host.length() + 1).containsOnly ("0123456789")))
            return true;

    return false;
}

void DownloadCounts::countFor (HttpRequest& request)
{
    // The capture copies the earlier callback before the assignment replaces it, so a request that
    // already reports progress goes on doing so.
    request.onProgress = [this, passOn = request.onProgress] (int64_t receivedSoFar, int64_t total)
    {
        announced = total;
        received = receivedSoFar;

        if (passOn)
            passOn (receivedSoFar, total);
    };
}

std::optional<juce::String> findDownloadFault (const HttpResponse& response, const DownloadCounts& counts)
{
    const auto describeSize = [] (int64_t bytes) { return juce::File::descriptionOfSizeInBytes (bytes); };
    const auto announced = counts.announced.load(), received = counts.received.load();
    const auto size = (int64_t) response.body.size();

    if (response.wasOk() && size > 0 && (announced <= 0 || size == announced))
        return std::nullopt;

    // The connection ends early with the length that the server announced and its status, so that is what tells.
    if (announced > 0 && received < announced)
        return "The download stopped after " + describeSize (received) + " of " + describeSize (announced)
               + ": the connection ended before the whole file had arrived. Please try again.";

    // Reached when no shortfall was counted, as when no connection was made and the counts still
    // stand at -1 and 0.
    if (! response.wasOk())
        return response.error;

    if (announced > 0 && size > announced)
        return "The server sent " + describeSize (size) + " where it had announced " + describeSize (announced)
               + ", so what arrived can't be the file.";

    return juce::String ("The server sent an empty file.");
}

} // namespace qb7
