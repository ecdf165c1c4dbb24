#pragma once

#include "base/Prompts.h"
#include "device/ops/DeviceManagerListener.h"
#include "device/ops/DeviceOperationsView.h"
#include "device/ops/DeviceServices.h"
#include "device/ops/DeviceState.h"
#include "device/ops/MostRecentPresetList.h"

namespace qb7
{

class DefinitionCache;
class DeviceMgrStateMachine;
class DevicePoller;
class OperationQueue;

/** Runs every long exchange with the device as a named operation, polls the device, and holds what is known about it
    (see DeviceState, whose half of the interface is safe on any thread).

    Owned by the application context, and used on the message thread. Each call that asks for an operation queues it
    and returns at once; it gives false, and queues nothing, while that operation is still queued or running, or when
    its arguments name nothing that it can work on. Listeners hear how it went. Presets, scenes, channels and slots
    count from 0.
*/
class QB7DeviceManager : public DeviceState
{
public:
    using Listener = DeviceManagerListener;

    explicit QB7DeviceManager (const DeviceServices&);
    ~QB7DeviceManager() override;

    void addListener (Listener*);
    void removeListener (Listener*);

    /** May be null, and must be set to null before the view is deleted. */
    void setView (DeviceOperationsView*);

    /** Takes over the latest poll, moves the current operation on (or ends them all when the device has gone) and
        tells the listeners. Never waits for the device.
    */
    void tick();

    //==============================================================================
    // The connection. When the ports come up, the owner calls setConnected() and queryDeviceVersion(); when that has
    // ended and the owner accepts the device, restartDevicePolling(). The rest follows by itself: the cached or freshly
    // read definitions, the names and the block library.

    /** Going offline stops the polling and forgets the current preset. */
    void setConnected (bool);
    bool isConnected() const { return connected; }

    /** Forgets the device's identity and asks for it again. */
    bool queryDeviceVersion();
    void restartDevicePolling();

    /** True from restartDevicePolling() until the device goes. */
    bool isDeviceReady() const { return deviceReady; }

    /** For a panel that needs the link to itself. Polling also rests while an operation is queued. */
    void setPollingSuspended (bool shouldSuspend);

    /** Polls everything as soon as polling is allowed. The end of every operation does this too. */
    void resetPollClock();

    /** True once a poll that began after the last resetPollClock() has been taken over. */
    bool isStateFresh() const;

    /** Said by the page on screen once it has asked its reads of a change that has just ended. Until then, or for two
        ticks after the change ended when no page says it, the rest of what the panels and the device poller read to
        follow the change waits behind those reads (see MidiProcessing::holdForChangeReads()).
    */
    void noteChangeReadsQueued();

    /** Writes the definitions and names to their cache file, if they are complete and have changed. Operations that
        read them do this themselves; the application does it when it quits.
    */
    void saveEffectDefinitionsCache();

    MostRecentPresetList& getRecentPresets() { return recentPresets; }

    //==============================================================================
    /** True while the operation is queued or running. */
    bool isActive (Operation) const;
    OperationResult getResult (Operation) const;

    /** True while any operation is queued or running. */
    bool isBusy() const;

    /** True while an operation that moves the parameters' addresses is queued or running. */
    bool areAddressesMoving() const override;

    /** True while an operation has begun and not yet ended: communication should not be paused then. */
    bool isOperationInProgress() const;

    /** Ends them all without an alert. Call it before closing the ports on purpose. */
    void cancelAllOperations();

    //==============================================================================
    // Definitions, names and the block library

    bool queryAllParamDefinitions (DefinitionsRead why = DefinitionsRead::asked);

    /** Why the latest read of all definitions was queued. */
    DefinitionsRead getDefinitionsReadReason() const { return definitionsReadReason; }
    bool queryParamDefinitions (std::vector<ParamKey>);
    bool refreshPresetNames();
    bool refreshCabinetNames();

    /** Reads the names once the page on screen shows what the unit holds now. While they are read, which takes
        seconds on a slow unit, the panels rest and ask nothing, so they wait until no operation is left, the poller
        has a picture of the preset, and no control of the view's page waits (DeviceOperationsView::countWaitsOnPage());
        but no longer than longestPageWaitMs after the page last came nearer to that, since the unit may leave a
        control waiting. Asked again meanwhile, it reads what either asked for.
    */
    void refreshNamesAfterThePage (bool presets, bool cabinets);

    /** Whether refreshNamesAfterThePage() has names to read that are not yet queued. */
    bool areNamesDue() const { return namesDue.has_value(); }

    /** A read's time-out: by then the unit has not answered what the page still waits for. */
    static constexpr int64_t longestPageWaitMs = 3000;

    bool loadBlockLibrary();

    /** Both fill getEffectRecords(). */
    bool queryBlockForLibrary (uint16_t effectId, bool ampOnly = false);
    bool queryAllBlocksForLibrary();

    /** Fills getListingText(). It loads every preset in turn, so unsaved changes are lost. */
    bool listPresetAndSceneNames();

    //==============================================================================
    // Presets

    /** With ask, goes through confirmDiscardingEdits() first. */
    void changePreset (int presetNumber, bool ask);

