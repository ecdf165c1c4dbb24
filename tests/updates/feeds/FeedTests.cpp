/*
 * Reads small feeds written in the tests and checks what the parsers make of them. The fixture
 * wraps each body in a root element, parses it and hands the parser fetchText, which serves notes
 * from a table of pages and records every address asked for. Tests can therefore check both the
 * text that ends up in the result and whether a page was fetched at all. The last test gives
 * parseFeedXml raw text instead.
 */
#include "support/TestSupport.h"
#include "updates/feeds/EditorFeed.h"
#include "updates/feeds/FirmwareFeed.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

// Decimal 21, the form in which the feeds below give it.
constexpr uint8_t qb7Model = 0x15;

struct Feeds : testing::Test
{
    KVSAutoUpdateInfo readEditor (const juce::String& body)
    {
        // The root lets a body hold several elements side by side. The body must be well formed,
        // as the parsed pointer is used unchecked.
        return parseEditorFeed (*juce::parseXML ("<any>" + body + "</any>"), "linux", fetchText);
    }

    std::optional<KVSFirmwareReleaseInfo> readFirmware (const juce::String& body)
    {
        return parseFirmwareFeed (*juce::parseXML ("<any>" + body + "</any>"), qb7Model, fetchText);
    }

    std::map<juce::String, juce::String> pages { { "notes", "Better." },
                                                 { "page", "oops <html>" },
                                                 { "loud", "<HTML>" } };
    // Grows over all the reads of one test, and starts empty in the next, which gets a new
    // fixture.
    juce::StringArray fetched;

    const TextFetcher fetchText = [this] (const juce::String& address)
    {
        fetched.add (address);
        // An address that is not in the table gives an empty page, which is how "unreachable"
        // behaves.
        return pages[address];
    };
};

TEST_F (Feeds, TheEditorFeedIsReadLeniently)
{
    const auto info =
        readEditor (R"(<version major="3.1" minor=" 12" revision="-2" compatibility="yes" eol="on" encrypted="T">
                                       <URL mac="m" macExtension=".dmg" linux="l" linuxExtension=".deb"/>
                                     </version>
                                     <VERSION major="9"/> <EOLNOTES url="notes"/> <FIRMWARE Major="2" minor="x" revision="7"/>)");

    // The first version element counts, so major is 3 and not 9. The space in " 12" is skipped,
    // and -2 wraps round to 0xFFFFFFFE as an unsigned number.
    EXPECT_EQ (info.version, (VersionNumber { 3, 12, 0xFFFFFFFE }));
    // Element names match in any case but attribute names do not: "Major" is passed over and stays
    // 0. The "x" is no number and gives 0 too.
    EXPECT_EQ (info.firmware, (VersionNumber { 0, 0, 7 }));
    // "yes" and "T" count as true, "on" does not.
    EXPECT_TRUE (info.compatibility && info.encrypted && ! info.eol);
    EXPECT_EQ (info.getInstallerFileName(), "l.deb");
    // The end-of-life notes have an address, but without the eol flag they are not fetched.
    EXPECT_TRUE (fetched.isEmpty());
}

TEST_F (Feeds, NotesThatAreMissingOrAWebPageGetAPlaceholder)
{
    // "<html>" anywhere in the page marks it as a web page, in lower case only, so "loud" comes
    // through as it is. A page that was fetched but is empty stays empty and gets no placeholder.
    for (const auto& [address, notes] :
         std::map<juce::String, juce::String> { { "notes", "Better." },
                                                { "", "No release notes available." },
                                                { "page", "No release notes available." },
                                                { "loud", "<HTML>" },
                                                { "unreachable", "" } })
        EXPECT_EQ (readEditor ("<RELEASENOTES url='" + address + "'/>").releaseNotes, notes);

    EXPECT_EQ (readEditor ("<VERSION eol='1'/><EOLNOTES/>").eolNotes, "No notes available.");
    // A missing address goes straight to the placeholder, without a call to the fetcher.
    EXPECT_FALSE (fetched.contains (""));
}

TEST_F (Feeds, TheInstallersNameStaysInItsFolder)
{
    // The query is cut off before the last slash is looked for, otherwise the name would be "d".
    // With no extension given, ".pkg" is added.
    EXPECT_EQ ((KVSAutoUpdateInfo { .url = "https://a.example/b/setup.dmg?to=c/d" }.getInstallerFileName()),
               "setup.dmg.pkg");

    const TempFolder folder;

    // Joined as they stand, these would give names such as "../../.bashrc", "..", or "~/x", which
    // lead out of the folder or into another one.
    for (const auto& [url, extension] : { std::pair ("https://a.example/..", "/../.bashrc"),
                                          { "https://a.example/", ".." },
                                          { "https://a.example/~", "/x" } })
    {
        const auto name = KVSAutoUpdateInfo { .url = url, .extension = extension }.getInstallerFileName();
        EXPECT_EQ ((folder / name).getParentDirectory(), folder.folder) << name;
    }
}

