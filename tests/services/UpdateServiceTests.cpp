/*
 * Downloads the firmware feed, follows its address to the package and looks up in that zip file
 * the names the feed gives. A separate test starts a web server on a port that another one still
 * holds.
 */
#include "support/ServicesRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

using services::UpdateService;

TEST (UpdateService, ThePackageHoldsEveryFileThatTheFeedNames)
{
    ServicesRig rig;
    rig.updates.offerFirmware ({ .isPackage = true });

    const auto text = rig.http.fetch ({ rig.getAddress (UpdateService::firmwareFeedPath) }, {}).body;
    const auto feed = juce::parseXML (std::string (text.begin(), text.end()));
    ASSERT_NE (feed, nullptr);

    const auto& firmware = *feed->getChildByName ("PRODUCT")->getChildByName ("VERSION")->getChildByName ("FIRMWARE");
    const auto package = rig.http.fetch ({ firmware.getStringAttribute ("url") }, {}).body;
    // With false the stream reads straight from package, which must therefore outlive it, as the
    // stream must outlive the zip.
    juce::MemoryInputStream stream (package.data(), package.size(), false);
    const juce::ZipFile zip (stream);

    // Without this count, the loop below would pass on a feed that names nothing.
    ASSERT_EQ (firmware.getNumChildElements(), 3);
    EXPECT_NE (zip.getEntry (firmware.getFirstChildElement()->getStringAttribute ("releaseNotes")), nullptr);

    for (const auto* asset : firmware.getChildIterator())
        EXPECT_NE (zip.getEntry (asset->getStringAttribute ("filename")), nullptr);
}

TEST (WebServer, APortInUseIsRefused)
{
    const services::WebServer first;
    EXPECT_FALSE (services::WebServer (juce::URL (first.getBaseUrl()).getPort()).isListening());
}

} // namespace
} // namespace qb7::test
