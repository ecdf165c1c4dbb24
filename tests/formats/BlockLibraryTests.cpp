/*
 * Exercises the block library against real files in a temporary folder. The fixture roots a
 * library there, and makeAmp supplies entries with well-formed dumps. Data goes out through save,
 * which adds an entry and writes its file, and comes back through scan, which has the library read
 * its folder again. Tests compare the two sides, or put damaged, foreign or unreadable files in
 * the folder between them. Loading a single file goes through loadBlockFile instead, which reports
 * an error and a message for what it refuses.
 */
#include "base/Files.h"
#include "device/protocol/DumpMessages.h"
#include "device/protocol/EffectIds.h"
#include "formats/BlockLibraryManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb7
{
namespace
{
constexpr auto model = ModelByte::qb7;

// The header's 4 has to agree with the number of values in the chunk, so that the dump counts as
// whole. A different value gives a different dump for the same effect, which is how tests tell old
// content from new.
Bytes makeBlockDump (uint16_t effectId, uint16_t value)
{
    auto dump = buildBlockDumpHeader ({ effectId, 4 }, model);
    append (dump, buildBlockDumpChunks (BlockDumpChunk (4, value), model));
    append (dump, buildBlockDumpFooter (model));
    return dump;
}

BlockLibraryEntry makeAmp (const juce::String& name, uint16_t value = 1)
{
    // The time stamp is switched off so that the file name follows from the name alone: "Crunch"
    // becomes "Crunch.blk". The device is left unset, so a test that writes the entry without the
    // library's help may have to fill it in.
    BlockLibraryEntry entry;
    entry.name = name;
    entry.timeStampFileName = false;
    entry.effectType = BlockType::amp;
    entry.effectId = EffectId::amp1;
    entry.addChannelData (makeBlockDump (EffectId::amp1, value), true);
    return entry;
}

struct BlockLibrary : testing::Test
{
    // The firmware given here, 2.5, is what the firmware checks below measure a file against.
    BlockLibrary() { library.setDeviceKey ({ model, 2, 5 }); }

    // One call of scanNextFile does one step of the work and returns false when none is left, so
    // the loop body stays empty.
    void scan()
    {
        library.beginScan();

        while (library.scanNextFile())
        {
        }
    }

    // The entry is looked up again after saving, because the file it was written to is known only
    // then. The argument itself stays as it was. A serial that can't be found makes value() throw,
    // which fails the test.
    BlockLibraryEntry save (const BlockLibraryEntry& entry)
    {
        const auto serial = library.addEntry (entry);
        EXPECT_TRUE (library.saveEntry().wasOk());
        return library.findEntryBySerial (serial).value();
    }

    // The search goes down into subfolders, so it doesn't matter where under the root an entry was
    // put.
    int countFiles() const { return root.findChildFiles (juce::File::findFiles, true, "*.blk").size(); }

    // The order of these three members matters: root is built from temp and library from root.
    // They are destroyed in reverse, so the library goes before the folder it works in.
    test::TempFolder temp;
    const juce::File root = temp / "library/blocks";
    BlockLibraryManager library { root };
};
} // namespace

TEST_F (BlockLibrary, AnEntrySurvivesItsFile)
{
    auto entry = makeAmp (juce::String::fromUTF8 ("Cr\xc3\xa8me"));
    entry.presetName = "Lead";
    entry.singleChannel = entry.factory = entry.timeStampFileName = true;
    entry.channel = 2;
    entry.furtherTypes = { BlockType::cab };
    entry.addChannelData (makeBlockDump (EffectId::cab1, 0xFFFF), true);
    entry.addAuxData (EffectId::amp1, 12, makeBlockDump (EffectId::modifier1, 7));

    const auto saved = save (entry);
    // The accented letter is two bytes in UTF-8 but one character in the name, so a single ?
    // matches it. The time stamp begins with eight characters starting with 20, then an
    // underscore.
    EXPECT_TRUE (saved.file.getFileName().matchesWildcard ("Cr?me_20??????_*.blk", false));
    scan();

    const auto fields = [] (const BlockLibraryEntry& e)
    {
        // std::tie holds references, so the tuples must be compared within the expression that
        // makes them: the entry returned by value() is gone at its end. The serial is left out of
        // the comparison.
        return std::tie (e.name, e.presetName, e.singleChannel, e.channel, e.factory, e.holdsAllChannels, e.effectType,
                         e.effectId, e.furtherTypes, e.channelData, e.auxData, e.identity, e.deviceId, e.firmwareMajor,
                         e.firmwareMinor, e.file, e.changed);
    };

    EXPECT_TRUE (fields (library.findEntryBySerial (1).value()) == fields (saved));
    EXPECT_FALSE (library.wereErrorsLogged());
}

TEST_F (BlockLibrary, NoNameLeavesTheFolderOrReplacesAnotherEntry)
{
    // These names hold path separators, parent folders, a home folder sign, nothing at all, or
    // wildcard characters. Each is tried as a name and then also as part of a subfolder that
    // climbs upwards.
    for (const auto* name : { "Volume/Pan", "../../out", "~", "..", "", "a?", "a*" })
    {
        auto entry = makeAmp (name);
        EXPECT_TRUE (save (entry).file.isAChildOf (root)) << name;
        entry.subFolder = "/../" + entry.name;
        EXPECT_TRUE (save (entry).file.isAChildOf (root)) << name;
    }

    scan();
    // Seven names saved twice make 14 entries. A smaller number would mean that one save had
    // replaced the file of another, for example because two names were reduced to the same file
    // name.
    EXPECT_EQ (library.getNumEntries(), 14);
    // The name is compared as the user wrote it, slash included, although no file name can hold
    // it. Names are taken per block type, so a cab may still use it.
    EXPECT_FALSE (library.isNameAvailable (BlockType::amp, "Volume/Pan"));
    EXPECT_TRUE (library.isNameAvailable (BlockType::cab, "Volume/Pan"));
}

TEST_F (BlockLibrary, OverwritingRenamingAndDeletingKeepOneFileForEachEntry)
{
    auto entry = save (makeAmp ("Amp 10"));
    save (makeAmp ("amp 9"));
    // Sorting ignores case and reads digits as numbers, so 9 comes before 10. Comparing characters
    // would put "Amp 10" first, as 'A' is below 'a' and '1' below '9'.
    EXPECT_EQ (library.getSortedEntriesForType (BlockType::amp).front().name, "amp 9");

    // Only the data is taken from the other amp, whose name is empty; the entry keeps its own name
    // and identity. The count stays at 2 because the save goes to the file the entry already has.
    entry.copyDataFrom (makeAmp ({}, 2));
    ASSERT_TRUE (library.updateEntry (entry) && library.saveEntry().wasOk());
    EXPECT_EQ (countFiles(), 2);

    entry.name = "Crunch";
    ASSERT_TRUE (library.updateEntry (entry) && library.saveEntry().wasOk());
    // This entry is the test's own copy, so its file is still the path from before the renaming.
    EXPECT_FALSE (entry.file.exists());
    scan();

    const auto renamed = library.findEntryByIdentity (entry.identity).value();
    EXPECT_EQ (renamed.file.getFileName(), "Crunch.blk");
    EXPECT_EQ (renamed.channelData, entry.channelData);

    // Channel -1 stands for the whole block. Deleting the entry must also make the block forget
    // it, or the block would refer to an entry that no longer exists.
    library.setLoadedEntry (EffectId::amp1, -1, renamed.serial);
    EXPECT_TRUE (library.deleteEntryFile (entry.identity, true).wasOk());
    EXPECT_EQ (countFiles(), 1);
    EXPECT_FALSE (library.findLoadedEntry (EffectId::amp1, 0));
}

TEST_F (BlockLibrary, AnEntryThatCouldNotBeWrittenIsKeptForTheNextSave)
{
    // This creates a plain file where the library's folder should be, so nothing can be written
    // below it.
    ASSERT_TRUE (root.create().wasOk());
    library.addEntry (makeAmp ("Precious"));
    EXPECT_TRUE (library.saveEntry().failed());

    // A scan in between must not drop the entry that is still waiting to be written. Once the
    // obstacle is gone, the next save writes it without it being added again.
    scan();
    ASSERT_TRUE (root.deleteFile());
    EXPECT_TRUE (library.saveEntry().wasOk());
    EXPECT_EQ (countFiles(), 1);
}

/** Keeps anything from being added to, removed from or renamed in a folder, even for the superuser. */
class LockedFolder
{
public:
    // The lock is set in the body, not in an initialiser, because setLocked reads folder, which is
    // declared after locked and so is initialised later.
    explicit LockedFolder (const juce::File& folderToLock) : folder (folderToLock) { locked = setLocked (true); }
    // A folder left immutable could not be emptied or removed afterwards. Nothing is undone if the
    // lock was not set here.
    ~LockedFolder()
    {
        if (locked)
            setLocked (false);
    }

    // Stays false where the file system has no such flag or the process lacks the right to set it;
    // the test then has to be skipped.
    bool locked = false;

private:
    bool setLocked (bool lock) const
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The flags are read first so that the others are written back as they were, with the
        // immutable bit alone changed. The chain stops at the first failure, so nothing is written
        // after a failed open or read.
        const auto done =
            fd >= 0 && ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0
            && ioctl (fd, FS_IOC_SETFLAGS, &(flags = lock ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;

        if (fd >= 0)
            ::close (fd);

        return done;
    }

    juce::File folder;
};

TEST_F (BlockLibrary, ARenameThatFailsSaysWhatStoodInTheWay)
{
    // The entry's file is a link to one kept elsewhere, so its new content can be written while its folder is locked.
    const auto saved = save (makeAmp ("Amp 10"));
    const auto elsewhere = temp / "elsewhere/Amp 10.blk";
    ASSERT_TRUE (saveDataToFile (elsewhere, *loadFile (saved.file)).wasOk());
    ASSERT_TRUE (saved.file.deleteFile() && elsewhere.createSymbolicLink (saved.file, false));
    scan();

    auto entry = library.findEntryByIdentity (saved.identity).value();
    // The entry goes by the path of the link, not by the file it points to. The folder locked next
    // is therefore the one the renaming has to change.
    ASSERT_EQ (entry.file, saved.file);
    const LockedFolder lock (entry.file.getParentDirectory());

    if (! lock.locked)
        GTEST_SKIP() << "This file system can't lock a folder.";

    entry.name = "Crunch";
    ASSERT_TRUE (library.updateEntry (entry));
    const auto said = library.saveEntry().getErrorMessage();
    // The closing quote is dropped because the expected text ends inside the new file name.
    // Anything the library puts between "Crunch" and ".blk" is left open, and the ending is
    // checked on its own.
    const auto moveTo =
        "\nUnable to move it to "
        + (entry.file.getParentDirectory().getFullPathName() + "/Crunch").quoted ('"').dropLastCharacters (1);

    EXPECT_TRUE (said.startsWith ("Failed renaming file:\n" + entry.file.getFullPathName() + moveTo)) << said;
    EXPECT_TRUE (said.endsWith (".blk\": " + std::generic_category().message (EPERM) + ".")) << said;
    // The entry stays marked as changed, so the renaming is not taken for done.
    EXPECT_TRUE (library.findEntryByIdentity (saved.identity)->changed);
}

TEST_F (BlockLibrary, AScanLogsBadFilesTellsCopiesApartAndSurvivesLinkCycles)
{
    const auto entry = save (makeAmp ("Good"));
    // The copy holds the same bytes as the original, so both files carry the same identity until
    // the scan gives one of them another. Its upper-case extension must be recognised too.
    ASSERT_TRUE (entry.file.copyFileTo (root.getChildFile ("Copy.BLK")));
    ASSERT_TRUE (root.getChildFile ("Bad.blk").replaceWithText ("nonsense"));
    // The link called loop stands beside the entry's file and points back to the root. Following
    // it without a check would find the same files again and again.
    ASSERT_TRUE (root.createSymbolicLink (entry.file.getSiblingFile ("loop"), false));
    scan();

    const auto entries = library.getSortedEntriesForType (BlockType::amp);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_TRUE (entries[0].identity != entries[1].identity);
    EXPECT_TRUE (library.wereErrorsLogged());
    EXPECT_TRUE (root.getChildFile ("block_library.log").loadFileAsString().contains ("Bad.blk"));
}

TEST_F (BlockLibrary, ASaveThatWasKilledLeavesNothingAfterTheNextScan)
{
    const auto entry = save (makeAmp ("Good"));
    const auto leftover = entry.file.getSiblingFile ("." + juce::Uuid().toString() + ".tmp");
    // The leftover holds a complete, valid block, so it is its name and not its content that keeps
    // it out of the library.
    ASSERT_TRUE (saveDataToFile (leftover, writeBlockFile (makeAmp ("Half"))).wasOk());
    leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1));
    scan();

    EXPECT_FALSE (leftover.exists());
    EXPECT_EQ (library.getNumEntries(), 1);
    EXPECT_FALSE (library.wereErrorsLogged());
}

