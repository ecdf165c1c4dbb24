#pragma once

#include "base/Files.h"
#include "device/link/DeviceLock.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/BlockLibraryManager.h"
#include "support/LinkRig.h"

namespace qb7::test
{

/** A LinkRig with a device manager, and as much of the main window as it takes to connect it and keep it ticking.

    The clock stands still, so the device is polled only after an operation, in sync(), or when the test lets time run.
*/
struct DeviceRig : LinkRig,
                   private QB7DeviceManager::Listener,
                   private MidiProcessing::Listener,
                   private DeviceOperationsView
{
    enum class Start
    {
        connected, ///< Definitions, names and the current preset have been read, and the logs below are empty.
        fresh      ///< Nothing has been sent or cached yet; the first tick begins to connect.
    };

    explicit DeviceRig (Start start = Start::connected)
    {
        settings.load (prompts);
        blockLibrary.setLibraryFolder (juce::File (settings.blocksDefsDir));
        device.addListener (this);
        device.setView (this);
        hub.addListener (this);

        if (start == Start::connected)
            connectQuickly();
    }

    ~DeviceRig() override
    {
        device.setView (nullptr);
        hub.removeListener (this);

        // The hub tells the device manager of the edits that it hears confirmed, until it stops.
        hub.closePorts();
    }

    /** One turn of the main window's timer. */
    void tick()
    {
        if (const auto portsUp = hub.isConnected(); portsUp != device.isConnected())
        {
            device.setConnected (portsUp);

            if (portsUp)
                device.queryDeviceVersion();
        }

        device.tick();
        juce::NullCheckedInvocation::invoke (onTick);
    }

    /** Ticks until the condition holds, with the clock standing still. */
    [[nodiscard]] bool tickUntil (const std::function<bool()>& condition)
    {
        return waitUntil (condition, [this] { tick(); }, 60000);
    }

    /** Ticks until the condition holds, with time running: for polls, time-outs and reconnecting. */
    [[nodiscard]] bool runUntil (const std::function<bool()>& condition)
    {
        return advanceUntil (condition, [this] { tick(); });
    }

    /** Ticks until no operation is left, nor due, and the device manager has seen the unit as it is now. */
    bool sync()
    {
        device.resetPollClock();
        return tickUntil ([this] { return ! device.isBusy() && ! device.areNamesDue() && device.isStateFresh(); });
    }

    /** As a footswitch does on a unit that answers this late: the unit changes scene, and the device manager hears of
        it well before any panel reads again. Returns after the tick that follows the one on which it has heard.
    */
    [[nodiscard]] bool changeSceneOnASlowUnit (int scene, int answerMs)
    {
        unit.setLatency (answerMs);
        unit.selectScene (scene);
        device.resetPollClock();

        if (! tickUntil ([&] { return device.getPresetStatus() && device.getPresetStatus()->scene == scene; }))
            return false;

        tick();
        return true;
    }

    /** Syncs, and says whether the operation's latest run worked. */
    [[nodiscard]] bool finish (Operation operation)
    {
        return sync() && device.getResult (operation) == OperationResult::completed;
    }

    bool hasSeen (OperationStatus status) const { return std::ranges::count (statuses, status) > 0; }

    juce::File getCacheFile() const
    {
        const auto firmware = effects.getFirmware();
        return juce::File (settings.effectDefsDir)
            .getChildFile (EffectManager::getVersionedCacheFileName (ModelByte::qb7, firmware.major, firmware.minor));
    }

    DeviceLock deviceLock;
    BlockLibraryManager blockLibrary;
    QB7DeviceManager device { { hub, effects, settings, blockLibrary, deviceLock, prompts, clock } };

    /** For the panels under test: called after the device manager on every tick. */
    std::function<void()> onTick;

    /** How often the hub has told, on the message thread, that the unit confirmed edits: by then the edits' senders
        and the device manager's picture know of them. Several confirmations in a row may be told once.
    */
    int confirmationsTold = 0;

    // What the device manager has reported.
    std::vector<OperationStatus> statuses;
    std::vector<Operation> failedOperations;
    juce::StringArray progressTexts, cutShortOperations;
    juce::String progressText;               ///< The latest.
    std::vector<double> progressProportions; ///< Those of the definitions read.
    bool progressShowing = false, waitCursorShowing = false;

private:
    /** Only the first rig of a process reads the definitions from its unit; the others get that one's cache file. */
    void connectQuickly()
    {
        static std::optional<std::pair<juce::String, Bytes>> firstCache;

        if (firstCache
            && saveDataToFile (juce::File (settings.effectDefsDir).getChildFile (firstCache->first),
                               firstCache->second))
            settings.editorVersion = GlobalConfiguration::currentEditorVersion;

        sync();

        if (! firstCache)
            if (auto data = loadFile (getCacheFile()))
                firstCache.emplace (getCacheFile().getFileName(), std::move (*data));

        statuses.clear();
        progressTexts.clear();
        unit.clearMessages();
    }

    void deviceStatusChanged (OperationStatus status) override
    {
        statuses.push_back (status);

        if (status == OperationStatus::queryDeviceVersionEnded && device.isVersionKnown())
            device.restartDevicePolling();
    }

    void editConfirmed() override { ++confirmationsTold; }

    void deviceOperationFailed (Operation operation) override { failedOperations.push_back (operation); }

    void showOperationProgress (const juce::String& text, double proportion) override
    {
        progressShowing = true;
        progressText = text;
        progressTexts.addIfNotAlreadyThere (text);

        if (text.startsWith ("Reading Block Definition"))
            progressProportions.push_back (proportion);
    }

    void hideOperationProgress() override { progressShowing = false; }
    void setWaitCursor (bool shouldShow) override { waitCursorShowing = shouldShow; }
    void showOperationCutShort (const juce::String& name) override { cutShortOperations.add (name); }
};

} // namespace qb7::test
