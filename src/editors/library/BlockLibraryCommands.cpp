/*
 * Carries out the block library's commands, most of which span several device or user events. A
 * save starts with a query to the device, goes on in continueBlockSave() when the block has
 * arrived, and may then wait for the dialog; pendingSave holds it together meanwhile. Changes are
 * first made in the library's memory and queued in unwritten, and writeChangedEntries() then
 * writes them and takes back those that failed. Inserting works the other way round: pendingLoad
 * waits until the paste has ended before the block is marked as loaded from its entry.
 */
#include "editors/library/BlockLibraryCommands.h"

#include "base/Launcher.h"
#include "device/ops/QB7DeviceManager.h"
#include "editors/EditorContext.h"
#include "editors/library/LibrarySelector.h"
#include "model/CommandTable.h"
#include "model/LanguageStrings.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
constexpr auto alertTitle = "QB7-Edit";
constexpr int errorsLoggedBubbleMs = 5000;

// The range test relies on input1 to input4 having consecutive values. For these types the save
// dialog offers the entire block only.
bool isAlwaysSavedWhole (int blockType)
{
    return blockType == BlockType::controllers || (blockType >= BlockType::input1 && blockType <= BlockType::input4);
}
} // namespace

BlockLibraryCommands::BlockLibraryCommands (const BlockEditorServices& editorServices, LibrarySelector& librarySelector)
    : services (editorServices), context (services.context), device (context.device), library (context.blockLibrary),
      dialog (services.saveDialog), selector (librarySelector)
{
}

BlockLibraryCommands::~BlockLibraryCommands()
{
    dialog.closeDialog();

    // The user was told when the first attempt failed, and there is no window left to say it in.
    std::ignore = library.saveEntry();
}

void BlockLibraryCommands::addCommands (CommandTable& table)
{
    const auto canEdit = [this] { return context.panels.canEditPreset(); };

    // With no entry selected, saving is allowed and leads to the dialog. A selected factory entry
    // rules it out, which leaves Save As for storing a changed copy.
    const auto canSave = [=, this]
    {
        const auto entry = selector.getSelectedEntry();
        return canEdit() && LibrarySelector::hasLibrary (selector.getEffectId()) && ! (entry && entry->factory);
    };

    const auto hasEntry = [=, this] { return canEdit() && selector.getSelectedEntry().has_value(); };
    // canSave() alone is also true without a selection; the two together leave just user entries,
    // the ones that may be renamed or deleted.
    const auto hasUserEntry = [=] { return hasEntry() && canSave(); };

    table.add (CommandId::librarySave, "Save", canSave, [this] { saveBlockToLibrary (Mode::save); });
    table.add (CommandId::librarySaveAs, "Save As...", hasEntry, [this] { saveBlockToLibrary (Mode::saveAs); });
    table.add (CommandId::libraryRename, "Rename", hasUserEntry, [this] { renameBlockLibraryEntry(); });
    table.add (CommandId::libraryDelete, "Delete", hasUserEntry, [this] { deleteBlockLibraryEntry(); });
    table.add (CommandId::libraryShowFolder, "Show Folder", {}, [this] { showBlockLibraryFolder(); });
    table.add (CommandId::libraryRefresh, "Refresh Library", canEdit, [this] { device.loadBlockLibrary(); });
    table.add (CommandId::saveAllBlocksToLibrary, "Save All Blocks to Library", canEdit,
               [this] { device.queryAllBlocksForLibrary(); });

    // Entries are also chosen in the list picker, which may stay open, so pop-up panels don't count here.
    table.add ({ .id = CommandId::insertLibraryEntry,
                 .name = "Insert",
                 .isEnabled = [this] { return context.panels.isDeviceReady() && ! device.isBusy(); },
                 .perform = [this] (int serial) { insertEntry ((uint16_t) serial); } });
}

