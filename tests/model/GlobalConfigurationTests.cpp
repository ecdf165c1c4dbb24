/*
 * Tests what is kept on disk between runs: the settings, the colour assignments and the language
 * texts. Most tests write a file by hand, often a damaged one, load it into a fresh object and
 * compare the result with the defaults. The Settings fixture also lends its file paths to further
 * configurations, which share nothing with it but the disk. Messages to the user are caught by
 * FakePrompts, so a test can check both that a problem was reported and that a good file was read
 * without a word.
 */
#include "base/Files.h"
#include "base/Text.h"
#include "model/ColorAssignmentFile.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "support/FakePrompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qb7
{
namespace
{

void writeProperties (const juce::File& file, const std::map<juce::String, juce::String>& values)
{
    juce::PropertySet properties;

    for (const auto& [key, value] : values)
        properties.setValue (key, value);

    // An ASSERT leaves only this helper, not the test that called it, so after a failed write the
    // test runs on with the failure recorded.
    ASSERT_TRUE (saveTextToFile (file, properties.createXml ("PROPERTIES")->toString()));
}

// The check byte is the XOR of the bytes before it, cut to seven bits. For 1, 0, 0, 0, 0, 0 it is
// 1.
Bytes withCheckByte (Bytes data)
{
    uint8_t check = 0;

    for (const auto byte : data)
        check ^= byte;

    data.push_back (check & 0x7f);
    return data;
}

// The file holds two fixed bytes, the number of groups, and then the blocks, each after its size.
// That size includes the block's own check byte, and a further check byte covers the whole file.
// The number of groups is passed separately so that a test can claim more than there are.
Bytes makeColourFile (uint32_t claimedGroups, const std::vector<Bytes>& blocks)
{
    Bytes file { 1, 0 };
    appendU32 (file, claimedGroups);

    for (const auto& block : blocks)
    {
        appendU32 (file, (uint32_t) block.size());
        append (file, block);
    }

    return withCheckByte (file);
}

/** Category 11, with one name under colour 7. */
Bytes makeColourBlock (const Bytes& name, uint32_t claimedCount = 1)
{
    Bytes block;

    // claimedCount stands both for the colours in the category and for the names under the colour,
    // so one argument falsifies both.
    for (const auto number : { 11u, claimedCount, 7u, claimedCount, (uint32_t) name.size() })
        appendU32 (block, number);

    append (block, name);
    return withCheckByte (block);
}

const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");

// getNumBytesAsUTF8 leaves out the terminating null, so the bytes end with the text.
Bytes toBytes (const juce::String& text) { return { text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8() }; }

struct Settings : testing::Test
{
    test::FakePrompts prompts;
    QB7GlobalConfiguration settings;
};

} // namespace

TEST_F (Settings, AMissingEmptyOrDamagedFileGivesTheDefaults)
{
    // The missing file has to come first, since each pass ends with a save that leaves a settings
    // file behind. The others are an empty file, a lone UTF-8 mark, a lone UTF-16 mark, XML that
    // breaks off, and sound XML with the wrong root element.
    const std::vector<std::optional<Bytes>> contents {
        std::nullopt,
        Bytes {},
        Bytes { 0xef, 0xbb, 0xbf },
        Bytes { 0xff, 0xfe },
        toBytes ("<PROPERTIES><VALUE name=\"SHOW_TO"),
        toBytes ("<OTHER/>"),
    };

    for (const auto& content : contents)
    {
        test::FakePrompts startUp;

        if (content)
        {
            ASSERT_TRUE (saveDataToFile (settings.getSettingsFile(), *content));
            ASSERT_TRUE (saveDataToFile (settings.getColourAssignmentFile(), *content));
        }

        QB7GlobalConfiguration loaded;
        loaded.load (startUp);
        EXPECT_EQ (loaded.mouseScrolling, MouseScrolling::disabled);
        EXPECT_EQ (loaded.midiIn, "QB7");
        // The default comes from a float, and 0.3f widened to double is not equal to the double
        // 0.3.
        EXPECT_EQ (loaded.browserSplitterCab, (double) 0.3f);
        EXPECT_TRUE (loaded.showTooltips && ! loaded.presetsPrompt && loaded.colorAssignments.groups.empty());
        EXPECT_TRUE (loaded.templatesDir.endsWith ("Korvane Audio/QB7-Edit/presets/templates/"));
        EXPECT_TRUE (juce::File (loaded.templatesDir).isDirectory());

        // What could not be read is kept for the user, under a name that says so, and a save doesn't touch it.
        const auto kept = settings.getSettingsFile().getSiblingFile ("QB7-Edit.settings.unreadable");
        // A missing file is a normal first start and is not reported; a file that exists but is
        // empty is.
        EXPECT_EQ (startUp.wasShown ("The settings file could not be read"), content.has_value());
        EXPECT_EQ (startUp.wasShown (kept.getFullPathName()), content.has_value());
        // Both sides are optional, so for the missing file this checks that no kept copy was made.
        EXPECT_EQ (loadFile (kept), content);
        ASSERT_TRUE (loaded.save());
        EXPECT_EQ (loadFile (kept), content);
        // Removed so that the next pass can't mistake this copy for its own.
        kept.deleteFile();
    }
}

TEST_F (Settings, AFileThatWouldHangTheParserOrALoopOfLinksIsKeptAndReported)
{
    const auto file = settings.getSettingsFile();
    const auto kept = file.getSiblingFile ("QB7-Edit.settings.unreadable");

    // JUCE's parser never returns from a processing instruction inside an element that text follows.
    ASSERT_TRUE (saveTextToFile (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <?x?> text\n"
                                       "  <VALUE name=\"PROMPT_EDITED\" val=\"0\"/>\n</PROPERTIES>\n"));
    QB7GlobalConfiguration loaded;
    loaded.load (prompts);
    // The file says 0, but a file that is refused must not be applied in part, so the default
    // stays.
    EXPECT_TRUE (loaded.promptEdited);
    EXPECT_TRUE (prompts.wasShown ("The settings file could not be read"));
    EXPECT_TRUE (prompts.wasShown (kept.getFullPathName()));
    EXPECT_TRUE (loadTextFile (kept)->contains ("<?x?>"));
    ASSERT_TRUE (kept.deleteFile());

    // A link to itself is no missing file, which the first save would replace without a word.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_EQ (symlink (file.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    test::FakePrompts again;
    loaded.load (again);
    EXPECT_TRUE (again.wasShown ("The settings file could not be read"));
    EXPECT_TRUE (again.wasShown (kept.getFullPathName()));
    // The link itself is what was put aside, not a copy of its contents, which can't be read. The
    // save then makes an ordinary file in its old place.
    EXPECT_TRUE (kept.isSymbolicLink());
    ASSERT_TRUE (loaded.save());
    EXPECT_TRUE (file.existsAsFile() && kept.isSymbolicLink());
}

TEST_F (Settings, SettingsWrittenInAnotherEncodingAreRead)
{
    const auto start = toBytes ("<PROPERTIES><VALUE name=\"MRU_DIRECTORY\" val=\"/music/Caf");
    const auto end = toBytes ("\"/></PROPERTIES>");
    const auto path = "/music/" + cafe;
    // The converted text lives in the string's own buffer, so the string must outlive the pointer.
    const auto text = "<PROPERTIES><VALUE name=\"MRU_DIRECTORY\" val=\"" + path + "\"/></PROPERTIES>";
    const auto utf16 = text.toUTF16();

    // The same path in three forms: 0xe9 alone as 8-bit text without a mark, 0xc3 0xa9 after the
    // UTF-8 mark, and UTF-16 after the mark 0xfe 0xff.
    Bytes latin1 = start, marked { 0xef, 0xbb, 0xbf }, bigEndian { 0xfe, 0xff };
    latin1.push_back (0xe9);
    append (latin1, end);
    append (marked, start);
    append (marked, Bytes { 0xc3, 0xa9 });
    append (marked, end);

    // Writes the high byte of each unit first, as the mark announces, whatever the byte order of
    // the machine.
    for (auto unit = utf16.getAddress(); *unit != 0; ++unit)
        bigEndian.insert (bigEndian.end(), { (uint8_t) (*unit >> 8), (uint8_t) *unit });

    for (const auto& content : { latin1, bigEndian, marked })
    {
        test::FakePrompts startUp;
        ASSERT_TRUE (saveDataToFile (settings.getSettingsFile(), content));
        QB7GlobalConfiguration loaded;
        loaded.load (startUp);
        EXPECT_EQ (loaded.mruDirectory, path);
        // No message may appear: text in another encoding is not damage.
        EXPECT_TRUE (startUp.asked.empty());
    }
}

TEST_F (Settings, ValuesOutOfRangeAreReplaced)
{
    writeProperties (settings.getSettingsFile(),
                     { { "MOUSE_SCROLLING", "4" }, { "KNOB_TRACKING", "x" }, { "IR_OUTPUT_FORMAT", "5" },
                       { "WAV_IMPORT_FORMAT", "0" }, { "IR_PROCESSING_MODE", "9" }, { "GLOBAL_REFRESH_RATE", "7" },
                       { "LANGUAGE", "2" }, { "MIDI_IN", "  " }, { "MIDI_OUT", " Port " } });
    settings.load (prompts);

    // A bad value gives that setting's own default, not the nearest allowed one: the output format
    // 5 becomes 2 and the import format 0 becomes 3.
    EXPECT_EQ (std::vector ({ settings.mouseScrolling, settings.knobTracking, settings.irOutputFormat,
                              settings.wavImportFormat, settings.irProcessingMode, settings.language }),
               std::vector ({ 1, 1, 2, 3, 1, 1 }));
    // A name of blanks counts as none and gives the default; otherwise the blanks around it are
    // removed.
    EXPECT_EQ (settings.midiIn + "," + settings.midiOut, "QB7,Port");

    int poll = 0;

    // Walks the PollInterval values from 0 to 7, so the list must follow the order of that enum.
    for (const auto expected : { 400u, 500u, 300u, 99u, 99u, 1800u, 300u, 1500u })
        EXPECT_EQ (settings.pollIntervals.get ((PollInterval) poll++), expected);
}

TEST_F (Settings, HeldPollsAreNeverDue)
{
    settings.applyRefreshRate();
    // A poll is due only once more than its interval has passed: not at 400, but at 401.
    EXPECT_FALSE (settings.pollIntervals.isDue (PollInterval::presetStatus, 400));
    EXPECT_TRUE (settings.pollIntervals.isDue (PollInterval::presetStatus, 401));

    settings.pollIntervals.hold();
    EXPECT_FALSE (settings.pollIntervals.isDue (PollInterval::presetStatus, 100000));

    // Lowering a count of 0 has no effect. Were it to reach -1, the raise would end at 0 and
    // polling would go on during a pause.
    settings.lowerPollPause();
    settings.raisePollPause();
    EXPECT_EQ (settings.pollPauseCount, 1);
}

TEST_F (Settings, SettingsAndColoursSurviveARestart)
{
    settings.load (prompts);
    settings.showTooltips = false;
    settings.knobTracking = KnobTracking::circular;
    settings.browserSplitterPreset = 0.625;
    settings.presetMru = "3,17";
    settings.mruDirectory = "/music/" + cafe;
    settings.getUserSettings().setValue ("AUTO_UPDATE_SKIP_CHECK", true);
    settings.colorAssignments.assign (ColorAssignmentTable::presetCategory, cafe, 0xffaa0000);
    settings.colorAssignments.assign (ColorAssignmentTable::cabinetCategory, "4x12", 5);
    ASSERT_TRUE (settings.save());

    // A write that the last run was killed in the middle of.
    const auto leftover = settings.getSettingsFile().getSiblingFile ("." + juce::Uuid().toString() + ".tmp");
    ASSERT_TRUE (saveTextToFile (leftover, "<PROPERTIES>"));
    leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1));

    // A separate object, so what it holds after the load can only have come from the disk.
    QB7GlobalConfiguration restarted;
    restarted.load (prompts);
    EXPECT_FALSE (leftover.exists());
    EXPECT_FALSE (restarted.showTooltips);
    EXPECT_EQ (restarted.knobTracking, KnobTracking::circular);
    EXPECT_EQ (restarted.browserSplitterPreset, 0.625);
    EXPECT_EQ (restarted.presetMru, "3,17");
    EXPECT_EQ (restarted.mruDirectory, settings.mruDirectory);
    EXPECT_EQ (restarted.editorVersion, 65545);
    // A key set directly in the user settings, without a member of its own, is saved along with
    // the rest.
    EXPECT_TRUE (restarted.getUserSettings().getBoolValue ("AUTO_UPDATE_SKIP_CHECK"));
    EXPECT_EQ (restarted.colorAssignments.findIdForName (ColorAssignmentTable::presetCategory, cafe), 0xffaa0000);
    EXPECT_EQ (restarted.colorAssignments.findIdForName (ColorAssignmentTable::cabinetCategory, "4x12"), 5u);
}

