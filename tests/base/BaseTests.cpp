#include "base/Files.h"
#include "base/Http.h"
#include "base/Launcher.h"
#include "base/Json.h"
#include "base/Text.h"
#include "base/Xml.h"
#include "support/FakePrompts.h"
#include "support/TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb7::test
{

TEST (Files, SavingCreatesTheFolderAndReplacesTheContent)
{
    const TempFolder temp;
    const auto file = temp / "new/preset.syx";

    ASSERT_TRUE (saveDataToFile (file, Bytes { 1, 2, 3 }).wasOk());
    ASSERT_TRUE (saveDataToFile (file, Bytes { 4 }).wasOk());
    EXPECT_EQ (loadFile (file), Bytes { 4 });
    EXPECT_TRUE (saveDataToFile (temp / "new", Bytes { 4 }).failed());
    EXPECT_EQ (loadFile (file, 0), std::nullopt);
}

TEST (Files, ATestsTemporaryFolderGoesWholeWithThePipesAndSocketsLeftInIt)
{
    juce::File where;

    {
        const TempFolder temp;
        where = temp.folder;
        ASSERT_TRUE ((temp / "ports").createDirectory());
        ASSERT_EQ (mkfifo ((temp / "ports/pipe").getFullPathName().toRawUTF8(), 0600), 0);

        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        (temp / "ports/QB7").getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        const auto dead = socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (bind (dead, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
        close (dead);
    }

    EXPECT_FALSE (where.exists());
}

TEST (Files, AFolderThatCannotBeMadeIsNamedWithWhatStandsInTheWay)
{
    const TempFolder temp;
    ASSERT_TRUE ((temp / "presets").replaceWithText ("not a folder"));
    const auto file = temp / "presets/snapshots/Lead.syx";

    const auto result = saveDataToFile (file, Bytes { 1 });
    EXPECT_EQ (result.getErrorMessage(), "Unable to save " + file.getFullPathName().quoted() + ".\nThe folder "
                                             + (temp / "presets/snapshots").getFullPathName().quoted()
                                             + " can't be made: " + (temp / "presets").getFullPathName().quoted()
                                             + " is a file, where a folder is needed.");
    EXPECT_TRUE (createFolder (temp / "presets/snapshots").getErrorMessage().contains ("is a file"));
    EXPECT_TRUE (createFolder (temp / "a/b").wasOk() && (temp / "a/b").isDirectory());
}

TEST (Files, AWriteThatRunsOutOfRoomKeepsTheOldFile)
{
    const TempFolder temp;
    ASSERT_TRUE (saveTextToFile (temp / "sound", "old").wasOk());

    rlimit before {};
    getrlimit (RLIMIT_FSIZE, &before);
    const rlimit small { 100, before.rlim_max };
    std::signal (SIGXFSZ, SIG_IGN);
    setrlimit (RLIMIT_FSIZE, &small);
    const auto result = saveDataToFile (temp / "sound", Bytes (1000));
    setrlimit (RLIMIT_FSIZE, &before);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ ((temp / "sound").loadFileAsString(), "old");
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (Files, OnlyOurOwnAbandonedTempFilesAreRemoved)
{
    const TempFolder temp;
    const auto ours = "." + juce::Uuid().toString() + ".tmp";
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);

    const std::pair<juce::String, bool> files[] {
        { ours, true },
        { ".0123456789abcdef0123456789abcdef.tmp", true },
        { "." + juce::Uuid().toString() + ".TMP", false },
        { ".0123456789abcdef0123456789abcdeg.tmp", false },
        { ".notes.tmp", false },
        { "0123456789abcdef0123456789abcdef0.tmp", false },
        { "QB7-Edit.settings", false },
    };

    for (const auto& [name, _] : files)
    {
        ASSERT_TRUE (saveTextToFile (temp / name, "left").wasOk());
        (temp / name).setLastModificationTime (old);
    }

    const auto beingWritten = temp / ("." + juce::Uuid().toString() + ".tmp");
    ASSERT_TRUE (beingWritten.create().wasOk());
    ASSERT_TRUE ((temp / "inner").getChildFile (ours).create().wasOk());
    (temp / "inner").getChildFile (ours).setLastModificationTime (old);

    removeLeftoverTempFiles (temp.folder);

    for (const auto& [name, removed] : files)
        EXPECT_NE ((temp / name).exists(), removed) << name;

    EXPECT_TRUE (beingWritten.exists());
    EXPECT_TRUE ((temp / "inner").getChildFile (ours).exists());
}

TEST (Files, NamesFromOutsideStayInTheirFolder)
{
    const TempFolder temp;

    for (auto* name : { "../up", "..", ".", "/etc/passwd", "a\\b", "~root", " ~/x", "a\nb", "///" })
    {
        EXPECT_EQ ((temp / makeLegalFileName (name)).getParentDirectory(), temp.folder) << name;
        EXPECT_EQ (makeTimestampedName (temp.folder, name, "", false)->getParentDirectory(), temp.folder) << name;
    }

    EXPECT_EQ (makeLegalFileName ("Volume/Pan 1.5"), "VolumePan 1.5");
}

TEST (Files, ATakenNameIsNumbered)
{
    const TempFolder temp;
    (temp / "Lead.syx").create();

    EXPECT_EQ (makeTimestampedName (temp.folder, "Lead", ".syx", false), temp / "Lead(2).syx");
    EXPECT_TRUE (makeTimestampedName (temp.folder, "Lead", ".syx", true)
                     ->getFileName()
                     .matchesWildcard ("Lead_????????_??????.syx", false));
    EXPECT_EQ (makeTimestampedName (temp.folder, "", "", true), std::nullopt);
}

TEST (Files, TheUsersFoldersFollowHome)
{
    const TempHome home;
    EXPECT_TRUE (getSettingsFolder().isAChildOf (home.folder));
    EXPECT_TRUE (getDocumentsFolder().isAChildOf (home.folder));
}

TEST (Prompts, SavingAsksAboutTheNameWithItsSuffix)
{
    const TempFolder temp;
    (temp / "Lead v1.2.syx").create();
    FakePrompts prompts;
    juce::File chosen;

    for (auto* button : { "Cancel", "Replace" })
    {
        EXPECT_EQ (chosen, juce::File());
        prompts.chooseFileToSave ("Export", temp.folder, ".syx", [&] (juce::File file) { chosen = file; });
        ASSERT_TRUE (prompts.pickFile (temp / "Lead v1.2"));
        ASSERT_TRUE (prompts.press (button));
    }

    EXPECT_EQ (chosen, temp / "Lead v1.2.syx");
}

TEST (Launcher, AFileNameReachesTheOpenerAsItIs)
{
    const TempFolder temp;
    const auto opener = temp / "xdg-open", file = temp / "$(false) `x`;.pdf", log = temp / "xdg-open.log";
    ASSERT_TRUE (saveTextToFile (opener, "#!/bin/sh\nprintf %s \"$1\" > \"$0.log\"\n").wasOk());
    opener.setExecutePermission (true);
    file.create();

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", temp.folder.getFullPathName().toRawUTF8(), 1);
    SystemLauncher launcher;
    EXPECT_FALSE (launcher.openAddress ("file:///etc/passwd"));
    EXPECT_TRUE (launcher.openFile (file));
    setenv ("PATH", path.toRawUTF8(), 1);

    EXPECT_TRUE (waitUntil ([&] { return log.loadFileAsString() == file.getFullPathName(); }));
}

TEST (Launcher, ReportsWhatTheOpenerSaid)
{
    const TempFolder temp;
    const auto opener = temp / "xdg-open", file = temp / "Setup.pkg";
    file.create();

    struct Case
    {
        const char* script;
        int patienceMs;
        bool expected;
        juce::File file;
    };

    // One opener fails at once for want of a handler; another waits on the viewer that it started.
    const Case cases[] { { "exit 0", 20000, true, file },
                         { "echo 'no method available' >&2; exit 3", 20000, false, file },
                         { "exec >/dev/null 2>&1; sleep 5", 100, true, file },
                         { "exit 0", 20000, false, temp / "missing.pkg" } };

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", (temp.folder.getFullPathName() + ":/bin:/usr/bin").toRawUTF8(), 1);

    for (const auto& [script, patienceMs, expected, toOpen] : cases)
    {
        ASSERT_TRUE (saveTextToFile (opener, "#!/bin/sh\n" + juce::String (script) + "\n").wasOk());
        opener.setExecutePermission (true);

        SystemLauncher launcher (patienceMs);
        std::optional<bool> opened;
        launcher.openFileAndReport (toOpen, [&] (bool wasOpened) { opened = wasOpened; });
        EXPECT_TRUE (waitUntil ([&] { return opened.has_value(); })) << script;
        EXPECT_EQ (opened, expected) << script;
    }

    setenv ("PATH", path.toRawUTF8(), 1);
}

TEST (Http, PlainHttpOnlyReachesThisComputer)
{
    for (auto* address : { "https://a.example/x", "http://127.0.0.1:8080/x", "http://localhost", "http://[::1]:1?a" })
        EXPECT_TRUE (isTrustedAddress (address)) << address;

    for (auto* address :
         { "http://a.example", "file:///x", "http://localhost.a.example", "http://localhost:1@a.example", "" })
        EXPECT_FALSE (isTrustedAddress (address)) << address;
}

TEST (Text, NumbersAreCheckedAgainstWhatTheFieldAllows)
{
    const struct
    {
        const char* text;
        bool sign, point, valid;
    } cases[] { { "", true, true, false },
                { "007", false, false, true },
                { "1.5", true, false, false },
                { "+5", false, true, false },
                { "-.5", true, true, true },
                { "1.2.3", true, true, false },
                { "1-2", true, false, false },
                { "12.", false, true, true },
                { ".5", false, true, true },
                // A sign or a point with no digit would be read as 0, a value nobody typed.
                { "-", true, false, false },
                { "+", true, true, false },
                { ".", false, true, false },
                { "-.", true, true, false } };

    for (const auto& c : cases)
        EXPECT_EQ (isValidNumberText (c.text, c.sign, c.point), c.valid) << c.text;
}

TEST (Text, ATypedNumberNeedsADigitAndMayHaveUnits)
{
    const struct
    {
        const char* text;
        std::optional<double> number;
    } cases[] { { " 3.5 dB", 3.5 }, { "-.5", -0.5 }, { "+2", 2.0 }, { "12.", 12.0 }, { "50%", 50.0 },
                { "-", {} },        { "+", {} },     { ".", {} },   { "-.", {} },    { "", {} },
                { "dB", {} },       { "1.2.3", {} }, { "1-2", {} }, { "1e5", {} },   { "--5", {} } };

    for (const auto& c : cases)
        EXPECT_EQ (readTypedNumber (c.text), c.number) << c.text;
}

TEST (Text, NumbersFromOutsideCantOverflow)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const auto hugeExponent = "1E" + juce::String::repeatedString ("5", 40);
    const auto manyDigits = juce::String::repeatedString ("9", 5000);

    // JUCE's reader gathers the exponent in an int, and its integers wrap into a negated minimum.
    EXPECT_EQ (readNumber (hugeExponent), infinity);
    EXPECT_EQ (readNumber ("-" + hugeExponent + ",1"), -infinity);
    EXPECT_EQ (readNumber ("1E-" + juce::String::repeatedString ("5", 40)), 0.0);
    EXPECT_EQ (readNumber (manyDigits), infinity);
    EXPECT_EQ (readNumber ("0." + juce::String::repeatedString ("0", 5000) + "1e5"), 0.0);
    EXPECT_EQ (readNumber ("0.001e400"), infinity);
    EXPECT_EQ (readNumber (" 2.5e2px"), 250.0);
    EXPECT_EQ (readNumber ("1e"), 1.0);
    EXPECT_EQ (readNumber ("-.5"), -0.5);
    EXPECT_EQ (readNumber ("abc"), 0.0);
    EXPECT_EQ (readNumber ("."), 0.0);

    EXPECT_EQ (readInteger ("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ (readInteger ("-6442450944"), std::numeric_limits<int>::min());
    EXPECT_EQ (readInteger (manyDigits), std::numeric_limits<int>::max());
    EXPECT_EQ (readInteger (" 42.9x"), 42);
    EXPECT_EQ (readInteger ("x"), 0);

    const auto list = parseNumberList ("55E" + juce::String::repeatedString ("5", 30) + ",1,2,3");
    EXPECT_EQ (list.getX(), (float) infinity);
    EXPECT_EQ (list.getY(), 1.0f);
}

TEST (Xml, TextThatWouldHangOrOverflowTheParserIsRefusedWithAReason)
{
    // The parser never returns from the first; the others recurse until the stack runs out.
    const juce::String settings { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <?x?> text\n"
                                  "  <VALUE name=\"PROMPT_EDITED\" val=\"1\"/>\n</PROPERTIES>\n" };

    for (const auto& text : { settings, juce::String ("<a><b/><?x?>c</a>"), juce::String ("<a><!-- --><?x?></a>"),
                              juce::String ("<P><V\"<??>"), juce::String ("<P><V a=\"<?x?>\"/>text</P>"),
                              juce::String::repeatedString ("<a x=\"/>\">", 1000),
                              juce::String ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>") })
    {
        const auto parsed = parseXmlDocument (text);
        EXPECT_EQ (parsed.root, nullptr) << text.substring (0, 40);
        EXPECT_TRUE (parsed.error.startsWith ("The document can't be read safely")) << parsed.error;
    }

    EXPECT_EQ (parseXml ("<a>&#x"), nullptr);
    EXPECT_TRUE (parseXmlDocument ("<a><b").error.isNotEmpty());

    // What real documents hold is read: a declaration, comments, character data and quoted brackets.
    const auto root = parseXmlIfTagMatches ("<?xml version=\"1.0\"?><!-- <?x?> --><S a=\"<b>\" n=\"-2147483648\" "
                                            "f=\"1E99999999999\"><![CDATA[<?x?>]]><c/></S>",
                                            "S");
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("a"), "<b>");
    EXPECT_EQ (readIntAttribute (*root, "n"), std::numeric_limits<int>::min());
    EXPECT_EQ (readNumberAttribute (*root, "f"), std::numeric_limits<double>::infinity());
    EXPECT_EQ (readIntAttribute (*root, "missing", 7), 7);
    EXPECT_EQ (parseXmlIfTagMatches ("<T/>", "S"), nullptr);
}

TEST (Json, NumbersThatWouldOverflowTheParserAreRefused)
{
    for (const auto* text : { "[1E5555555555]", "[-2.5e+55555]", "[12345678901234567890]",
                              "[[[[[[[[[[[[[[[[[[[[[["
                              "[[[[[[[[[[[]]]]]]]]]]]]]]]]"
                              "]]]]]]]]]]]]]]]]" })
        EXPECT_TRUE (parseJson (text).isVoid()) << text;

    EXPECT_EQ ((double) parseJson ("[1.5e3]")[0], 1500.0);
    EXPECT_EQ (parseJson (R"({"a":"1E5555555555"})")["a"].toString(), "1E5555555555");

    // The parser takes whatever follows a minus for a digit, so a quote there would hide the digits after it.
    for (const auto* text : { R"({"totalResults":-"99999999999999999999"})", "[-'99999999999999999999']",
                              "[-e999999999999999999]", "[- \"1\"]", "[-" })
        EXPECT_TRUE (parseJson (text).isVoid()) << text;

    // The parser steps over a malformed character by the length that its first byte declares: here over a letter,
    // the NUL that ends the text and the first of the digits behind it, which are then read as a number.
    for (const auto nines : { 19, 20 })
    {
        const auto text = "[\xF9r" + std::string (1, '\0') + std::string ((size_t) nines, '9');
        EXPECT_TRUE (parseJson (juce::String::fromUTF8 (text.data(), (int) text.size() + 1)).isVoid()) << nines;
    }

    EXPECT_EQ ((int) parseJson (R"({"a":-12})")["a"], -12);
    EXPECT_EQ ((int) parseJson ("[- 7, -2e1, 1e-1]")[1], -20);
}

TEST (Text, ListsAndNames)
{
    juce::StringArray scenes;
    addNumberedItems (10, "Scene ", "", scenes);
    EXPECT_EQ (scenes[0] + scenes[9], "Scene 01Scene 10");

    EXPECT_LT (compareStringsNatural ("Block2", "block10"), 0);
    EXPECT_EQ (lookupNameForId (kDeviceModelNames, 0x0A), "TK2 Rev B");
    EXPECT_EQ (lookupNameForId (kDeviceModelNames, 0x09), "");
    EXPECT_EQ (textFromLatin1 (Bytes { 0x41, 0xE9, 0, 0x42 }), juce::String::fromUTF8 ("A\xc3\xa9"));
    EXPECT_EQ (replaceNonAsciiWithSpaces (Bytes { 0x41, 0xE9 }), (Bytes { 0x41, 0x20 }));
    EXPECT_EQ (parseNumberList ("  1.5, 2;3"), juce::Rectangle<float> (1.5f, 0.0f, 2.0f, 3.0f));
}

TEST (Text, MalformedUtf8NeverReachesAString)
{
    EXPECT_EQ (decodeText (Bytes { 'a', 0xc3, 0xa9 }), juce::String (u8"a\u00e9"));
    EXPECT_EQ (decodeText (Bytes { 0xff, 0xfe, 'a', 0, 0xe9, 0 }), juce::String (u8"a\u00e9"));

    // JUCE takes the first two for valid.
    for (const auto& bytes :
         { Bytes { 0xce, 0xce, 0xce, 'P' }, Bytes { 0xf2, 0xf2, 0xf2, 0xf2 }, Bytes { 'a', 0xe2, 0x82 } })
        EXPECT_EQ (decodeText (bytes), textFromLatin1 (bytes));
}

TEST (Text, EmptyAndMarkOnlyTextsReadAsNothing)
{
    // Each copy is exactly as long as the text, so that a read past its end shows under the address sanitizer.
    const std::vector<std::pair<Bytes, juce::String>> cases {
        { {}, "" },
        { { 0xef, 0xbb, 0xbf }, "" },
        { { 0xef, 0xbb, 0xbf, 'a' }, "a" },
        { { 0xfe, 0xff }, "" },
        { { 0xff, 0xfe }, "" },
        { { 0xff, 0xfe, 'a' }, "" },
        { { 0xef, 0xbb }, textFromLatin1 (Bytes { 0xef, 0xbb }) },
        { { 0xe9 }, textFromLatin1 (Bytes { 0xe9 }) },
    };

    for (const auto& [bytes, expected] : cases)
    {
        const auto copy = std::make_unique<uint8_t[]> (bytes.size());
        std::ranges::copy (bytes, copy.get());
        EXPECT_EQ (decodeText ({ copy.get(), bytes.size() }), expected) << bytes.size() << " bytes";
    }
}

} // namespace qb7::test
