/*
 * Turns requests from the panels into queued operations on the device, and keeps the picture of
 * the current preset in step with what the poller and those operations find. A request is checked
 * here, packed with its arguments and handed to the operation queue; when it ends, the queue calls
 * back through StepHost, which updates names, cache and recent presets and tells the poller where
 * to go on. The owner's regular tick drives the rest: a finished poll is taken over first, then
 * waiting name lists are considered, then the queue moves on, and last a held put-back may be
 * offered. After a change that moves parameter addresses, the hub and the poller's continuation
 * are held for a few ticks, so that the page on screen can ask first. A request that gives false
 * has queued nothing.
 */
#include "device/ops/QB7DeviceManager.h"

#include "device/link/MidiProcessing.h"
#include "device/ops/DefinitionCache.h"
#include "device/ops/DevicePoller.h"
#include "device/ops/steps/OperationQueue.h"
#include "device/ops/steps/OperationTable.h"
#include "device/protocol/EffectIds.h"
#include "formats/BlockLibraryManager.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
// Neither an empty place nor a shunt has parameters of its own to work on, so operations on a
// block are refused for both before they reach the queue.
bool isBlock (uint16_t effectId) { return effectId != EffectId::none && ! isShuntId (effectId); }
bool isScene (int scene) { return juce::isPositiveAndBelow (scene, numPresetScenes); }
bool isSlot (int slot) { return juce::isPositiveAndBelow (slot, numBlockSlots); }
bool isChannel (int channel) { return juce::isPositiveAndBelow (channel, numBlockChannels); }

// A paste counts by its destination, not by its kind: one that goes to a stored preset leaves the
// edit buffer as it was. Its arguments are therefore compared with the two halves of the location
// that pastePreset fills in when it is given no preset number.
bool writesIntoTheEditBuffer (const DeviceMgrStateMachine& record)
{
    if (record.operation != Operation::pastePreset)
        return editsThePreset (record.operation);

    // The arguments are a variant, and get_if gives null when they hold another alternative, such
    // as a put-back queued under the same operation; the paste then does not count as writing into
    // the edit buffer.
    const auto* upload = std::get_if<Arguments::Upload> (&record.arguments);
    return upload != nullptr && upload->locationHigh == editBufferDumpLocation[0]
           && upload->locationLow == editBufferDumpLocation[1];
}

// Decides at queueing time whether a held put-back has lost its meaning. Here a paste counts
// wherever it goes, unlike in writesIntoTheEditBuffer, which looks at the location.
bool replacesTheSound (Operation operation)
{
    using enum Operation;
    return operation == changePreset || operation == revertPreset || operation == clearPreset
        || operation == pastePreset || operation == listPresetAndSceneNames || operation == batchSetParameter;
}
} // namespace

/** What the queue hands back to the manager: the steps and consequences that reach beyond a single operation. */
class QB7DeviceManager::StepHost : public OperationQueue::Owner
{
public:
    // Takes its settings through the manager's services, so the manager must have initialised that
    // member before it makes this host.
    explicit StepHost (QB7DeviceManager& owner) : manager (owner), settings (owner.services.settings) {}

    void resetPollClock() override { manager.resetPollClock(); }

    // Loads what was saved for this device and chooses what must still be read: all definitions
    // when the saved ones are missing or differ, otherwise just the name lists that the settings
    // ask for. The block library follows in either case.
    void loadEffectDefinitionsCache() override
    {
        const auto identity = manager.getIdentity();

        // Without a firmware identity there is nothing to choose the saved definitions by, and the
        // optional is dereferenced further down.
        if (! identity.firmware)
            return;

        if (const auto loaded = manager.cache->load (identity); loaded != DefinitionCache::Load::trusted)
        {
            manager.queryAllParamDefinitions (
                loaded == DefinitionCache::Load::noneSaved ? DefinitionsRead::noneSaved : DefinitionsRead::savedDiffer);
        }
        else if (settings.readPresetsAtStartup || settings.readCabsAtStartup)
        {
            // These are not queued at once but left in namesDue, so that the page on screen gets
            // its values before long lists of names occupy the device.
            manager.refreshNamesAfterThePage (settings.readPresetsAtStartup, settings.readCabsAtStartup);
        }

        const auto& firmware = *identity.firmware;
        // The library is keyed by model and firmware version, so the same model with another minor
        // version counts as a new device.
        const auto isNewDevice = manager.services.blockLibrary.setDeviceKey ({ firmware.model, uint8_t (firmware.major),
                                                                               uint8_t (firmware.minor) });

        // A reconnect of the same device after a completed load reads nothing again, while a load
        // that failed or never ran is tried once more.
        if (isNewDevice || manager.getResult (Operation::libraryLoad) != OperationResult::completed)
            manager.loadBlockLibrary();
    }