TEST_F (Settings, FoldersThatCannotBeMadeAreReported)
{
    const test::TempFolder folder;
    ASSERT_TRUE (saveTextToFile (folder / "file", "in the way"));

    writeProperties (settings.getSettingsFile(), { { "TEMPLATES_DIR", (folder / "file").getFullPathName() } });
    settings.load (prompts);
    EXPECT_TRUE (prompts.wasShown ("Unable to create Templates directory: "));
    EXPECT_TRUE (
        prompts.wasShown ((folder / "file").getFullPathName().quoted() + " is a file, where a folder is needed"));

    // Here the file is given as the settings folder itself. The save has to report the failure and
    // leave the file's content alone.
    EXPECT_TRUE (QB7GlobalConfiguration (folder / "file").save().failed());
    EXPECT_EQ ((folder / "file").loadFileAsString(), "in the way");
}

TEST (ColorAssignmentFile, NamesAreWrittenAsUtf8AndReadInEitherEncoding)
{
    const auto utf8 = makeColourFile (1, { makeColourBlock ({ 'C', 'a', 'f', 0xc3, 0xa9 }) });
    const auto latin1 = makeColourFile (1, { makeColourBlock ({ 'C', 'a', 'f', 0xe9 }) });

    EXPECT_EQ (decodeColorAssignments (utf8).findIdForName (11, cafe), 7u);

    // Bytes that only look like UTF-8 are read as 8-bit text too.
    const Bytes lookalike { 0xce, 0xce, 0xce, 'P' };
    EXPECT_EQ (decodeColorAssignments (makeColourFile (1, { makeColourBlock (lookalike) }))
                   .findIdForName (11, textFromLatin1 (lookalike)),
               7u);
    // Writing does not keep the encoding that was read: the 8-bit file comes out byte for byte as
    // the UTF-8 one.
    EXPECT_EQ (encodeColorAssignments (decodeColorAssignments (latin1)), utf8);
    // An empty table still has its two leading bytes, a group count of 0 in four bytes and the
    // check byte 1.
    EXPECT_EQ (encodeColorAssignments ({}), (Bytes { 1, 0, 0, 0, 0, 0, 1 }));
}

