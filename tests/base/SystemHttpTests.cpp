/*
 * Fetches over HTTP from a local server that publishes paths, can be told to misbehave on one of
 * them and counts the requests it receives. The earlier tests call the client directly and get the
 * response as the return value. The last two go through a BackgroundFetcher, which answers through
 * callbacks, so they wait on a condition before they judge. The request counts show what reached
 * the server, which an outcome alone cannot tell.
 */
#include "base/BackgroundFetcher.h"
#include "support/ServicesRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

using services::Trouble;
using Outcome = HttpResponse::Outcome;

// An hour in milliseconds, so that a request which ends during a test was ended by something other
// than its own timeout.
constexpr int forever = 3'600'000;

struct Web : testing::Test, ServicesRig
{
    HttpResponse get (const juce::String& address) { return http.fetch ({ address }, {}); }
    juce::String redirect (const std::string& from, const std::string& to)
    {
        return server.publish (from, { "", "text/plain", 302, to });
    }
    bool waitForRequests (int count) { return waitUntil ([&] { return server.countRequests ("/file") == count; }); }

    const Bytes content = Bytes (100'000, 'x');
    // Must stay below content, which it reads: members are initialised in the order they are
    // declared.
    const juce::String file = server.publish ("/file", { std::string (content.begin(), content.end()) });
};

TEST_F (Web, AFileArrivesWholeWithOrWithoutALength)
{
    for (const auto [trouble, total] : { std::pair (Trouble::none, 100'000), { Trouble::noLength, -1 } })
    {
        server.setTrouble ("/file", trouble);
        std::pair<int64_t, int64_t> progress;
        const auto response = http.fetch ({ .address = file,
                                            .onProgress =
                                                [&] (auto a, auto b) {
                                                    progress = { a, b };
                                                } },
                                          {});

        EXPECT_TRUE (response.wasOk());
        EXPECT_TRUE (response.body == content);
        EXPECT_EQ (progress, (std::pair<int64_t, int64_t> (100'000, total)));
        // One byte less than the body. Without a length the limit can take effect only by counting
        // what arrives.
        EXPECT_EQ (http.fetch ({ .address = file, .maxBytes = 99'999 }, {}).outcome, Outcome::failed);
    }
}

TEST_F (Web, TroubleIsAFailureWithoutABody)
{
    for (const auto trouble : { Trouble::notFound, Trouble::silence, Trouble::stall, Trouble::cutShort })
    {
        server.setTrouble ("/file", trouble);
        const auto response = http.fetch ({ .address = file, .timeoutMs = 150 }, {});

        EXPECT_EQ (response.outcome, Outcome::failed) << static_cast<int> (trouble);
        EXPECT_TRUE (response.body.empty() && response.error.isNotEmpty());
    }

    server.stop();
    EXPECT_EQ (get (file).outcome, Outcome::failed);
}

TEST_F (Web, EveryHopOfARedirectMustBeTrusted)
{
    EXPECT_TRUE (get (redirect ("/moved", "/file")).body == content);
    EXPECT_FALSE (get (redirect ("/loop", "/loop")).wasOk());
    // The first request and five followed redirects, after which the client gives up.
    EXPECT_EQ (server.countRequests ("/loop"), 6);

    // The last one would reach the server if it were tried.
    for (const auto& address : { juce::String ("file:///etc/hostname"), file.replace ("127.0.0.1", "0.0.0.0") })
    {
        EXPECT_FALSE (get (address).wasOk());
        EXPECT_FALSE (get (redirect ("/away", address.toStdString())).wasOk());
    }

    EXPECT_EQ (server.countRequests ("/file"), 1);
}

TEST_F (Web, AFormIsPosted)
{
    EXPECT_TRUE (http.fetch ({ file, "name=Glass%20Porch&page=2" }, {}).wasOk());

    const auto request = server.getRequests().at (0);
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.fields.at ("name"), "Glass Porch");
}

TEST_F (Web, TheFetcherAnswersInOrderOnTheMessageThreadAndMayBeDeletedByAnAnswer)
{
    auto fetcher = std::make_unique<BackgroundFetcher> (http);
    std::vector<int> statuses;

    fetcher->fetch ({ file }, [&] (HttpResponse response)
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        statuses.push_back (response.status);
    });
    fetcher->fetch ({ getAddress ("/missing") }, [&] (HttpResponse response)
    {
        // Destroys the fetcher inside its own callback, which goes on to use its captures, so the
        // callable must outlive the fetcher.
        fetcher.reset();
        statuses.push_back (response.status);
    });
    // Still unanswered when the second answer deletes the fetcher, and must then be dropped.
    fetcher->fetch ({ file }, [] (HttpResponse) { ADD_FAILURE(); });

    ASSERT_TRUE (waitUntil ([&] { return fetcher == nullptr; }));
    pumpMessages();
    EXPECT_EQ (statuses, (std::vector { 200, 404 }));
}

TEST_F (Web, ARequestThatHangsCanBeStoppedCancelledOrOutlived)
{
    server.setTrouble ("/file", Trouble::silence);
    const HttpRequest hanging { .address = file, .timeoutMs = forever };
    std::vector<Outcome> outcomes;
    const auto note = [&] (HttpResponse response) { outcomes.push_back (response.outcome); };

    {
        BackgroundFetcher fetcher (http);
        fetcher.fetch (hanging, note);
        ASSERT_TRUE (waitForRequests (1));
        fetcher.requestStop();
        ASSERT_TRUE (waitUntil ([&] { return ! fetcher.isBusy(); }));

        fetcher.fetch (hanging, note);
        ASSERT_TRUE (waitForRequests (2));
        // Drops the request without an answer, while requestStop() above gives one with the
        // outcome cancelled. The fetcher stays usable, as the next fetch shows.
        fetcher.cancelAll();

        fetcher.fetch (hanging, note);
        // Leaving the scope now destroys the fetcher in mid-request, which must neither wait out
        // the hour nor call note.
        ASSERT_TRUE (waitForRequests (3));
    }

    pumpMessages();
    EXPECT_EQ (outcomes, std::vector { Outcome::cancelled });
}

} // namespace
} // namespace qb7::test