    // Runs for each outcome, not just for success. What depends on the edit buffer or on moved
    // addresses comes first, as a failed operation may have changed them too; names and cache
    // follow only after completion.
    void operationEnded (const DeviceMgrStateMachine& record) override
    {
        // Also for one that failed half way: what it left is not what was there before.
        if (movesParameterAddresses (record.operation))
            manager.noteAddressesMoving();

        // It has read the preset it left the device on, so the next poll would find nothing new to list.
        if (const auto number = manager.getCurrentPresetNumber(); number && movesParameterAddresses (record.operation))
            manager.recentPresets.addPreset (*number);

        manager.followReadBack (record);
        // Any operation that ends withdraws the mark of an earlier save, and a completed save sets
        // it again below. It thus stands just from the end of a save to the next poll taken over,
        // unless another operation ends in between.
        manager.justSavedPreset.reset();

        // One that failed half way may have written some of it.
        if (const auto result = record.getResult();
            (result == OperationResult::completed || result == OperationResult::failed)
            && writesIntoTheEditBuffer (record))
            manager.noteEditConfirmed();

        if (record.getResult() != OperationResult::completed)
            return;

        switch (record.operation)
        {
            case Operation::queryAllParamDefinitions:
                // Must come before the save that the fall-through leads to, or the cache would be
                // written while still marked incomplete by queryAllParamDefinitions.
                manager.cache->setComplete (true);
                settings.editorVersion = GlobalConfiguration::currentEditorVersion;
                [[fallthrough]];

            case Operation::refreshPresetNames:
            case Operation::refreshCabinetNames:
                manager.saveEffectDefinitionsCache();
                break;

            case Operation::savePreset:
                // Remembers the target so that takeOverPoll can correct the name entered below,
                // which comes from the last picture and may be older than what was saved.
                manager.justSavedPreset = record.getArguments<Arguments::Save>().value;

                if (const auto status = manager.getPresetStatus())
                    manager.setPresetName (*manager.justSavedPreset, status->presetName);

                break;

            case Operation::importUserCab:
            {
                // The name list is brought up to date from the import's own arguments, without
                // asking the device for its cabinet names again.
                const auto& cabinet = record.getArguments<CabImport>();
                manager.setNameListEntry (cabinet.bank, cabinet.slot, cabinet.name, cabinet.type);
                break;
            }

            default: break;
        }
    }

private:
    QB7DeviceManager& manager;
    QB7GlobalConfiguration& settings;
};

//==============================================================================
QB7DeviceManager::QB7DeviceManager (const DeviceServices& servicesToUse)
    : DeviceState (servicesToUse.effects), services (servicesToUse),
      cache (std::make_unique<DefinitionCache> (services)),
      poller (std::make_unique<DevicePoller> (services, *this)),
      stepHost (std::make_unique<StepHost> (*this)),
      operations (std::make_unique<OperationQueue> (services, *this, *stepHost))
{
}

// Defined here because StepHost is complete only in this source, and destroying it needs the
// complete type.
QB7DeviceManager::~QB7DeviceManager() = default;

void QB7DeviceManager::addListener (Listener* listener) { operations->listeners.add (listener); }
void QB7DeviceManager::removeListener (Listener* listener) { operations->listeners.remove (listener); }
// The view is kept twice: the queue has its own use for it, and followNamesDue asks it how much
// the page still waits for. Null is allowed here and counts as a page that waits for nothing.
void QB7DeviceManager::setView (DeviceOperationsView* newView)
{
    view = newView;
    operations->setView (view);
}

// The order matters: a poll taken over may start a new hold for the page's reads, and
// followNamesDue must see that hold in the same tick.
void QB7DeviceManager::tick()
{
    // With a count of 3 the release comes on the third tick: 3 to 2, 2 to 1, 1 to 0. At 0 the
    // first test fails, so one hold is released once. Counting before the poll is taken over keeps
    // a hold begun in this tick at its full length.
    if (continuationTicks > 0 && --continuationTicks == 0)
        releaseChangeReads();

    takeOverPoll();
    followNamesDue();
    operations->tick (connected);
    offerHeldPutBack();
}

