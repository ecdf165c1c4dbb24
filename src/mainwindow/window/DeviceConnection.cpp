/*
 * Opens the MIDI ports named in the settings, identifies the unit behind them, and closes, pauses
 * or reopens the link. tick() drives it all: it finishes a due closing, follows the ports, ticks
 * the device manager, and then acts on what that reported through the listener calls, which only
 * take notes. Closing and pausing wait a limited time for edits on their way, and warn the user if
 * some are left. setPortsConnected() is the one place where a connection begins or ends, and it
 * resets what was known of the last unit.
 */
#include "mainwindow/window/DeviceConnection.h"

#include "base/Version.h"
#include "device/link/DeviceLock.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/DeviceModels.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
constexpr int64_t portRetryMs = 1001;

/** Each failure alerts the user, so a unit that keeps answering by halves is given up. */
constexpr int maxIdentifications = 4;

// An empty name and the placeholder both mean that no port is chosen.
bool namesAPort (const juce::String& name) { return name.isNotEmpty() && name != DeviceConnection::noPortName; }
} // namespace

DeviceConnection::DeviceConnection (const DeviceServices& deviceServices, QB7DeviceManager& deviceManager,
                                    Owner& ownerToTell)
    : services (deviceServices), device (deviceManager), owner (ownerToTell)
{
    // The device manager must outlive this object, whose destructor takes the listener off again.
    device.addListener (this);
}

DeviceConnection::~DeviceConnection() { device.removeListener (this); }

void DeviceConnection::tick()
{
    if (stopped)
        return;

    // Comes before followPorts(), so that the same tick can already open the ports that the
    // settings name now.
    closePortsOnceEditsLanded();
    followPorts();
    device.tick();

    // Refusing a device cancels operations, which can't be done from inside the device manager's own tick.
    if (const auto status = std::exchange (verdictDue, std::nullopt); status == OperationStatus::deviceInUse)
        waitForDeviceHeldElsewhere();
    else if (status.has_value())
    {
        judgeDevice();
    }

    awaitLateUnit();
    followPause();
    editsWereOnTheirWay = portsConnected && device.areEditsOnTheirWay();
}

void DeviceConnection::deviceOperationFailed (Operation operation)
{
    // Counts failures within one connection: after the first three the unit is asked again, the
    // fourth gives up. A query that ended with another result doesn't count.
    if (operation == Operation::queryDeviceVersion && device.getResult (operation) == OperationResult::failed)
        awaitingLateUnit = ++failedIdentifications < maxIdentifications;
}

/** A unit that was silent when its ports appeared, as while it starts, is asked quietly until it answers. */
void DeviceConnection::awaitLateUnit()
{
    if (! awaitingLateUnit || paused || owner.isLinkReserved())
        return;

    // One probe at a time: the next goes out only when the last has finished.
    if (lateUnitRequest != nullptr && ! lateUnitRequest->isFinished())
        return;

    // A completed probe shows that the unit answers now, so the real version query follows. With
    // no probe yet, or one that ended otherwise, another is sent.
    if (const auto request = std::exchange (lateUnitRequest, nullptr);
        request != nullptr && request->getStatus() == SysExTransaction::Status::complete)
    {
        awaitingLateUnit = false;
        device.queryDeviceVersion();
    }
    else
    {
        lateUnitRequest = services.hub.send (buildProbeRequest());
    }
}

void DeviceConnection::deviceStatusChanged (OperationStatus status)
{
    // Other statuses are ignored. If both come before tick() looks, the later one counts.
    if (status == OperationStatus::deviceInUse || status == OperationStatus::queryDeviceVersionEnded)
        verdictDue = status;
}

void DeviceConnection::updatePollIntervals (bool hold)
{
    auto& settings = services.settings;

    // Any single reason is enough to hold the polls; the refresh rate of the settings returns only
    // when none is left.
    if (hold || stopping || stopped || paused || closingDue || settings.pollPauseCount > 0)
        settings.pollIntervals.hold();
    else
        settings.applyRefreshRate();
}

