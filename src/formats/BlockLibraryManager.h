#pragma once

#include "formats/BlockFile.h"

#include <deque>
#include <mutex>
#include <optional>

namespace qb7
{

/** The unit that the library is read for. All zero until one is known, and then every file is accepted. */
struct BlockLibraryDeviceKey
{
    uint16_t deviceId = 0;
    uint8_t firmwareMajor = 0;
    uint8_t firmwareMinor = 0;

    bool operator== (const BlockLibraryDeviceKey&) const = default;
};

/** Remembers which library entry a block of the current preset was loaded from or saved as. */
struct LoadedEntryRecord
{
    static constexpr int allChannels = -1;

    uint16_t effectId = 0;
    int channel = allChannels;
    uint16_t serial = 0;
    bool matches = true; ///< False once the block has been edited.
};

/** The block library: the entries of the .blk files below one folder.

    The application owns it and gives it its folder. Workers scan and export while the window reads, so every
    operation may be called from any thread, and entries go in and come out as copies: to change one, find it,
    alter the copy and pass it to updateEntry(). Only files inside the library folder are ever written or deleted.
*/
class BlockLibraryManager
{
public:
    static constexpr const char* logFileName = "block_library.log";

    struct LoadResult
    {
        uint16_t serial = 0;
        BlockFileError error = BlockFileError::none;
        juce::String message; ///< For the user, when there is an error.

        bool wasOk() const { return error == BlockFileError::none; }
    };

    explicit BlockLibraryManager (const juce::File& libraryFolder = {});

    /** Scan again after changing the folder. */
    void setLibraryFolder (const juce::File&);
    juce::File getLibraryFolder() const;

    /** Returns true when the key differs from the last one: the library should then be scanned again. */
    bool setDeviceKey (BlockLibraryDeviceKey);
    BlockLibraryDeviceKey getDeviceKey() const;

    //==============================================================================
    /** Forgets the loaded-entry records and every entry that is safe in its file, and lists the folder's files. */
    void beginScan();

    /** Loads the scan's next file; false when none is left. A file that is refused is noted in the log file. */
    bool scanNextFile();

    /** Whether the last scan refused a file. */
    bool wereErrorsLogged() const;

    /** Adds the entry of one file, from any folder. A file that is loaded already keeps its serial. */
    [[nodiscard]] LoadResult loadBlockFile (const juce::File&);

    //==============================================================================
    /** Adds an unsaved entry, stamped with the device key, an identity and the next serial, which is returned. */
    uint16_t addEntry (BlockLibraryEntry);

    /** Replaces the entry of the same identity and marks it as unsaved; false when there is none.
        A new sound is stamped with the device key. After a new name, saving also removes the old file.
    */
    bool updateEntry (const BlockLibraryEntry&);

    /** Writes every unsaved entry. Those that could not be written stay unsaved, and the result says why. */
    [[nodiscard]] juce::Result saveEntry();

    /** For a change that could not be written: puts the entry back as it was before, or removes it when it is new,
        so that the library lists nothing that its files don't hold. An entry that has been written is left alone.
    */
    void takeBackUnsaved (const juce::Uuid& identity, const std::optional<BlockLibraryEntry>& before);

    /** Removes an entry, its loaded-entry records and, if asked, its file. The entry stays when its file does. */
    [[nodiscard]] juce::Result deleteEntryFile (const juce::Uuid& identity, bool deleteFile);

    //==============================================================================
    int getNumEntries() const;
    std::optional<BlockLibraryEntry> findEntryBySerial (uint16_t serial) const;
    std::optional<BlockLibraryEntry> findEntryByIdentity (const juce::Uuid&) const;
    std::optional<BlockLibraryEntry> findEntryByName (int effectType, const juce::String& name) const;
    bool isNameAvailable (int effectType, const juce::String& name) const;

    /** In the natural order of their names. */
    std::vector<BlockLibraryEntry> getSortedEntriesForType (int effectType) const;

    /** The types that have entries, ascending. */
    std::vector<int> getEffectTypes() const;

    //==============================================================================
    /** Records that the block (a negative channel: all of it) now matches the entry. */
    void setLoadedEntry (uint16_t effectId, int channel, uint16_t serial);

    /** The block's record for all channels, or else the one for this channel. */
    std::optional<LoadedEntryRecord> findLoadedEntry (uint16_t effectId, int channel) const;

    /** Notes an edit: the record that findLoadedEntry() gives no longer matches. */
    void markLoadedEntryChanged (uint16_t effectId, int channel);
    void clearLoadedEntries();

private:
    struct Slot
    {
        BlockLibraryEntry entry;
        juce::String nameInFile;
    };

    template <typename Predicate>
    std::optional<BlockLibraryEntry> findEntry (Predicate&&) const;
    Slot* findSlot (const juce::Uuid&);
    uint16_t appendSlot (BlockLibraryEntry);
    void stampDeviceKey (BlockLibraryEntry&) const;
    juce::Result save (Slot&);
    juce::File chooseFileFor (const Slot&) const;
    void logError (const juce::String& message);

    mutable std::mutex mutex;
    juce::File folder;
    BlockLibraryDeviceKey deviceKey;
    std::vector<Slot> slots;
    std::vector<LoadedEntryRecord> loadedEntries;
    std::deque<juce::File> filesToScan;
    uint16_t nextSerial = 1;
    bool errorsLogged = false;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryManager)
};

} // namespace qb7