// Asks the user once whether to restore what a failed operation overwrote, and queues that same
// operation again with the put-back as its arguments.
void QB7DeviceManager::offerHeldPutBack()
{
    // Only once the device has answered a poll since, with nothing else under way, and once the user has read what the
    // failure left.
    if (offeringPutBack || isBusy() || ! isStateFresh() || services.prompts.isShowing())
        return;

    auto held = getHeldPutBack();

    if (! held)
        return;

    // Cleared before the question, so that it is not offered again whatever the answer; the local
    // copy carries the contents on.
    setHeldPutBack (std::nullopt);

    // Another preset has taken the edit buffer's place, and what was written over went with it.
    if (held->presetNumber != getCurrentPresetNumber())
        return;

    const Prompts::Question question { Prompts::Icon::question, deviceAlertTitle,
                                       "The QB7 answers again. Not all of what "
                                           + operations->getRecord (held->from).name
                                           + " wrote over could be put back as it was:\n"
                                           + held->whatIsLeft.joinIntoString ("\n")
                                           + "\n\nPut back what was there before?",
                                       { "Put Back", "Leave It" }, {} };

    // Set before asking, as ticks go on while the question is open and would otherwise come past
    // the guard at the top.
    offeringPutBack = true;
    services.prompts.ask (question, lifetime.guard ([this, putBack = std::move (*held)] (Prompts::Answer answer)
    {
        // Cleared for either answer, since a flag left standing would block later offers.
        offeringPutBack = false;

        // The user may have changed preset while the question was open.
        if (answer.button == 0 && putBack.presetNumber == getCurrentPresetNumber() && connected)
            queueOperation (putBack.from, putBack);
    }));
}

// Moves a finished poll into the shared state. What compares the new picture with the old one has
// to run before setPresetState, after which the current number is already the polled one.
void QB7DeviceManager::takeOverPoll()
{
    // Read before the snapshot is taken, as it tells a first picture after a start from a routine
    // refresh.
    const auto wasFresh = isStateFresh();

    if (auto snapshot = poller->takeSnapshot())
    {
        // A different number means that the preset changed without this manager having heard of it
        // yet, for instance by a switch on the unit.
        if (snapshot->status.presetNumber != getCurrentPresetNumber())
            recentPresets.addPreset (snapshot->status.presetNumber);

        // A name that was changed just before saving had not been polled yet. Polling may have rested for long,
        // though, and another preset been chosen on the unit.
        const auto polled = snapshot->status.presetNumber;

        // The exchange uses the mark up whether or not the name fits. Example: preset 5 is on and
        // was saved to 12. A poll that reports 12 or 5 shows the saved sound, so its name is
        // entered for 12; one that reports 30 shows another preset, and its name is left out.
        if (const auto saved = std::exchange (justSavedPreset, std::nullopt);
            saved && (polled == saved || polled == getCurrentPresetNumber()))
            setPresetName (*saved, snapshot->status.presetName);

        setPresetState (std::move (snapshot));
        // This picture ends the state of changing unless the operation itself is still active, in
        // which case the picture may yet be that of the preset before.
        changingPreset = isActive (Operation::changePreset);

        // A picture read anew, as at the start, is a change for every panel: the page on screen asks first, and the
        // names that wait for it see it waiting.
        if (namesDue && ! wasFresh && continuationTicks == 0)
        {
            services.hub.holdForChangeReads();
            continuationTicks = ticksBeforeContinuing;
        }
    }
}

//==============================================================================
void QB7DeviceManager::setConnected (bool isNowConnected)
{
    // The exchange gives the former value, so the body runs just on the step from connected to
    // disconnected; repeated reports of the same state do nothing.
    if (std::exchange (connected, isNowConnected) && ! connected)
    {
        poller->stop();
        deviceReady = false;
        setPresetState (std::nullopt);

        // The unit may come back with another edit buffer.
        setHeldPutBack (std::nullopt);
    }
}

// Forgets the device and its picture, but only once the query has been queued: a refusal leaves
// polling, identity and preset state as they were.
bool QB7DeviceManager::queryDeviceVersion()
{
    if (! queueOperation (Operation::queryDeviceVersion))
        return false;

    poller->stop();
    deviceReady = false;
    setIdentity ({});
    setPresetState (std::nullopt);

    // Another start decides for itself what it reads.
    namesDue.reset();
    return true;
}