TEST (ColorAssignmentFile, DamageEndsTheReading)
{
    const auto good = makeColourBlock ({ 'A' });
    auto bad = good;
    bad.back() ^= 1;

    const auto table = decodeColorAssignments (makeColourFile (3, { good, bad, good }));
    // The damaged block leaves a group without entries and ends the reading, so the sound block
    // after it is not reached.
    ASSERT_EQ (table.groups.size(), 2u);
    EXPECT_EQ (table.findIdForName (11, "A"), 7u);
    EXPECT_TRUE (table.groups[1].entries.empty());

    auto file = makeColourFile (1, { good });
    // With a wrong check byte for the whole file nothing is taken, although the block inside is
    // sound.
    file.back() ^= 1;
    EXPECT_TRUE (decodeColorAssignments (file).groups.empty());
}

TEST (ColorAssignmentFile, HugeCountsStopAtTheEndOfTheData)
{
    // The file claims INT_MAX groups, colours and names but holds one name. The claimed counts may
    // serve only as upper limits, so the reading ends with the data and "A" is still found.
    const auto table = decodeColorAssignments (makeColourFile (INT_MAX, { makeColourBlock ({ 'A' }, INT_MAX) }));
    EXPECT_EQ (table.groups.size(), 2u);
    EXPECT_EQ (table.findIdForName (11, "A"), 7u);
}