    /** Takes the edit buffer as the device holds it now, as after a change of preset but without choosing one on the
        device: for when something else has written into it. Nothing is asked, since nothing is discarded.
    */
    void rereadPreset();

    /** True from queueing a change of preset until the poll after it: the current number may be the old one. */
    bool isChangingPreset() const { return changingPreset; }

    /** Calls back at once, unless the preset is edited and the user wants to be asked: then only after OK. */
    void confirmDiscardingEdits (std::function<void()> onConfirmed);

    bool savePreset (int presetNumber);
    bool revertPreset();
    bool clearPreset();

    /** Fills getPresetDump() with the edit buffer. The purpose only decides the statuses: it is one of
        Operation::fileSnapshot, fileExportToSysex, getPresetData and fileExportToTemplates.
    */
    bool dumpPreset (Operation purpose);

    /** Uploads a preset dump into a stored preset or, without a number, into the edit buffer. */
    bool pastePreset (Bytes dump, std::optional<int> presetNumber = std::nullopt);

    /** Sets one parameter on one channel (or everyChannel) in each of the presets, and stores them. */
    bool batchSetParameter (std::vector<int> presetNumbers, int channel, const ParameterChange&);

    //==============================================================================
    // Scenes

    bool changeScene (int scene);
    bool setSceneName (int scene, const juce::String& name);

    /** Bit n of the mask stands for scene n. */
    bool copyScene (int sourceScene, unsigned targetMask);
    bool swapScenes (int firstScene, int secondScene);

    //==============================================================================
    // Blocks and channels. The amp takes its cabinet along, unless ampOnly is set.

    enum class BypassState
    {
        engaged = 0,
        bypassed = 1,
        toggle = 2
    };

    bool setBlockBypass (uint16_t effectId, BypassState, bool allScenes = false);
    bool setAllBlocksBypass (bool bypassed);
    bool setBlockChannel (uint16_t effectId, int channel, bool allScenes = false);

    /** Puts the current channel, or all of them, back to the defaults. */
    bool resetBlockChannels (uint16_t effectId, bool allChannels, bool ampOnly = false);

    /** With shift, the blocks in between move up; without, the two slots change places. */
    bool moveBlock (int fromSlot, int toSlot, bool shift);

    /** These fill the two clipboards. */
    bool copyBlock (uint16_t effectId, bool ampOnly = false);
    bool copyChannel (uint16_t effectId, int channel, bool ampOnly = false);

    /** Without an entry, these paste their clipboard. */
    bool pasteBlock (uint16_t effectId, const BlockLibraryEntry* entry = nullptr);
    bool pasteChannel (uint16_t effectId, int channel, const BlockLibraryEntry* entry = nullptr);

    bool copyChannelToAll (uint16_t effectId, int sourceChannel, bool ampOnly = false);
    bool copyChannelToAnother (uint16_t effectId, int sourceChannel, int targetChannel, bool ampOnly = false);
    bool swapChannels (uint16_t effectId, int firstChannel, int secondChannel, bool ampOnly = false);

    //==============================================================================
    // Cabinets and other data

    /** Also false for an image that prepareCabImport() refuses. */
    [[nodiscard]] bool importUserCab (CabBank, int slot, ByteSpan image);

    /** Fills getCabinetDump(). */
    bool exportUserCab (CabBank, int slot);

    /** Sends a series of the connected model's frames as they are. */
    bool download (Bytes frames);

private:
    bool isEditOperationUnderWay() const override;

    class StepHost;

    bool queueOperation (Operation, OperationArguments = {});
    bool queueBlockOperation (Operation, const Arguments::Block&);
    void takeOverPoll();

    /** At the end of an operation: polls everything, or completes the picture that its read-back left partly read. */
    void followReadBack (const DeviceMgrStateMachine&);
    void offerHeldPutBack();

    const DeviceServices services;
    bool connected = false, deviceReady = false, changingPreset = false, offeringPutBack = false;
    MostRecentPresetList recentPresets;
    std::optional<int> justSavedPreset;
    DefinitionsRead definitionsReadReason = DefinitionsRead::asked;

    std::unique_ptr<DefinitionCache> cache;
    std::unique_ptr<DevicePoller> poller;

    /** The ticks left before the rest of what follows a change goes, with the poller's completion of a picture that
        the change left partly read, though no page has said that it asked its reads: the panels queue theirs on the
        tick on which they hear that the change ended, or on the one after at the latest.
    */
    static constexpr int ticksBeforeContinuing = 2;
    int continuationTicks = 0;
    void releaseChangeReads();

    struct NamesDue
    {
        bool presets = false, cabinets = false;
    };

    /** See refreshNamesAfterThePage(). The page is awaited from the first tick on which nothing else holds the
        names back, and again from each tick on which fewer of its controls wait.
    */
    std::optional<NamesDue> namesDue;
    std::optional<int64_t> pageAwaitedSince;
    int pageWaits = 0;
    void followNamesDue();
    DeviceOperationsView* view = nullptr;
    std::unique_ptr<StepHost> stepHost;
    std::unique_ptr<OperationQueue> operations;
    Lifetime lifetime;

    JUCE_DECLARE_NON_COPYABLE (QB7DeviceManager)
};

} // namespace qb7