void QB7DeviceManager::restartDevicePolling()
{
    queueOperation (Operation::initialization);
    deviceReady = true;
    poller->start (getModelByte());
}

// Settles how polling goes on after an operation: straight on from a picture that was partly read,
// or with the poll clock reset. The same facts decide whether other reads are held back for the
// page on screen.
void QB7DeviceManager::followReadBack (const DeviceMgrStateMachine& record)
{
    // What a read-back left out is read next, unless something since may have changed what it read: an edit that
    // was not read back.
    const auto state = getPresetState();
    // Three kinds of operation leave a picture that can be continued: those that move addresses,
    // those that only read, and those that failed. A plain edit that completed is none of these,
    // so its picture is not built upon.
    const auto readBack = movesParameterAddresses (record.operation) || onlyReads (record.operation)
                          || record.getResult() == OperationResult::failed;

    if (state && state->partlyRead && readBack)
        poller->continueFrom (*state);
    else
        resetPollClock();

    // Every panel reads what the change left as it hears of its end, and the page on screen goes first.
    if (movesParameterAddresses (record.operation) || (state && state->partlyRead && readBack))
    {
        // The hold on the hub and the tick count belong together: the count is what ends the hold
        // if the page never reports its reads through noteChangeReadsQueued.
        services.hub.holdForChangeReads();
        continuationTicks = ticksBeforeContinuing;
    }
}

void QB7DeviceManager::noteChangeReadsQueued()
{
    // Ends the hold early, as the page has now asked. Setting the count to 0 keeps tick from
    // releasing a second time, and a call with no hold under way does nothing.
    if (std::exchange (continuationTicks, 0) > 0)
        releaseChangeReads();
}

void QB7DeviceManager::releaseChangeReads()
{
    // Both sides are let go together: the poller may read the rest of the picture, and the hub may
    // pass on the reads that waited behind the page.
    poller->releaseContinuation();
    services.hub.releaseChangeReads();
}

void QB7DeviceManager::setPollingSuspended (bool shouldSuspend) { poller->setSuspended (shouldSuspend); }
void QB7DeviceManager::resetPollClock() { poller->resetPollClock(); }
bool QB7DeviceManager::isStateFresh() const { return poller->isFresh(); }
void QB7DeviceManager::saveEffectDefinitionsCache() { cache->save(); }

//==============================================================================
bool QB7DeviceManager::isActive (Operation operation) const { return operations->getRecord (operation).isActive(); }
OperationResult QB7DeviceManager::getResult (Operation operation) const
{
    return operations->getRecord (operation).getResult();
}
bool QB7DeviceManager::isBusy() const { return ! operations->isEmpty(); }

bool QB7DeviceManager::areAddressesMoving() const
{
    for (int index = 0; index < numOperations; ++index)
        if (const auto operation = Operation (index); movesParameterAddresses (operation) && isActive (operation))
            return true;

    return false;
}

// Looks at the whole record and not just the operation, so an active paste into a stored preset
// does not count.
bool QB7DeviceManager::isEditOperationUnderWay() const
{
    for (int index = 0; index < numOperations; ++index)
        if (const auto& record = operations->getRecord (Operation (index));
            record.isActive() && writesIntoTheEditBuffer (record))
            return true;

    return false;
}
bool QB7DeviceManager::isOperationInProgress() const { return operations->isOperationInProgress(); }
void QB7DeviceManager::cancelAllOperations() { operations->cancelAll(); }

// The one way into the queue for the requests below. Its side effects follow acceptance, so a
// refused operation neither marks addresses as moving nor drops the held put-back.
bool QB7DeviceManager::queueOperation (Operation operation, OperationArguments arguments)
{
    if (! operations->queueOperation (operation, std::move (arguments)))
        return false;

    // Noted here and again when the operation ends, because addresses may change at any point
    // between the two.
    if (movesParameterAddresses (operation))
        noteAddressesMoving();

    // What was written over is gone with the edit buffer, or has been written over again.
    if (replacesTheSound (operation))
        setHeldPutBack (std::nullopt);

    return true;
}

bool QB7DeviceManager::queueBlockOperation (Operation operation, const Arguments::Block& block)
{
    // otherChannel is checked even for operations that have no use for it, so callers without a
    // second channel must leave a valid number there.
    return isBlock (block.effectId) && isChannel (block.channel) && isChannel (block.otherChannel)
        && queueOperation (operation, block);
}