void BlockLibraryCommands::deviceStatusChanged (OperationStatus status)
{
    switch (status)
    {
        case OperationStatus::libraryLoadEnded: onLibraryLoaded(); break;
        case OperationStatus::libraryQueryBlockEnded: continueBlockSave(); break;
        case OperationStatus::libraryQueryAllBlocksEnded: saveAllBlocksToLibrary(); break;

        case OperationStatus::blockPasteEnded:
        case OperationStatus::channelPasteEnded:
            // The exchange empties pendingLoad, so an insertion is marked once, and a paste that
            // didn't come from the library marks nothing.
            if (const auto loaded = std::exchange (pendingLoad, std::nullopt))
                library.setLoadedEntry (loaded->effectId, loaded->channel, loaded->serial);

            break;

        default: break;
    }
}

void BlockLibraryCommands::deviceOperationFailed (Operation operation)
{
    // A request left behind here would be taken up by the end of the next paste or query, which
    // may concern another block.
    if (operation == Operation::blockPaste || operation == Operation::channelPaste)
        pendingLoad.reset();
    else if (operation == Operation::libraryQueryBlock)
        pendingSave.reset();
}

//==============================================================================
void BlockLibraryCommands::saveBlockToLibrary (Mode mode)
{
    // Only a query that was accepted leaves a pending save. The effect id is kept with it, as the
    // selector may show another block by the time the answer comes.
    if (device.queryBlockForLibrary (selector.getEffectId()))
        pendingSave = PendingSave { selector.getEffectId(), mode, {} };
}

void BlockLibraryCommands::continueBlockSave()
{
    const auto records = device.getEffectRecords();

    if (! pendingSave || records.empty())
        return;

    // These names refer into pendingSave, so none of them may be used after finishSave(), which
    // resets it.
    auto& [effectId, mode, block] = *pendingSave;
    block = records.front();
    block.channel = device.getCurrentChannel (effectId);
    block.presetName = getPresetName();

    // The loaded entry is looked up in two steps, since the serial on record may belong to an
    // entry that is no longer there. The save then goes on as for a block without an entry.
    const auto loaded = library.findLoadedEntry (effectId, block.channel);
    const auto entry = loaded ? library.findEntryBySerial (loaded->serial) : std::nullopt;

    // Plain Save over a user entry needs no dialog, and keeps that entry's choice of one channel
    // or the entire block. Everything else, including a factory entry, goes through the dialog.
    if (entry && mode == Mode::save && ! entry->factory)
    {
        block.singleChannel = entry->singleChannel;
        storeBlock (block, effectId, entry);
        finishSave();
        return;
    }

    dialog.showDialog (this, mode, entry ? entry->identity : juce::Uuid::null(),
                       entry ? entry->name : block.presetName);

    if (isAlwaysSavedWhole (effectIdToType (effectId)))
        dialog.offerEntireBlockOnly();
}

void BlockLibraryCommands::saveAllBlocksToLibrary()
{
    const auto presetName = getPresetName();

    for (auto block : device.getEffectRecords())
    {
        // Records without channel data hold nothing to store.
        if (block.channelData.empty())
            continue;

        block.name = presetName + "-" + effectIdToName (block.effectId);
        block.presetName = presetName;
        block.channel = device.getCurrentChannel (block.effectId);
        block.timeStampFileName = false;

        // A user entry found under this name is replaced without a question, so repeating the
        // command updates the earlier entries. If a factory entry is found, it is left as it is
        // and a new entry is added.
        const auto namesake = library.findEntryByName (block.effectType, block.name);
        storeBlock (block, block.effectId, namesake && ! namesake->factory ? namesake : std::nullopt);
    }

    // The blocks are written together after the loop. If that fails, writeChangedEntries() has
    // already shown the reason.
    if (writeChangedEntries())
        context.panels.showBubbleMessage ("Save all Blocks completed.");
}

void BlockLibraryCommands::saveAccepted()
{
    const auto name = dialog.getEntryName();

    // The mode is tested before pendingSave because a rename has none: it works on an entry in the
    // library, not on a block read from the device.
    if (name.isEmpty())
        dialog.editName();
    else if (dialog.getMode() == Mode::rename)
        acceptRename (name);
    else if (pendingSave)
        acceptSave (name);
}

