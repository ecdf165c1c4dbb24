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

} // namespace qb7