//==============================================================================
bool QB7DeviceManager::queryAllParamDefinitions (DefinitionsRead why)
{
    if (! queueOperation (Operation::queryAllParamDefinitions))
        return false;

    // The reason and the incomplete mark are set only for a read that was accepted. The mark goes
    // away when operationEnded sees the read completed, so one that fails or is cancelled leaves
    // the cache incomplete.
    definitionsReadReason = why;

    cache->setComplete (false);
    return true;
}

bool QB7DeviceManager::queryParamDefinitions (std::vector<ParamKey> keys)
{
    return queueOperation (Operation::queryParamDefinition, Arguments::ParamKeys { std::move (keys) });
}

bool QB7DeviceManager::refreshPresetNames() { return queueOperation (Operation::refreshPresetNames); }
bool QB7DeviceManager::refreshCabinetNames() { return queueOperation (Operation::refreshCabinetNames); }

// Requests add up: one for presets followed by one for cabinets leaves both due, and a false never
// withdraws an earlier true.
void QB7DeviceManager::refreshNamesAfterThePage (bool presets, bool cabinets)
{
    const auto before = namesDue.value_or (NamesDue {});
    namesDue = NamesDue { before.presets || presets, before.cabinets || cabinets };
    // The page's time is measured anew from the next tick that finds everything quiet.
    pageAwaitedSince.reset();
}

// Starts the waiting name reads once the page on screen has its values, or has made no progress
// for longestPageWaitMs, so that a read which never gets its answer cannot keep the names back for
// good.
void QB7DeviceManager::followNamesDue()
{
    if (! namesDue)
        return;

    // Until then the page may show the sound before, or not yet have asked for the one that the unit holds now.
    if (! connected || isBusy() || ! isStateFresh() || services.hub.areChangeReadsAwaited())
        return pageAwaitedSince.reset();

    const auto now = services.clock.nowMs();
    const auto waits = view != nullptr ? view->countWaitsOnPage() : 0;

    // Progress restarts the clock: going from 5 waits to 3 grants the full time again, while
    // staying at 3 or rising to 4 lets it run on.
    if (const auto before = std::exchange (pageWaits, waits); ! pageAwaitedSince || waits < before)
        pageAwaitedSince = now;

    if (waits > 0 && now - *pageAwaitedSince < longestPageWaitMs)
        return;

    // Emptied before queueing, so the next tick does not queue the same lists again.
    const auto names = *std::exchange (namesDue, std::nullopt);

    if (names.presets)
        refreshPresetNames();

    if (names.cabinets)
        refreshCabinetNames();
}

bool QB7DeviceManager::loadBlockLibrary() { return queueOperation (Operation::libraryLoad); }
bool QB7DeviceManager::listPresetAndSceneNames() { return queueOperation (Operation::listPresetAndSceneNames); }

bool QB7DeviceManager::queryBlockForLibrary (uint16_t effectId, bool ampOnly)
{
    return queueBlockOperation (Operation::libraryQueryBlock, { .effectId = effectId, .ampOnly = ampOnly });
}

bool QB7DeviceManager::queryAllBlocksForLibrary()
{
    // Goes past queueBlockOperation, whose check of the effect ID would make no sense for a
    // request that names no single block.
    return queueOperation (Operation::libraryQueryAllBlocks, Arguments::Block());
}

//==============================================================================
void QB7DeviceManager::changePreset (int presetNumber, bool ask)
{
    // A change already active is not stacked with another, and numbers run from 0 to one below the
    // preset count. Either case is dropped without a word.
    if (isActive (Operation::changePreset) || ! juce::isPositiveAndBelow (presetNumber, getPresetCount()))
        return;

    // Captures the number by value, as the question may be answered long after this call has
    // returned.
    const auto change = [this, presetNumber]
    {
        changingPreset = true;
        queueOperation (Operation::changePreset, Arguments::Number { presetNumber });
    };

    if (ask)
        confirmDiscardingEdits (change);
    else
        change();
}

void QB7DeviceManager::rereadPreset()
{
    // Runs as a preset change with other arguments, so it also drops a held put-back and moves
    // addresses on the same terms, but the user is not asked about unsaved edits.
    if (queueOperation (Operation::changePreset, Arguments::Reread {}))
        changingPreset = true;
}