void DeviceConnection::followPorts()
{
    auto& hub = services.hub;

    // During a search the connection counts as gone, whatever the state of the hub's ports.
    if (owner.isSearchingForDevices())
        return setPortsConnected (false);

    if (hub.isInputOpen() && hub.isOutputOpen() && hub.isProcessing())
        return setPortsConnected (hub.isConnected());

    // Lost with the unit: its panels may have handled the end of the edits that went with it since the last tick.
    if (portsConnected && (editsWereOnTheirWay || device.areEditsOnTheirWay()))
        tellOfEditsLeft ("the connection to it was lost");

    setPortsConnected (false);

    // Attempts lie at least portRetryMs apart: after one at 5000, the next comes at 6001 or later.
    // closePorts() clears the time, so the first tick after it may try at once.
    if (const auto now = services.clock.nowMs(); ! lastPortCheck || now - *lastPortCheck >= portRetryMs)
    {
        lastPortCheck = now;
        tryToOpenPorts();
    }
}

void DeviceConnection::waitForDeviceHeldElsewhere()
{
    const auto& settings = services.settings;
    const auto& hub = services.hub;
    // Noted before the ports are closed. The chosen names tell later whether the user picked other
    // ports, and the names of the opened ports serve to try the lock.
    heldElsewhere =
        PortsHeldElsewhere { settings.midiIn, settings.midiOut, hub.getInputPortName(), hub.getOutputPortName() };

    // Nothing more may go to a device that another application holds.
    closePorts();

    // Until the other application lets go, every look at the ports would find it holding the device.
    if (std::exchange (toldHeldElsewhere, true))
        return;

    services.prompts.showAlert (Prompts::Icon::info, applicationName,
                                juce::String ("The device you selected is in use by another Korvane Audio "
                                              "application.\n\nPlease quit that application before continuing with ")
                                    + applicationName + ".");
    owner.deviceFoundInUse();
}

bool DeviceConnection::isDeviceStillHeldElsewhere()
{
    const auto& settings = services.settings;

    if (! heldElsewhere)
        return false;

    // Other ports are another device, which may well be free.
    if (heldElsewhere->chosenInput != settings.midiIn || heldElsewhere->chosenOutput != settings.midiOut)
    {
        heldElsewhere.reset();
        toldHeldElsewhere = false;
        return false;
    }

    // Tries the lock without opening a port. If it is won, it is kept for the opening that follows
    // in tryToOpenPorts().
    if (! services.deviceLock.acquire (ModelByte::qb7, heldElsewhere->inputName, heldElsewhere->outputName))
        return true;

    // toldHeldElsewhere stays set here. Only an accepted device or a choice of other ports clears
    // it, so finding the same unit in use again brings no second alert.
    heldElsewhere.reset();
    return false;
}

void DeviceConnection::tryToOpenPorts()
{
    auto& settings = services.settings;
    auto& hub = services.hub;
    auto& ports = hub.getConnection();

    // The tool goes on with a unit that reboots, and nothing would take the lock again until it has closed.
    if (! owner.isLinkReserved())
        services.deviceLock.release();

    if (isDeviceStillHeldElsewhere())
        return;

    // A port that is already open is kept. If opening by index fails, the name isn't tried in this
    // attempt but in the next, as the flag is cleared below.
    const auto inputOpen = namesAPort (settings.midiIn)
                           && (hub.isInputOpen()
                               || (settings.usePortIndexes ? ports.openInputByIndex (settings.midiInIndex)
                                                           : ports.openInputByName (settings.midiIn, true)
                                                                 || ports.openInputByName (settings.midiIn)));

    const auto outputOpen = namesAPort (settings.midiOut)
                            && (hub.isOutputOpen()
                                || (settings.usePortIndexes ? ports.openOutputByIndex (settings.midiOutIndex)
                                                            : ports.openOutputByName (settings.midiOut, true)
                                                                  || ports.openOutputByName (settings.midiOut)));

    // The indexes only hold for the list that the chooser saw.
    settings.usePortIndexes = false;

    // One open port is enough to activate, though followPorts() asks for both before it looks at
    // the connection.
    if (inputOpen || outputOpen)
        hub.activatePorts();
}

