#pragma once

#include "base/Prompts.h"
#include "device/ops/DeviceManagerListener.h"
#include "manager/jobs/VornManageThread.h"
#include "manager/slots/SaveJournal.h"
#include "manager/slots/SlotImport.h"
#include "model/TextId.h"

namespace qb7
{

/** The manager without its window: stages the user's changes to the device's memory, and saves them.

    Nothing reaches the device before saveChanges(). An operation that needs the slots' contents reads them first, and
    is abandoned unless all of them arrive. Whatever a save could not write stays staged, even while the device is
    unplugged, and a save that moves sounds keeps them in a journal on disk until it has ended (SaveJournal). Each
   operation asks and warns through Prompts, and is ignored unless canEdit(). Message thread only.
*/
class ManageSession : private DeviceManagerListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The session has been opened, or has gone to the other tab. */
        virtual void sessionOpened() = 0;
        virtual void sessionClosed() = 0;
        virtual void slotsChanged() = 0;
        virtual void selectSlots (const SlotIndexes&) = 0;

        /** A save has put the sound that was playing elsewhere, and the unit plays it there. The selection is the
            user's and otherwise stays where it is; only one that was on the sound may follow it.
        */
        virtual void playingSoundMoved (int /*from*/, int /*to*/) {}
    };

    using Action = std::function<void()>;

    ManageSession (const ManageServices&, Listener&);
    ~ManageSession() override;

    /** Also switches tabs, asking before it discards staged changes. */
    void open (ManageTab);

    /** May ask first, and waits for a transfer to end. Calls back, if there is a callback, only once it has closed. */
    void requestClose (Action whenClosed);

    /** Closes, unless there is a save to finish once the device is back; with changes staged, asks first. */
    void deviceLost();

    /** Follows the transfer or the import under way. Once the device is ready, it also offers back a save that an
        earlier run left unfinished, so it should be called even while the session is closed.
    */
    void tick();

    bool isOpen() const { return opened; }
    bool isWorking() const { return worker != nullptr || importer != nullptr; }
    bool canEdit() const;

    /** Also needs the device, which the session may outlast while a save is to be completed. */
    bool canSave() const;
    VornManageThread::Progress getProgress() const;

    ManageTab getTab() const { return tab; }
    juce::String getTitle() const;
    const ManageSlotList& getSlots() const { return slots; }
    bool hasClipboard() const { return ! clipboards[(size_t) tab].empty(); }

    /** "B2" for a preset, "045" for a cabinet. */
    juce::String getSlotNumberText (int index) const;

    //==============================================================================
    enum class Drop
    {
        copy,
        move,
        swap
    };

    void cutOrCopy (const SlotIndexes&, bool copy);
    void paste (const SlotIndexes& selection);
    void drop (Drop, const SlotIndexes& sources, int target);
    void clear (const SlotIndexes&);
    void rename (int index, const juce::String& name);
    void sortByName (const SlotIndexes& unbrokenRun);
    void revert (const SlotIndexes&);
    void revertAll();
    void refreshNames();

    void importFromFile (int target);
    void importFiles (juce::StringArray paths, int target);
    void importEntries (std::vector<BrowserEntry>, int target);
    void exportSlots (const SlotIndexes&);

    void saveChanges();
    void loadPreset (int index);
    void auditionCab (int index);
    void saveBlocksToLibrary (const SlotIndexes&);
    void resetAmpBlocks (const SlotIndexes&);

    void warn (TextId);