void QB7DeviceManager::confirmDiscardingEdits (std::function<void()> onConfirmed)
{
    // With nothing to lose, or with the prompt turned off, the action runs within this call;
    // otherwise it runs when the user answers, and not at all on Cancel.
    if (! isPresetEdited() || ! services.settings.promptEdited)
        return onConfirmed();

    const Prompts::Question question { Prompts::Icon::warning, deviceAlertTitle,
                                       "Do you want to discard unsaved changes?\n"
                                       "If you continue, unsaved changes will be lost.",
                                       { "OK", "Cancel" }, {} };

    services.prompts.ask (question, lifetime.guard ([onConfirmed] (Prompts::Answer answer)
    {
        if (answer.button == 0)
            onConfirmed();
    }));
}

bool QB7DeviceManager::savePreset (int presetNumber)
{
    // The current number goes along with the target, since they may differ: saving to 12 while 5
    // is on passes 12 and 5.
    return juce::isPositiveAndBelow (presetNumber, getPresetCount())
        && queueOperation (Operation::savePreset, Arguments::Save { presetNumber, getCurrentPresetNumber() });
}

// A revert needs a known current preset, whereas clearing does not depend on which one is on.
bool QB7DeviceManager::revertPreset() { return getCurrentPresetNumber() && queueOperation (Operation::revertPreset); }
bool QB7DeviceManager::clearPreset() { return queueOperation (Operation::clearPreset); }

bool QB7DeviceManager::dumpPreset (Operation purpose)
{
    // Relies on the order of the enumeration: the file operations must stay together between these
    // two names, or others would be let through or refused.
    return purpose >= Operation::fileSnapshot && purpose <= Operation::fileExportToTemplates
           && queueOperation (purpose);
}

bool QB7DeviceManager::pastePreset (Bytes dump, std::optional<int> presetNumber)
{
    if (presetNumber && ! juce::isPositiveAndBelow (*presetNumber, getPresetCount()))
        return false;

    // The number is split into two parts of seven bits: preset 300 gives 300 >> 7 = 2 and 300 &
    // 0x7f = 44, as 2 * 128 + 44 = 300. Without a number the edit buffer's location takes their
    // place, which writesIntoTheEditBuffer later recognises.
    const auto high = presetNumber ? uint32_t (*presetNumber >> 7) : editBufferDumpLocation[0];
    const auto low = presetNumber ? uint32_t (*presetNumber & 0x7f) : editBufferDumpLocation[1];
    return queueOperation (Operation::pastePreset,
                           Arguments::Upload { std::move (dump), uint16_t (high), uint16_t (low) });
}

bool QB7DeviceManager::batchSetParameter (std::vector<int> presetNumbers, int channel, const ParameterChange& change)
{
    return queueOperation (Operation::batchSetParameter,
                           Arguments::BatchSet { std::move (presetNumbers), channel, change });
}

//==============================================================================
bool QB7DeviceManager::changeScene (int scene)
{
    return isScene (scene) && queueOperation (Operation::changeScene, Arguments::Number { scene });
}

bool QB7DeviceManager::setSceneName (int scene, const juce::String& name)
{
    return isScene (scene) && queueOperation (Operation::setSceneName, Arguments::SceneName { scene, name });
}

bool QB7DeviceManager::copyScene (int sourceScene, unsigned targetMask)
{
    return isScene (sourceScene)
           && queueOperation (Operation::copyScene, Arguments::SceneCopy { sourceScene, targetMask });
}

bool QB7DeviceManager::swapScenes (int firstScene, int secondScene)
{
    return isScene (firstScene) && isScene (secondScene)
        && queueOperation (Operation::swapScenes, Arguments::SceneSwap { firstScene, secondScene });
}

//==============================================================================
bool QB7DeviceManager::setBlockBypass (uint16_t effectId, BypassState state, bool allScenes)
{
    // A toggle of a state that is not known yet would be a guess.
    const auto before = isBlockBypassed (effectId);
    // Comparing the optional with false gives true only for a block known to be engaged, so a
    // toggle then bypasses it. An unknown state also compares as unequal, but the condition below
    // refuses that toggle.
    const auto bypassed = state == BypassState::toggle ? before == false : state == BypassState::bypassed;

    return isBlock (effectId) && (state != BypassState::toggle || before.has_value())
           && queueOperation (allScenes ? Operation::setBypassInAllScenes : Operation::bypassBlock,
                              Arguments::Bypass { effectId, bypassed });
}