void DeviceConnection::setPortsConnected (bool connected)
{
    // Runs on a change only, though followPorts() calls this in every tick. The fields are set
    // before the owner is told, so that it finds the new state if it asks back.
    if (connected != portsConnected)
    {
        portsConnected = identificationDue = connected;
        accepted = awaitingLateUnit = false;
        failedIdentifications = 0;
        lateUnitRequest = nullptr;
        device.setConnected (connected);
        owner.portsConnectedChanged (connected);
    }

    // The connection shows at once; while the tool or the update prompt has the link, only the identification waits.
    if (identificationDue && ! owner.isLinkReserved())
    {
        // Cleared first, so each connection starts this query once; while the link is reserved,
        // the flag stays set and a later tick gets here.
        identificationDue = false;
        device.queryDeviceVersion();
    }
}

void DeviceConnection::reopenPorts (std::function<void()> whenClosed)
{
    // A second request joins the closing that is already due: the wait still counts from the first
    // one, and the callbacks run in the order of the requests.
    if (closingDue)
    {
        closingDue->whenClosed = [before = std::move (closingDue->whenClosed), whenClosed = std::move (whenClosed)]
        {
            juce::NullCheckedInvocation::invoke (before);
            juce::NullCheckedInvocation::invoke (whenClosed);
        };
        return;
    }

    closingDue = ClosingDue { services.clock.nowMs(), std::move (whenClosed) };
    updatePollIntervals (true);
    device.cancelAllOperations();
    // With no edits on their way, the ports are closed and the callback has run before this
    // returns.
    closePortsOnceEditsLanded();
}

void DeviceConnection::closePortsOnceEditsLanded()
{
    if (! closingDue)
        return;

    // A held-back value is sent only once the edit before it has been answered.
    if (portsConnected && ! paused && device.areEditsOnTheirWay()
        && services.clock.nowMs() - closingDue->since < longestEditWaitMs)
        return;

    // The callback is moved out and the request cleared before anything is closed, so the callback
    // may itself ask for another closing.
    const auto whenClosed = std::move (closingDue->whenClosed);
    closingDue.reset();
    closePorts();
    juce::NullCheckedInvocation::invoke (whenClosed);
}

void DeviceConnection::tellOfEditsLeft (const juce::String& whatHappened, const juce::String& whenToCheck)
{
    // Both arguments are set into the middle of a sentence, so they must be clauses without a full
    // stop.
    services.prompts.showAlert (Prompts::Icon::warning, "Edits not confirmed",
                                "The QB7 did not confirm the last edits before " + whatHappened
                                    + ", so it may not hold them. Please check them once " + whenToCheck + ".");
}

void DeviceConnection::closePorts()
{
    // Before the panels have handled the end of what is dropped now.
    if (portsConnected && device.areEditsOnTheirWay())
        tellOfEditsLeft ("its ports were closed");

    // The lock is released only after the ports are closed, so that no other application wins the
    // device while they are still open here.
    device.cancelAllOperations();
    services.hub.closePorts();
    services.deviceLock.release();
    lastPortCheck.reset();
    setPortsConnected (false);
}

void DeviceConnection::beginStopping()
{
    // Unlike after stop(), tick() goes on, so edits on their way can still be answered.
    stopping = true;
    updatePollIntervals (true);
    device.cancelAllOperations();
}

void DeviceConnection::stop()
{
    // From here on tick() returns at once, so nothing would follow the ports or a pause any more.
    stopped = true;
    updatePollIntervals (true);
    device.cancelAllOperations();
    services.hub.setPortsSuspended (true);
}