TEST_F (BlockLibrary, AFileFromElsewhereIsLoadedOnceAndNeverTouched)
{
    const auto file = temp / "Gift.blk";
    ASSERT_TRUE (saveDataToFile (file, writeBlockFile (makeAmp ("Gift"))).wasOk());

    // Loading the same file again gives the entry it already has. Deleting that entry takes it
    // from the library, but the file lies outside the root and stays.
    const auto serial = library.loadBlockFile (file).serial;
    EXPECT_EQ (library.loadBlockFile (file).serial, serial);
    EXPECT_TRUE (library.deleteEntryFile (library.findEntryBySerial (serial).value().identity, true).wasOk());
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (BlockLibrary, FilesAreCheckedBeforeTheyAreTaken)
{
    using enum BlockFileError;

    // Each case starts from a fresh entry, changes one thing and goes through a real file. The
    // device is set here because writeBlockFile is called directly, without the library's
    // addEntry.
    const auto load = [this] (auto&& change)
    {
        auto entry = makeAmp ("Amp");
        entry.deviceId = model;
        change (entry);
        EXPECT_TRUE (saveDataToFile (temp / "a.blk", writeBlockFile (entry)).wasOk());
        return library.loadBlockFile (temp / "a.blk").error;
    };

    EXPECT_EQ (load ([] (auto& e) { e.deviceId = ModelByte::qn6; }), otherDevice);
    EXPECT_EQ (load ([] (auto& e) { e.firmwareMajor = 3; }), newerFirmware);
    EXPECT_EQ (load ([] (auto& e) { e.effectType = 63; }), unknownEffectType);
    EXPECT_EQ (load ([] (auto& e) { e.singleChannel = true; e.channel = 4; }), damaged);

    // The message is well formed in itself, but it has no place in a block dump, so the whole file
    // counts as damaged.
    const auto strayCommand = buildSysExMessage (SysExFunction::clearCab, {}, model);
    EXPECT_EQ (load ([&] (auto& e) { append (e.channelData[0], strayCommand); }), damaged);
    EXPECT_EQ (library.loadBlockFile (temp / "missing.blk").error, unreadable);
    EXPECT_EQ (library.getNumEntries(), 0);

    // As a plain number 0x42 is 66, far above the library's 2, and yet the file is taken: the
    // major version is not compared as a whole byte.
    EXPECT_EQ (load ([] (auto& e) { e.firmwareMajor = 0x42; e.firmwareMinor = 5; }), none);

    const auto good = writeBlockFile (makeAmp ("Amp"));
    BlockLibraryEntry entry;

    // One flipped bit in any byte, and a cut at any length from zero to one byte short, must be
    // noticed.
    for (size_t i = 0; i < good.size(); ++i)
    {
        auto flipped = good;
        flipped[i] ^= 0x80;
        EXPECT_NE (readBlockFile (flipped, entry), none) << i;
        EXPECT_NE (readBlockFile (ByteSpan (good).first (i), entry), none) << i;
    }
}

TEST_F (BlockLibrary, AFileThatCantBeTakenIsNamedWithWhatIsWrongWithIt)
{
    ASSERT_TRUE (root.getChildFile ("folder.blk").createDirectory().wasOk());
    // Opening a pipe for reading normally waits for a writer. The file's kind has to be found out
    // before that, or the test would hang here.
    ASSERT_EQ (mkfifo (root.getChildFile ("pipe.blk").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (saveDataToFile (root.getChildFile ("large.blk"), {}).wasOk());
    // 17 << 20 is 17825792 bytes, reported as 17 MB. The file is only stretched to that size, with
    // no data written.
    std::filesystem::resize_file (root.getChildFile ("large.blk").getFullPathName().toStdString(), 17 << 20);
    auto damaged = writeBlockFile (makeAmp ("Amp"));
    damaged[damaged.size() / 2] ^= 0x80;
    ASSERT_TRUE (saveDataToFile (root.getChildFile ("damaged.blk"), damaged).wasOk());

    const std::pair<const char*, const char*> cases[] {
        { "missing.blk", "could not be found" },  { "folder.blk", "is a folder, not a file" },
        { "pipe.blk", "but a device or a pipe" }, { "large.blk", "is too large: it holds 17 MB" },
        { "damaged.blk", "The file is damaged" },
    };

    for (const auto& [name, problem] : cases)
    {
        const auto message = library.loadBlockFile (root.getChildFile (name)).message;
        EXPECT_TRUE (message.contains (name) && message.contains (problem)) << message;
    }

    // What the scan of the library could not take is logged in the same words.
    scan();
    const auto log = root.getChildFile (BlockLibraryManager::logFileName).loadFileAsString();

    // The missing file was never in the folder, and a folder is not a block file to the scan, so
    // neither is looked for in the log.
    for (const auto& [name, problem] : cases)
        if (juce::String (name) != "missing.blk" && juce::String (name) != "folder.blk")
            EXPECT_TRUE (log.contains (problem)) << log;
}

TEST_F (BlockLibrary, ABlockRemembersOneEntryOrOneForEachChannel)
{
    constexpr auto amp = EffectId::amp1;
    library.setLoadedEntry (amp, -1, 1);
    EXPECT_EQ (library.findLoadedEntry (amp, 3).value().serial, 1);

    // Setting one channel ends the entry held for the whole block, so channel 3 has none
    // afterwards. Channels 0 and 1 share serial 2, yet a change to channel 1 leaves channel 0
    // matching.
    library.setLoadedEntry (amp, 0, 2);
    library.setLoadedEntry (amp, 1, 2);
    library.markLoadedEntryChanged (amp, 1);
    EXPECT_FALSE (library.findLoadedEntry (amp, 3));
    EXPECT_TRUE (library.findLoadedEntry (amp, 0).value().matches);
    EXPECT_FALSE (library.findLoadedEntry (amp, 1).value().matches);

    // The same holds the other way round: serial 4 covers the block until channel 2 gets its own
    // entry, and channel 0 is then left with none.
    library.setLoadedEntry (amp, -1, 4);
    library.setLoadedEntry (amp, 2, 5);
    EXPECT_FALSE (library.findLoadedEntry (amp, 0));
}

} // namespace qb7