private:
    void deviceStatusChanged (OperationStatus) override;

    void fill (ManageTab);
    void close();
    std::vector<ManageSlot> readStoredSlots() const;
    void queueNameRefresh();
    void slotsWereEdited();
    void dropNow (Drop, const SlotIndexes& sources, int target);

    void warn (const juce::String& message);
    void confirm (const juce::String& message, Action onOk);

    /** A question before staged slots are given up: after a save that was cut short, it says what may be lost. */
    void confirmDropping (const juce::String& question, Action onOk);

    /** Runs an edit of these slots at once, unless it would replace one that may be the only copy of a sound. */
    void confirmReplacing (const SlotIndexes& targets, Action edit);
    SlotIndexes getRange (int first, size_t count) const;
    void confirmReplacingEditBuffer (Action onOk);
    bool checkRoom (int target, size_t count, TextId warning);
    juce::String listSlots (const SlotIndexes&) const;
    juce::String text (TextId) const;

    /** For the answer to a prompt: it is dropped when the list has been filled again or a transfer has begun. */
    template <typename Callback>
    auto whileUnchanged (Callback callback)
    {
        return lifetime.guard (
            [this, callback, fillsThen = numFills] (auto... answer)
            {
                if (opened && numFills == fillsThen && ! isWorking())
                    callback (answer...);
            });
    }

    // Transfers
    void prepareOperation (const SlotIndexes& sources, std::optional<int> target, Action operation);
    void startJob (ManageJob, std::vector<ManageJobItem>, Action whenRead = {});
    void startPresetJob (ManageJob, const SlotIndexes&);
    void startSaving();
    Bytes getDataToWrite (int index) const;

    /** The name of the sound in a preset dump or cabinet image read from the device; empty if it can't be read. */
    juce::String readSoundName (ByteSpan) const;
    void adoptDoneItems();
    void returnToPresetBefore (const VornManageThread&);

    /** After returnToPresetBefore(): a paragraph on the sound that a failed write took from the edit buffer. */
    juce::String describeChangedEditBuffer (const VornManageThread&) const;
    void returnTo (int preset);
    void finishJob();
    void askToStopJob (Action whenClosed);

    // Files
    void finishImport();
    void chooseExportFiles (const SlotIndexes&);
    void writeExportFiles (const SlotIndexes&, const juce::File& folder,
                           const std::function<juce::File (int)>& getFile);
    juce::String getExportName (int index) const;

    const ManageServices services;
    Listener& listener;

    ManageTab tab = ManageTab::presets;
    ManageSlotList slots;
    std::array<std::vector<ManageSlot>, 2> clipboards;
    int numFills = 0;
    bool opened = false, hasShownIntroduction = false;
    bool presetsChanged = false, editBufferReplaced = false;

    /** From the start of a save until nothing is staged: a staged slot may then be the only copy of its sound. */
    bool saveUnfinished = false;

    // The journal keeps what a save writes while the editor may hold the only copy of a sound; see SaveJournal.
    bool needsJournal() const;
    [[nodiscard]] juce::Result writeJournal (bool saveFailed = false) const;
    void endSave();
    void offerUnfinishedSave();
    std::optional<SaveJournal> readEarlierJournal();
    void keepEarlierJournal (Action then);
    void resumeSave (const SaveJournal&, bool putBack);
    void keepAsFiles (const SaveJournal&);

    /** Notes what each location to be written holds now, where a staged slot holds it or it is empty; gives the
        locations that must be read first.
    */
    SlotIndexes noteWhatTheSaveReplaces();

    const juce::File journalFile;
    bool journalWritten = false, journalLookedFor = false;

    /** What each location that the unfinished save writes held before it began, for putting them all back. */
    std::map<int, SaveJournal::Before> heldBefore;

    /** The read under way is of what the save is about to replace, and leaves the staged slots as they are. */
    bool readingBefore = false;

    std::unique_ptr<VornManageThread> worker;

    /** For each location that the save under way writes, where the sound that it puts there came from. */
    std::map<int, std::optional<int>> savedOrigins;

    /** Where the sound that was playing before a job that failed is now, to be loaded once the session closes. */
    std::optional<int> soundToReturnTo;
    size_t numAdopted = 0;

    /** The hub's count of lost links as the job began: a link that came straight back has cut the job all the same. */
    int linkLossesAtJobStart = 0;
    Action pendingOperation, closeAfterJob;

    std::unique_ptr<ImportThread> importer;
    int importTarget = 0;

    Lifetime lifetime;
};

} // namespace qb7