TEST (LanguageStrings, ALanguageFileReplacesOnlyItsOwnKeys)
{
    const test::TempFolder folder;
    writeProperties (folder / "english.kvlang", { { "PROMPT_YES", "Aye" }, { "PROMPT_OK", "" } });
    ASSERT_TRUE (saveTextToFile (folder / "default.kvlang", "<PROPERT"));

    LanguageStrings texts { folder.folder };
    EXPECT_EQ (texts.getText (TextId::promptYes), "Aye");
    // An empty text in the file is a replacement too; only a key that is absent falls back to the
    // built-in text.
    EXPECT_EQ (texts.getText (TextId::promptOk), "");
    EXPECT_EQ (texts.getText (TextId::promptNo), "No");

    texts.setLanguage (2);
    // Changing the language drops the texts of the previous file, so "Aye" does not linger, and
    // the broken default.kvlang gives the built-in text.
    EXPECT_EQ (texts.getText (TextId::promptYes), "Yes");

    // The ids 0 to 118 must have a text, and 119 must have none. A new text moves both limits.
    for (int id = 0; id <= 119; ++id)
        EXPECT_EQ (texts.getText ((TextId) id).isEmpty(), id == 119) << id;
}

TEST (LanguageStrings, ALanguageFileThatCantBeReadSaysSoAndLeavesTheDefaults)
{
    const test::TempFolder folder;
    // A folder without language files is normal and is not reported as a problem.
    EXPECT_EQ (LanguageStrings { folder.folder }.getReadProblem(), "");

    ASSERT_TRUE (saveTextToFile (folder / "english.kvlang", "<PROPERTIES><?x?> text<VALUE name=\"PROMPT_YES\" "
                                                            "val=\"Aye\"/></PROPERTIES>"));
    const LanguageStrings texts { folder.folder };
    // The key stands after the part that can't be parsed, and nothing of such a file is used.
    EXPECT_EQ (texts.getText (TextId::promptYes), "Yes");
    EXPECT_TRUE (texts.getReadProblem().contains ((folder / "english.kvlang").getFullPathName()));
    EXPECT_TRUE ((folder / "english.kvlang").existsAsFile());
}

} // namespace qb7