TEST_F (Feeds, ANewerEditorIsOnlyAvailableWhenTheFeedAndTheDeviceAllowIt)
{
    using enum EditorCheckResult;
    // 10 against 9 shows that the parts are compared as numbers, since as text "10" would come
    // before "9".
    constexpr VersionNumber installed { 1, 0, 9 }, newer { 1, 0, 10 }, needed { 2, 1, 0 };

    const auto check = [&] (VersionNumber version, bool compatible, std::optional<VersionNumber> device)
    {
        return compareWithInstalled ({ .version = version, .firmware = needed, .compatibility = compatible }, installed,
                                     device);
    };

    EXPECT_EQ (check (installed, true, needed), none);
    EXPECT_EQ (check ({ 0, 9, 99 }, true, needed), none);
    EXPECT_EQ (check (newer, true, needed), available);
    // With no device to ask, the firmware requirement does not hold the update back.
    EXPECT_EQ (check (newer, true, {}), available);
    // 2.0.99 is below the needed 2.1.0, as the minor number decides before the revision.
    EXPECT_EQ (check (newer, true, VersionNumber { 2, 0, 99 }), needsNewerFirmware);
    EXPECT_EQ (check (newer, false, needed), manualInstall);
}

TEST_F (Feeds, EveryEntryForTheModelAddsToItsRelease)
{
    // Neither entry gives a release: the first has no version, and the second writes its model in
    // hexadecimal.
    EXPECT_FALSE (readFirmware (R"(<PRODUCT modelID="21"/> <PRODUCT modelID="0x15"><VERSION/></PRODUCT>)"));

    // 65557 is 65536 + 21, so its low bits name the same model and the entry counts. Where both
    // entries give a value the later one wins, as with name, version and address; what the later
    // one leaves out or empty, such as encrypted, stays from the first, and the zip assets add up.
    const auto release = readFirmware (R"(
        <PRODUCT modelID="21" name="Old"><VERSION major="2" revision="1" encrypted="1">
            <FIRMWARE url="first"><zipAsset filename="a" name="A" description="d" releaseNotes="a.pdf"/></FIRMWARE>
            <RELEASENOTES url="notes"/> <FACTORYPRESETS url="presets" major="9"/>
        </VERSION></PRODUCT>
        <product modelID="65557" name="QB7"><VERSION major="3" revision="5" compatibility="true" encrypted="">
            <FIRMWARE url="second" isZip="1"><ZIPASSET filename="b"/></FIRMWARE>
        </VERSION></product>
        <PRODUCT modelID="20"><VERSION major="8"><RELEASENOTES url="page"/></VERSION></PRODUCT>)");

    ASSERT_TRUE (release);
    EXPECT_EQ (release->name + " " + release->getVersionText() + " " + release->url, "QB7 3.05 second");
    EXPECT_TRUE (release->isZip && release->compatibility && release->encrypted && release->hasFactoryPresets);
    EXPECT_EQ (release->factoryPresetsMajor, 2u);
    ASSERT_EQ (release->zipAssets.size(), 2);
    EXPECT_EQ (release->zipAssets[0].releaseNotes, "a.pdf");
    EXPECT_EQ (release->releaseNotes, "Better.");
    // The page of model 20 is not fetched, as its entry is for another device.
    EXPECT_EQ (fetched, juce::StringArray ("notes"));
}

TEST_F (Feeds, ABetaIsOfferedItsOwnRelease)
{
    constexpr auto beta = FirmwareVersionInfo::betaBit;
    const KVSFirmwareReleaseInfo release { .major = 3, .revision = 5 };

    // The beta bit sits in the major number and must be left out of the comparison. Beta 3.5 is
    // offered release 3.5 although the numbers are equal, while beta 3.6 is already past it.
    for (const auto& [major, minor, isNewer] :
         std::vector<std::tuple<uint32_t, uint32_t, bool>> { { 3, 5, false },
                                                             { 3 | beta, 5, true },
                                                             { 3 | beta, 6, false },
                                                             { 3, 10, false },
                                                             { 2, 99, true },
                                                             { 3, 4, true } })
        EXPECT_EQ (release.isNewerThan ({ .major = major, .minor = minor, .model = qb7Model }), isNewer)
            << major << "." << minor;
}

} // namespace

TEST (FeedXml, HostileTextIsRefused)
{
    // In turn: elements nested 100000 deep, a character reference that breaks off, a processing
    // instruction inside an element, and an entity that refers to itself.
    for (const auto& text : { juce::String::repeatedString ("<a>", 100000), juce::String ("<a>&#x"),
                              juce::String ("<a><?b?>c</a>"),
                              juce::String ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>") })
        EXPECT_EQ (parseFeedXml (text), nullptr) << text.substring (0, 40);

    // The XML declaration also starts with "<?", but in front of the root it is allowed.
    EXPECT_NE (parseFeedXml ("<?xml version=\"1.0\"?><a><b/></a>"), nullptr);
}

} // namespace qb7::test