void BlockLibraryCommands::presetLeft()
{
    if (dialog.isVisible())
        saveCancelled();
}

void BlockLibraryCommands::saveCancelled()
{
    dialog.closeDialog();
    pendingSave.reset();
}

// A free name is stored at once, a factory entry's name is refused, and a user entry's name is
// stored after the user agrees to overwrite. In the last two cases the dialog and pendingSave
// stay, so that another name can be tried.
void BlockLibraryCommands::acceptSave (const juce::String& name)
{
    pendingSave->block.name = name;
    pendingSave->block.singleChannel = dialog.isCurrentChannelOnly();

    // Works on a copy of the pending save, as the answer to the question below may come after
    // pendingSave has changed or gone. The namesake is looked up afresh for the same reason: the
    // library may have changed in between.
    const auto store = [this, save = *pendingSave]
    {
        storeBlock (save.block, save.effectId, library.findEntryByName (save.block.effectType, save.block.name));
        finishSave();
    };

    const auto namesake = library.findEntryByName (pendingSave->block.effectType, name);

    if (! namesake)
        return store();

    if (namesake->factory)
        return refuseName();

    context.prompts.ask (
        { Prompts::Icon::info, alertTitle, getText (TextId::promptBlocklibSaveOverwrite), { "OK", "Cancel" }, {} },
        lifetime.guard ([this, store] (Prompts::Answer answer) { answer.button == 0 ? store() : dialog.editName(); }));
}

void BlockLibraryCommands::acceptRename (const juce::String& name)
{
    // If the entry has gone or the name is the same, nothing is queued and the dialog just closes.
    if (auto entry = library.findEntryByIdentity (dialog.getEntryId()); entry && entry->name != name)
    {
        // Comparing identities keeps the entry from being refused as its own namesake.
        if (const auto namesake = library.findEntryByName (entry->effectType, name);
            namesake && namesake->identity != entry->identity)
            return refuseName();

        // The copy must be taken before the name changes, as it is what the library gets back if
        // writing fails. The empty third field tells writeChangedEntries() to leave the loaded
        // marks alone.
        const auto before = entry;
        entry->name = name;
        library.updateEntry (*entry);
        unwritten.push_back ({ entry->identity, before, std::nullopt });
    }

    finishSave();
}

void BlockLibraryCommands::refuseName()
{
    context.prompts.showAlert (Prompts::Icon::warning, alertTitle, getText (TextId::promptBlocklibSaveUniqueName),
                               lifetime.guard ([this] { dialog.editName(); }));
}

// Adds the block as a new entry, or puts its data into the replaced one, in memory only: the
// caller must follow with writeChangedEntries(). A single-channel block on channel 2 will be
// marked as loaded for channel 2, an entire block for allChannels.
void BlockLibraryCommands::storeBlock (BlockLibraryEntry block, uint16_t effectId,
                                       const std::optional<BlockLibraryEntry>& replaced)
{
    // Modifiers belong to the whole block.
    if (block.singleChannel)
        block.auxData.clear();

    // The block is only marked as loaded from the entry once the entry is in its file.
    const LoadedEntryRecord loadedAs { effectId, block.singleChannel ? block.channel : LoadedEntryRecord::allChannels };

    // The block is moved away here, so loadedAs had to be built from it beforehand. The empty
    // second field records that there was no earlier entry to go back to.
    if (! replaced)
    {
        const auto serial = library.addEntry (std::move (block));
        unwritten.push_back ({ library.findEntryBySerial (serial)->identity, std::nullopt, loadedAs });
        return;
    }

    // Starting from a copy of the replaced entry keeps its identity, under which it is updated and
    // later found again.
    auto entry = *replaced;
    entry.copyDataFrom (block);
    entry.singleChannel = block.singleChannel;
    entry.channel = block.channel;

    library.updateEntry (entry);
    unwritten.push_back ({ entry.identity, replaced, loadedAs });
}

void BlockLibraryCommands::finishSave()
{
    dialog.closeDialog();
    pendingSave.reset();
    writeChangedEntries();
}