bool QB7DeviceManager::setAllBlocksBypass (bool bypassed)
{
    return queueOperation (Operation::bypassAllBlocks, Arguments::Bypass { .bypassed = bypassed });
}

bool QB7DeviceManager::setBlockChannel (uint16_t effectId, int channel, bool allScenes)
{
    return queueBlockOperation (allScenes ? Operation::setChannelInAllScenes : Operation::setChannel,
                                { effectId, channel });
}

bool QB7DeviceManager::resetBlockChannels (uint16_t effectId, bool allChannels, bool ampOnly)
{
    return isBlock (effectId)
        && queueOperation (Operation::resetChannels, Arguments::ChannelReset { effectId, allChannels, ampOnly });
}

bool QB7DeviceManager::moveBlock (int fromSlot, int toSlot, bool shift)
{
    return isSlot (fromSlot) && isSlot (toSlot)
        && queueOperation (Operation::blockMove, Arguments::BlockMove { fromSlot, toSlot, shift });
}

bool QB7DeviceManager::copyBlock (uint16_t effectId, bool ampOnly)
{
    return queueBlockOperation (Operation::blockCopy, { .effectId = effectId, .ampOnly = ampOnly });
}

bool QB7DeviceManager::copyChannel (uint16_t effectId, int channel, bool ampOnly)
{
    return queueBlockOperation (Operation::channelCopy,
                                { .effectId = effectId, .channel = channel, .ampOnly = ampOnly });
}

bool QB7DeviceManager::pasteBlock (uint16_t effectId, const BlockLibraryEntry* entry)
{
    // Without an entry the clipboard is pasted as it stands when the paste is queued. The channel
    // of 0 merely fills its place for a whole block, and no amp colour goes along.
    return isBlock (effectId)
           && queueOperation (
               Operation::blockPaste,
               Arguments::Paste { effectId, 0, entry != nullptr ? *entry : getBlockClipboard(), std::nullopt });
}

bool QB7DeviceManager::pasteChannel (uint16_t effectId, int channel, const BlockLibraryEntry* entry)
{
    // A library entry brings no amp colour; only the channel clipboard can hold one, and it is
    // passed on just when the target is amp1.
    const auto source = entry != nullptr ? ChannelClipboard { *entry, std::nullopt } : getChannelClipboard();
    const auto ampColour = effectId == EffectId::amp1 ? source.ampColour : std::nullopt;

    return isBlock (effectId) && isChannel (channel)
        && queueOperation (Operation::channelPaste, Arguments::Paste { effectId, channel, source.entry, ampColour });
}

bool QB7DeviceManager::copyChannelToAll (uint16_t effectId, int sourceChannel, bool ampOnly)
{
    // The 0 stands in the place of the second channel, which this operation does not need but the
    // shared check looks at.
    return queueBlockOperation (Operation::channelCopyToAll, { effectId, sourceChannel, 0, ampOnly });
}

bool QB7DeviceManager::copyChannelToAnother (uint16_t effectId, int sourceChannel, int targetChannel, bool ampOnly)
{
    return queueBlockOperation (Operation::copyChannelToAnother, { effectId, sourceChannel, targetChannel, ampOnly });
}

bool QB7DeviceManager::swapChannels (uint16_t effectId, int firstChannel, int secondChannel, bool ampOnly)
{
    return queueBlockOperation (Operation::swapChannels, { effectId, firstChannel, secondChannel, ampOnly });
}

//==============================================================================
bool QB7DeviceManager::importUserCab (CabBank bank, int slot, ByteSpan image)
{
    // An empty result means that the image cannot be imported, and nothing is queued. Otherwise
    // the prepared cabinet becomes the arguments, from which operationEnded later takes bank,
    // slot, name and type for the name list.
    auto cabinet = prepareCabImport (bank, slot, image);
    return cabinet && queueOperation (Operation::importUserCab, std::move (*cabinet));
}

bool QB7DeviceManager::exportUserCab (CabBank bank, int slot)
{
    return queueOperation (Operation::exportUserCab, Arguments::Number { getCabSlotNumber (bank, slot) });
}

bool QB7DeviceManager::download (Bytes frames)
{
    // Shares the argument type of a paste but gives no location; the edit buffer test looks at
    // locations for pastePreset alone.
    return queueOperation (Operation::download, Arguments::Upload { std::move (frames) });
}

} // namespace qb7
