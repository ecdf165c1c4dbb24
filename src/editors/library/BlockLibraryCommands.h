#pragma once

#include "base/Prompts.h"
#include "device/ops/Operations.h"
#include "editors/block/BlockEditorServices.h"
#include "editors/library/BlockLibrarySaveDlg.h"
#include "formats/BlockLibraryManager.h"

namespace qb7
{

class CommandTable;
class LibrarySelector;
class QB7DeviceManager;
enum class TextId;

/** Saves blocks into the library and loads them from it, and renames and deletes its entries.

    Saving and loading each run in two halves around a device operation, so the block editor, which owns this, passes
    the device manager's statuses on. Message thread only.
*/
class BlockLibraryCommands final : private BlockLibrarySaveDlg::Listener
{
public:
    BlockLibraryCommands (const BlockEditorServices&, LibrarySelector&);

    /** Writes the entries that could not be written before, if it can now. */
    ~BlockLibraryCommands() override;

    void addCommands (CommandTable&);
    void deviceStatusChanged (OperationStatus);
    void deviceOperationFailed (Operation);

    /** Closes the name dialog unanswered: a name being typed there was meant for the sound that has gone. */
    void presetLeft();

    /** True while the operation under way pastes a library entry. */
    bool isLoadingEntry() const { return pendingLoad.has_value(); }

private:
    using Mode = BlockLibrarySaveDlg::Mode;

    struct PendingSave
    {
        uint16_t effectId = 0;
        Mode mode = Mode::save;
        BlockLibraryEntry block; ///< As read from the device, with the channel that it was on.
    };

    void saveBlockToLibrary (Mode);
    void continueBlockSave();
    void saveAllBlocksToLibrary();
    void saveAccepted() override;
    void saveCancelled() override;
    void acceptSave (const juce::String& name);
    void acceptRename (const juce::String& name);
    void refuseName();
    void storeBlock (BlockLibraryEntry block, uint16_t effectId, const std::optional<BlockLibraryEntry>& replaced);
    void finishSave();
    bool writeChangedEntries();

    void renameBlockLibraryEntry();
    void deleteBlockLibraryEntry();
    void showBlockLibraryFolder();
    void onLibraryLoaded();

    void insertEntry (uint16_t serial);

    juce::String getPresetName() const;
    juce::String getText (TextId) const;

    const BlockEditorServices& services;
    const EditorContext& context;
    QB7DeviceManager& device;
    BlockLibraryManager& library;
    BlockLibrarySaveDlg& dialog;
    LibrarySelector& selector;

    /** A change to the library that is not yet in its file: taken back if it can't be written, so that the library
        never shows as saved what is not on disk.
    */
    struct StoredChange
    {
        juce::Uuid identity;
        std::optional<BlockLibraryEntry> before; ///< Nothing for a new entry.
        std::optional<LoadedEntryRecord> loadedAs;
    };

    std::optional<PendingSave> pendingSave;
    std::vector<StoredChange> unwritten;
    std::optional<LoadedEntryRecord> pendingLoad;
    Lifetime lifetime;
};

} // namespace qb7