// Settles each queued change by itself, so one file that can't be written doesn't undo the others.
// The queue is empty afterwards, whatever the result.
bool BlockLibraryCommands::writeChangedEntries()
{
    const auto result = library.saveEntry();

    for (const auto& [identity, before, loadedAs] : std::exchange (unwritten, {}))
    {
        // An entry still flagged as changed after saveEntry() didn't reach its file.
        if (const auto entry = library.findEntryByIdentity (identity); entry && ! entry->changed)
        {
            if (loadedAs)
                library.setLoadedEntry (loadedAs->effectId, loadedAs->channel, entry->serial);
        }
        else
        {
            library.takeBackUnsaved (identity, before);
        }
    }

    // Comes after the marks and the take-backs, so that the selector shows the final state, and
    // before the alert.
    selector.refresh();

    if (result.failed())
        context.prompts.showAlert (Prompts::Icon::warning, alertTitle, result.getErrorMessage());

    return result.wasOk();
}

//==============================================================================
void BlockLibraryCommands::renameBlockLibraryEntry()
{
    if (const auto entry = selector.getSelectedEntry())
        dialog.showDialog (this, Mode::rename, entry->identity, entry->name);
}

void BlockLibraryCommands::deleteBlockLibraryEntry()
{
    const auto entry = selector.getSelectedEntry();

    if (! entry)
        return;

    // Holds the identity rather than relying on the selection, which may have moved on by the time
    // the user answers. Button 0 is Yes.
    const auto onAnswer = [this, identity = entry->identity] (Prompts::Answer answer)
    {
        if (answer.button != 0)
            return;

        if (const auto result = library.deleteEntryFile (identity, true); result.failed())
            context.prompts.showAlert (Prompts::Icon::warning, alertTitle, result.getErrorMessage());

        selector.refresh();
    };

    context.prompts.ask ({ Prompts::Icon::warning,
                           getText (TextId::promptGlobalBlockDeleteTitle),
                           getText (TextId::promptGlobalBlockDelete),
                           { getText (TextId::promptYes), getText (TextId::promptNo) },
                           {} },
                         lifetime.guard (onAnswer));
}

void BlockLibraryCommands::showBlockLibraryFolder()
{
    // Prefers the folder of the selected entry's file, and falls back on the library folder when
    // nothing is selected or the file no longer exists.
    const auto entry = selector.getSelectedEntry();
    const auto folder =
        entry && entry->file.existsAsFile() ? entry->file.getParentDirectory() : library.getLibraryFolder();

    if (folder.isDirectory())
        services.launcher.openFile (folder);
}

void BlockLibraryCommands::onLibraryLoaded()
{
    if (library.wereErrorsLogged())
        context.panels.showBubbleMessage (getText (TextId::promptBlocklibErrorLogged), errorsLoggedBubbleMs);

    selector.refresh();
}

//==============================================================================
void BlockLibraryCommands::insertEntry (uint16_t serial)
{
    const auto entry = library.findEntryBySerial (serial);
    const auto target = selector.getEffectId();

    // The block may have changed while the list of entries was open.
    if (! entry || entry->effectType != effectIdToType (target))
        return;

    // A single-channel entry goes to the channel that is current now, not the one it was saved
    // from: saved on channel 0 and inserted while channel 1 is current, it is pasted to and
    // recorded for channel 1.
    const auto channel = entry->singleChannel ? device.getCurrentChannel (target) : LoadedEntryRecord::allChannels;

    // Recorded only if the device accepted the paste. The mark itself follows in
    // deviceStatusChanged().
    if (entry->singleChannel ? device.pasteChannel (target, channel, &*entry) : device.pasteBlock (target, &*entry))
        pendingLoad = LoadedEntryRecord { target, channel, serial };
}

juce::String BlockLibraryCommands::getPresetName() const
{
    return device.getPresetStatus().value_or (PresetStatusBlock()).presetName.trim();
}

juce::String BlockLibraryCommands::getText (TextId id) const { return context.texts.getText (id); }

} // namespace qb7