bool DeviceConnection::resume()
{
    auto& hub = services.hub;
    // Drops a toggle that still waits, which would otherwise pause the link again right after
    // this.
    pauseToggleRequested = false;

    if (! paused)
        return true;

    // The lock was given up for the pause. If it can't be had again, the pause stays and the
    // caller gets false.
    if (! acquireDeviceLock (services.deviceLock, device.getModelByte(), hub.getInputPortName(),
                             hub.getOutputPortName(), &services.prompts))
        return false;

    // The paused field is left alone: followPause() sees the change at the hub and tells the
    // owner.
    hub.setPortsSuspended (false);
    device.resetPollClock();
    return true;
}

void DeviceConnection::requestPauseToggle()
{
    // Only a note for followPause(); two requests before it acts count as one.
    pauseToggleRequested = true;
    pauseRequestedAt = services.clock.nowMs();
}

void DeviceConnection::followPause()
{
    auto& hub = services.hub;

    if (! portsConnected)
    {
        // A pause must not outlast its device, or the next one would never be identified.
        pauseToggleRequested = false;

        if (paused)
            hub.setPortsSuspended (false);
    }
    else if (pauseToggleRequested && ! device.isOperationInProgress()
             && (paused || ! device.areEditsOnTheirWay()
                 || services.clock.nowMs() - pauseRequestedAt >= longestEditWaitMs))
    {
        // Reached when no operation is running. A resume needs nothing more, while a pause also
        // waits until the edits have landed or longestEditWaitMs has passed since the request.
        pauseToggleRequested = false;

        if (! paused)
        {
            if (device.areEditsOnTheirWay())
                tellOfEditsLeft ("communication was paused", "communication resumes");

            // During the pause another application may take the device, which is why resume() has
            // to win the lock first.
            services.deviceLock.release();
            hub.setPortsSuspended (true);
        }
        else
        {
            resume();
        }
    }

    // Compares with the hub, so a change made by resume() or from elsewhere is noticed too, and
    // the owner hears of each one once.
    if (const auto suspended = hub.arePortsSuspended(); std::exchange (paused, suspended) != suspended)
        owner.communicationPauseChanged();
}

void DeviceConnection::judgeDevice()
{
    // A query that ends after the connection has gone says nothing about a device.
    if (! portsConnected)
        return;

    if (! device.isVersionKnown())
        return refuseDevice (Prompts::Icon::warning, "Unknown device", "The version information could not be queried.");

    // Every firmware version of the right model is new enough.
    if (device.getModelByte() != ModelByte::qb7)
        return refuseDevice (Prompts::Icon::warning, "Incompatible Firmware Version",
                             juce::String ("The connected device is not compatible with ") + applicationName
                                 + " version " + getEditorVersionText());

    // Only an accepted device is polled and shown with its model in the status text.
    accepted = true;
    toldHeldElsewhere = false;
    device.restartDevicePolling();
    owner.deviceAccepted();
}

void DeviceConnection::refuseDevice (Prompts::Icon icon, const juce::String& title, const juce::String& message)
{
    // Without names tryToOpenPorts() opens nothing, so the refused unit isn't connected and
    // refused again and again. They are cleared before the closing, which already tells the owner.
    services.settings.midiIn.clear();
    services.settings.midiOut.clear();
    closePorts();
    services.prompts.showAlert (icon, title, message);
}

juce::String DeviceConnection::getStatusText() const
{
    if (! accepted)
        return identificationDue ? "Connected! " : "Disconnected!";

    // For an unknown model the text ends after the first word, without a name or version.
    const auto firmware = formatFirmwareVersion (device.getFirmwareVersion());
    return "Connected! "
           + (firmware.isKnownModel ? firmware.modelName + " FW: " + firmware.versionText : juce::String());
}

} // namespace qb7
