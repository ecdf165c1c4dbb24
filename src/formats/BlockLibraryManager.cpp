/*
 * Holds the library's entries in memory as slots, read from files by a scan and written back when
 * they have changed. beginScan() queues the files, and scanNextFile() loads them one at a time
 * until the queue is empty. Edits only mark a slot as changed; saveEntry() writes those slots
 * later. One mutex guards the folder, device key, queue, slots and loaded-entry records, and it is
 * not recursive: findSlot(), appendSlot(), stampDeviceKey(), chooseFileFor() and save() expect the
 * caller to hold it, while logError() and the public methods lock it themselves. A pointer from
 * findSlot() holds only under that lock, and only until slots grows or shrinks.
 */
#include "formats/BlockLibraryManager.h"

#include "base/Files.h"
#include "device/protocol/EffectIds.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace qb7
{

namespace
{
constexpr const char* extension = ".blk";
constexpr juce::int64 maxFileSize = 16 << 20;

// Clears the beta bit so that a beta ranks as its release: majors 0x42 and 0x02 both give 2. The
// pair compares the major number first and then the minor as a number, so 2.10 ranks above 2.9.
std::pair<int, int> releaseOf (uint8_t major, uint8_t minor)
{
    constexpr int betaBit = 0x40;
    return { major & ~betaBit, minor };
}

BlockFileError readEntry (const juce::File& file, BlockLibraryDeviceKey key, BlockLibraryEntry& entry)
{
    const auto data = loadFile (file, maxFileSize);

    if (! data)
        return BlockFileError::unreadable;

    const auto error = readBlockFile (*data, entry);
    // readBlockFile() is given only the bytes, so the path has to be filled in here.
    // loadBlockFile() finds known entries by it and save() writes to it.
    entry.file = file;

    // A parse error goes out before any comparison with the unit. When either device id is zero
    // there is nothing to compare, and a file that parsed is accepted whatever its firmware.
    if (error != BlockFileError::none || key.deviceId == 0 || entry.deviceId == 0)
        return error;

    if (entry.deviceId != key.deviceId)
        return BlockFileError::otherDevice;

    // An entry from the same or an older release passes. With a unit on 3.1, an entry of 3.0 or of
    // a 3.1 beta is accepted and one of 3.2 is refused.
    if (releaseOf (entry.firmwareMajor, entry.firmwareMinor) > releaseOf (key.firmwareMajor, key.firmwareMinor))
        return BlockFileError::newerFirmware;

    return BlockFileError::none;
}

/** What is wrong with this file, for the user: why it could not be read names it and says what it is instead. */
juce::String describeLoadError (const juce::File& file, BlockFileError error)
{
    return error == BlockFileError::unreadable ? describeUnreadableFile (file, maxFileSize)
                                               : describeBlockFileError (error);
}

/** Follows links, but enters no folder twice. */
std::deque<juce::File> listBlockFiles (const juce::File& root)
{
    std::deque<juce::File> files;
    std::set<std::filesystem::path> visited;

    // The front folder is dropped in the loop's step, so continue drops it too. Subfolders join at
    // the back, which makes the walk breadth-first: the files of one level are listed before those
    // of deeper levels.
    for (std::deque<juce::File> folders { root }; ! folders.empty(); folders.pop_front())
    {
        std::error_code error;
        // The canonical path has its links resolved, so a link back to a parent folder gives a
        // path that is already in visited, and the walk ends. With the error_code overload, a
        // folder that has vanished is skipped instead of throwing.
        const auto realPath = std::filesystem::canonical (folders.front().getFullPathName().toStdString(), error);

        if (error || ! visited.insert (realPath).second)
            continue;

        // Saving an entry that was cut short by a crash or a kill leaves a temporary file beside it.
        removeLeftoverTempFiles (folders.front());
        auto children = folders.front().findChildFiles (juce::File::findFilesAndDirectories, false);
        // The order matters because serials are dealt out in it, and because of two files with the
        // same identity the one loaded first keeps it.
        children.sort();

        for (const auto& child : children)
        {
            // Folders are tested first, so a folder whose name ends in .blk is walked and not
            // taken for a file.
            if (child.isDirectory())
                folders.push_back (child);
            else if (child.hasFileExtension (extension))
                files.push_back (child);
        }
    }

    return files;
}

// Characters are dropped, not replaced, so "A:B" and "AB" come to the same name. A caller can't
// take the result as unique.
juce::String makePathComponent (const juce::String& text)
{
    return makeLegalFileName (text.removeCharacters ("\"#@,;:<>*^|?").trim(), "unnamed");
}

juce::File findSubFolder (const juce::File& library, const BlockLibraryEntry& entry)
{
    if (entry.subFolder.isEmpty())
        return library.getChildFile (makePathComponent (getBlockTypeName (entry.effectType)));

    auto result = library;

    // Each level is cleaned on its own, so the slashes still separate folders. Empty tokens are
    // skipped: "/Amps//Clean/" leads to Amps/Clean.
    for (const auto& level : juce::StringArray::fromTokens (entry.subFolder, "/", {}))
        if (level.isNotEmpty())
            result = result.getChildFile (makePathComponent (level));

    return result;
}

// The channels are the outer loop, so a record for all channels wins wherever it stands in the
// list. The return type follows the container: a const list gives a const pointer, and a mutable
// one lets markLoadedEntryChanged() write through it.
template <typename Records>
auto findRecord (Records& records, uint16_t effectId, int channel) -> decltype (records.data())
{
    for (const auto wanted : { LoadedEntryRecord::allChannels, channel })
        for (auto& record : records)
            if (record.effectId == effectId && record.channel == wanted)
                return &record;

    return nullptr;
}
} // namespace

BlockLibraryManager::BlockLibraryManager (const juce::File& libraryFolder) : folder (libraryFolder) {}

// Entries in memory keep their files in the old folder until the next scan. An unsaved one that is
// saved before then counts as having no file of its own and gets a new one in the new folder.
void BlockLibraryManager::setLibraryFolder (const juce::File& newFolder)
{
    const std::scoped_lock lock (mutex);
    folder = newFolder;
}

juce::File BlockLibraryManager::getLibraryFolder() const
{
    const std::scoped_lock lock (mutex);
    return folder;
}

bool BlockLibraryManager::setDeviceKey (BlockLibraryDeviceKey key)
{
    const std::scoped_lock lock (mutex);
    // Storing and comparing happen under one lock, so when two threads set the same new key, only
    // the first is told that it differs.
    return std::exchange (deviceKey, key) != key;
}

BlockLibraryDeviceKey BlockLibraryManager::getDeviceKey() const
{
    const std::scoped_lock lock (mutex);
    return deviceKey;
}

//==============================================================================
void BlockLibraryManager::beginScan()
{
    // getLibraryFolder() takes the mutex, so it must come before the lock below. The folders are
    // also walked without the lock, so that readers don't wait for the disk.
    const auto root = getLibraryFolder();
    std::deque<juce::File> files;

    if (root.isDirectory())
    {
        root.getChildFile (logFileName).deleteFile();
        files = listBlockFiles (root);
    }

    const std::scoped_lock lock (mutex);
    filesToScan = std::move (files);
    // These records refer to entries by serial, and serials are dealt out anew below. A record
    // kept over a scan could point at another entry.
    loadedEntries.clear();
    errorsLogged = false;
    nextSerial = 1;

    // Unsaved entries stay because no file holds their content. They take the first serials: with
    // two of them, these get 1 and 2, and the first new file gets 3.
    std::erase_if (slots, [] (const Slot& slot) { return ! slot.entry.changed; });

    for (auto& slot : slots)
        slot.entry.serial = nextSerial++;
}

bool BlockLibraryManager::scanNextFile()
{
    juce::File file;

    {
        const std::scoped_lock lock (mutex);

        if (filesToScan.empty())
            return false;

        // The file leaves the queue under the lock and is read after it is released, so several
        // workers can share a scan without loading a file twice. False means only that the queue
        // is empty; another worker may still be reading the last file.
        file = filesToScan.front();
        filesToScan.pop_front();
    }

    if (const auto result = loadBlockFile (file); ! result.wasOk())
        logError (file.getFullPathName() + ": " + describeLoadError (file, result.error));

    return true;
}

void BlockLibraryManager::logError (const juce::String& message)
{
    // Without a library folder there is nowhere to put the log, but the flag below is set all the
    // same. getLibraryFolder() releases the mutex before it is locked again here.
    if (const auto root = getLibraryFolder(); root.isDirectory())
        root.getChildFile (logFileName).appendText (message + "\n", false, false, nullptr);

    const std::scoped_lock lock (mutex);
    errorsLogged = true;
}

bool BlockLibraryManager::wereErrorsLogged() const
{
    const std::scoped_lock lock (mutex);
    return errorsLogged;
}

// The file is read and checked before the lock is taken. Looking for a known slot and appending a
// new one then share one lock, so two threads that load the same file can't add it twice.
BlockLibraryManager::LoadResult BlockLibraryManager::loadBlockFile (const juce::File& file)
{
    BlockLibraryEntry entry;

    if (const auto error = readEntry (file, getDeviceKey(), entry); error != BlockFileError::none)
        return { 0, error, "Unable to load \"" + file.getFileName() + "\".\n" + describeLoadError (file, error) };

    const std::scoped_lock lock (mutex);
    const auto known = std::ranges::find_if (slots, [&] (const Slot& slot) { return slot.entry.file == file; });

    if (known == slots.end())
        return { appendSlot (std::move (entry)), BlockFileError::none, {} };

    // Unsaved edits win over the file: what was just read is dropped, and the caller gets the
    // serial of the edited entry.
    if (! known->entry.changed)
    {
        // Serial and identity carry over from the slot, so loaded-entry records and callers that
        // hold either of them still find the entry after a reload.
        entry.serial = known->entry.serial;
        entry.identity = known->entry.identity;
        *known = { entry, entry.name };
    }

    return { known->entry.serial, BlockFileError::none, {} };
}

//==============================================================================
uint16_t BlockLibraryManager::appendSlot (BlockLibraryEntry entry)
{
    // A file that was copied by hand carries the identity of its original.
    if (entry.identity.isNull() || findSlot (entry.identity) != nullptr)
        entry.identity = juce::Uuid();

    entry.serial = nextSerial++;
    // The name is copied first because the entry is moved from within the braces below, where the
    // elements are evaluated from left to right. Reading entry.name there would read a moved-from
    // string.
    const auto name = entry.name;
    slots.push_back ({ std::move (entry), name });
    return slots.back().entry.serial;
}

void BlockLibraryManager::stampDeviceKey (BlockLibraryEntry& entry) const
{
    entry.deviceId = deviceKey.deviceId;
    entry.firmwareMajor = deviceKey.firmwareMajor;
    entry.firmwareMinor = deviceKey.firmwareMinor;
}

uint16_t BlockLibraryManager::addEntry (BlockLibraryEntry entry)
{
    const std::scoped_lock lock (mutex);
    stampDeviceKey (entry);
    entry.changed = true;
    // A copy of an existing entry may come in with that entry's file. Clearing it makes save()
    // choose a new file and not overwrite the original's.
    entry.file = juce::File();
    return appendSlot (std::move (entry));
}

bool BlockLibraryManager::updateEntry (const BlockLibraryEntry& altered)
{
    const std::scoped_lock lock (mutex);
    auto* slot = findSlot (altered.identity);

    if (slot == nullptr)
        return false;

    auto entry = altered;
    // The caller's copy may be older than the last scan or save, so its serial and file are not
    // used. The slot's own are the current ones.
    entry.serial = slot->entry.serial;
    entry.file = slot->entry.file;
    entry.changed = true;

    // The old data is still in the slot at this point, so the comparison has to come before the
    // move below. A change of name alone doesn't stamp the entry with the current unit.
    if (entry.channelData != slot->entry.channelData || entry.auxData != slot->entry.auxData)
        stampDeviceKey (entry);

    // nameInFile is left as it was. Its difference from the new name is how chooseFileFor()
    // notices a renaming.
    slot->entry = std::move (entry);
    return true;
}

juce::File BlockLibraryManager::chooseFileFor (const Slot& slot) const
{
    const auto& entry = slot.entry;
    // A file outside the library, loaded from elsewhere, doesn't count as the entry's own. It
    // stays untouched, and saving makes a new file in the library.
    const auto hasFile = entry.file.isAChildOf (folder);

    if (hasFile && entry.name == slot.nameInFile)
        return entry.file;

    // A renamed entry stays in the folder its file is in, even if subFolder names another. The
    // subfolder counts only for an entry that has no file in the library yet.
    const auto parent = hasFile ? entry.file.getParentDirectory() : findSubFolder (folder, entry);

    // Different names can come to the same file name, so this is always a file that doesn't exist yet.
    return *makeTimestampedName (parent, makePathComponent (entry.name), extension, entry.timeStampFileName);
}

juce::Result BlockLibraryManager::save (Slot& slot)
{
    if (folder == juce::File())
        return juce::Result::fail ("No folder is set for the block library.");

    auto& entry = slot.entry;
    const auto target = chooseFileFor (slot);

    // Writing in place and then moving never leaves a renamed entry with two files, or none.
    const auto written = entry.file.isAChildOf (folder) ? entry.file : target;

    if (const auto result = saveDataToFile (written, writeBlockFile (entry)); result.failed())
        return result;

    // If the move fails, the old file already holds the new content. The entry stays marked as
    // changed and nameInFile keeps the old name, so the next save tries the renaming again.
    if (const auto moved = moveFile (written, target); moved.failed())
        return juce::Result::fail ("Failed renaming file:\n" + written.getFullPathName() + "\n"
                                   + moved.getErrorMessage());

    // The slot is updated only once both steps have succeeded, so after a failure it still
    // describes the file as it was.
    entry.file = target;
    entry.changed = false;
    slot.nameInFile = entry.name;
    return juce::Result::ok();
}

juce::Result BlockLibraryManager::saveEntry()
{
    // Identities are collected, not pointers or indices, because the lock is released between
    // files and slots may move in the meantime.
    std::vector<juce::Uuid> unsaved;

    {
        const std::scoped_lock lock (mutex);

        for (const auto& slot : slots)
            if (slot.entry.changed)
                unsaved.push_back (slot.entry.identity);
    }

    auto firstFailure = juce::Result::ok();

    // One file at a time, so that an export of hundreds doesn't hold up the window.
    for (const auto& identity : unsaved)
    {
        const std::scoped_lock lock (mutex);

        // The entry is looked up again because another thread may have deleted or saved it since
        // the list was made. save() runs in the initialiser of the inner if, so one failure
        // doesn't stop the rest; the condition only decides whether its result is kept.
        if (auto* slot = findSlot (identity); slot != nullptr && slot->entry.changed)
            if (const auto result = save (*slot); firstFailure.wasOk())
                firstFailure = result;
    }

    return firstFailure;
}

void BlockLibraryManager::takeBackUnsaved (const juce::Uuid& identity, const std::optional<BlockLibraryEntry>& before)
{
    const std::scoped_lock lock (mutex);
    auto* slot = findSlot (identity);

    if (slot == nullptr || ! slot->entry.changed)
        return;

    if (before)
    {
        auto entry = *before;
        // A scan since the copy was made may have renumbered the entries, so the slot's serial is
        // kept. Everything else, the changed flag included, goes back to what it was.
        entry.serial = slot->entry.serial;
        slot->entry = std::move (entry);
        return;
    }

    // The records go first, because the slot that this lambda reads its serial from is gone after
    // the next line.
    std::erase_if (loadedEntries, [&] (const auto& record) { return record.serial == slot->entry.serial; });
    slots.erase (slots.begin() + (slot - slots.data()));
}

juce::Result BlockLibraryManager::deleteEntryFile (const juce::Uuid& identity, bool deleteFile)
{
    const std::scoped_lock lock (mutex);
    const auto* slot = findSlot (identity);

    // An identity that is not in the library counts as success, so deleting twice does no harm.
    if (slot == nullptr)
        return juce::Result::ok();

    // The file goes first, so that a failure returns before anything in memory has changed. A file
    // outside the library stays on disk even with deleteFile set, and its entry is still removed.
    if (const auto& file = slot->entry.file; deleteFile && file.isAChildOf (folder) && ! file.deleteFile())
        return juce::Result::fail ("Failed deleting file:\n" + file.getFullPathName()
                                   + juce::String::formatted ("\n\nwriteAccess(%d), hidden(%d).",
                                                              (int) file.hasWriteAccess(), (int) file.isHidden()));

    std::erase_if (loadedEntries, [&] (const auto& record) { return record.serial == slot->entry.serial; });
    slots.erase (slots.begin() + (slot - slots.data()));
    return juce::Result::ok();
}

//==============================================================================
BlockLibraryManager::Slot* BlockLibraryManager::findSlot (const juce::Uuid& identity)
{
    const auto found = std::ranges::find_if (slots, [&] (const Slot& slot) { return slot.entry.identity == identity; });
    return found != slots.end() ? &*found : nullptr;
}

// Returns a copy of the first match in slot order, which stays valid once the lock is released.
// The predicate runs under the lock, so it must not call a method that locks the mutex.
template <typename Predicate>
std::optional<BlockLibraryEntry> BlockLibraryManager::findEntry (Predicate&& isWanted) const
{
    const std::scoped_lock lock (mutex);
    const auto found = std::ranges::find_if (slots, isWanted, &Slot::entry);
    return found != slots.end() ? std::optional (found->entry) : std::nullopt;
}

int BlockLibraryManager::getNumEntries() const
{
    const std::scoped_lock lock (mutex);
    return (int) slots.size();
}

std::optional<BlockLibraryEntry> BlockLibraryManager::findEntryBySerial (uint16_t serial) const
{
    return findEntry ([&] (const auto& entry) { return entry.serial == serial; });
}

std::optional<BlockLibraryEntry> BlockLibraryManager::findEntryByIdentity (const juce::Uuid& identity) const
{
    return findEntry ([&] (const auto& entry) { return entry.identity == identity; });
}

std::optional<BlockLibraryEntry> BlockLibraryManager::findEntryByName (int effectType, const juce::String& name) const
{
    return findEntry ([&] (const auto& entry) { return entry.effectType == effectType && entry.name == name; });
}

// Names are compared exactly and per effect type, so two types can both have a "Lead". Another
// thread can take the name right after this returns.
bool BlockLibraryManager::isNameAvailable (int effectType, const juce::String& name) const
{
    return ! findEntryByName (effectType, name).has_value();
}

std::vector<BlockLibraryEntry> BlockLibraryManager::getSortedEntriesForType (int effectType) const
{
    std::vector<BlockLibraryEntry> entries;

    {
        const std::scoped_lock lock (mutex);

        for (const auto& slot : slots)
            if (slot.entry.effectType == effectType)
                entries.push_back (slot.entry);
    }

    // Sorting works on copies after the lock is released. Natural order puts "Lead 2" before "Lead
    // 10", and entries that compare equal stay in slot order.
    std::ranges::stable_sort (entries,
                              [] (const auto& a, const auto& b) { return a.name.compareNatural (b.name) < 0; });
    return entries;
}

std::vector<int> BlockLibraryManager::getEffectTypes() const
{
    const std::scoped_lock lock (mutex);
    std::set<int> types;

    for (const auto& slot : slots)
        types.insert (slot.entry.effectType);

    return { types.begin(), types.end() };
}

//==============================================================================
void BlockLibraryManager::setLoadedEntry (uint16_t effectId, int channel, uint16_t serial)
{
    const std::scoped_lock lock (mutex);

    // Drops every record that the new one overlaps. With records for channels 0 and 1, setting
    // channel 1 leaves that of channel 0, and setting the whole block removes both. A block thus
    // never has a record for all channels beside one for a single channel.
    std::erase_if (loadedEntries, [&] (const LoadedEntryRecord& record)
    {
        return record.effectId == effectId && (channel < 0 || record.channel < 0 || record.channel == channel);
    });

    // Any negative channel is stored as allChannels, the one value that findRecord() looks for: -5
    // becomes -1.
    loadedEntries.push_back ({ effectId, std::max (channel, LoadedEntryRecord::allChannels), serial, true });
}

std::optional<LoadedEntryRecord> BlockLibraryManager::findLoadedEntry (uint16_t effectId, int channel) const
{
    const std::scoped_lock lock (mutex);
    const auto* record = findRecord (loadedEntries, effectId, channel);
    return record != nullptr ? std::optional (*record) : std::nullopt;
}

void BlockLibraryManager::markLoadedEntryChanged (uint16_t effectId, int channel)
{
    const std::scoped_lock lock (mutex);

    // Only the flag changes, so the record still tells which entry the block came from. An edit on
    // one channel also marks a record that stands for the whole block.
    if (auto* record = findRecord (loadedEntries, effectId, channel))
        record->matches = false;
}

void BlockLibraryManager::clearLoadedEntries()
{
    const std::scoped_lock lock (mutex);
    loadedEntries.clear();
}

} // namespace qb7
