#pragma once

#include "device/link/SysExTransaction.h"
#include "device/ops/QB7DeviceManager.h"

namespace qb7
{

/** Keeps the editor connected: opens the ports that the settings name and opens them again when they were lost, accepts
    or refuses the device that answers, pauses and resumes communication, and holds the polls while others need the
   link.

    Owned and ticked by the main content; it has no window of its own. Message thread only.
*/
class DeviceConnection : private QB7DeviceManager::Listener
{
public:
    static constexpr auto noPortName = "<< none >>";

    class Owner
    {
    public:
        virtual ~Owner() = default;

        virtual void portsConnectedChanged (bool connected) = 0;
        virtual void communicationPauseChanged() = 0;
        virtual void deviceAccepted() = 0;

        /** Another application has the device. The ports stay chosen, and the device is taken once it is free; the
            user may choose other ports meanwhile.
        */
        virtual void deviceFoundInUse() = 0;

        /** True while the device chooser has the ports. */
        virtual bool isSearchingForDevices() const = 0;

        /** True while the tool or the update prompt is open, under which no unit may be identified. */
        virtual bool isLinkReserved() const = 0;
    };

    DeviceConnection (const DeviceServices&, QB7DeviceManager&, Owner&);
    ~DeviceConnection() override;

    /** Follows the ports, then ticks the device manager. */
    void tick();

    /** Sets the polling intervals for this tick: none while paused, during an operation, or when asked to hold. */
    void updatePollIntervals (bool hold);

    /** Closes both ports, then calls whenClosed. The next tick opens those that the settings name, and the device is
        identified afresh. Closing the ports drops whatever still waits to be sent, so the edits on their way reach the
        device first, as before a pause, for longestEditWaitMs at most: meanwhile the polls are held and the operations
        ended, and the ports close on a later tick.
    */
    void reopenPorts (std::function<void()> whenClosed = {});

    /** Pauses or resumes as soon as no operation is under way. A pause waits, too, for the edits on their way to reach
        the device, since pausing drops what still waits to be sent; but no longer than longestEditWaitMs.
    */
    void requestPauseToggle();

    /** Long enough for a unit answering 100 ms late to take a held-back drag and several edits queued behind a read,
        short enough that a silent or unplugged one does not keep the user waiting for long.
    */
    static constexpr int64_t longestEditWaitMs = 1000;

    /** Ends a pause at once, and forgets one that was asked for. Tells the user and returns false when another
        application has taken the device meanwhile.
    */
    bool resume();

    /** Before the application quits: holds the polls and ends the operations, so that what the user edited last is
        all that still goes to the device. stop() then ends the rest.
    */
    void beginStopping();

    /** Ends all traffic for good, before the application quits. */
    void stop();

    bool arePortsConnected() const { return portsConnected; }
    bool isPaused() const { return paused; }

    /** What the title bar says. */
    juce::String getStatusText() const;

private:
    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;
    void awaitLateUnit();

    void followPorts();
    void closePortsOnceEditsLanded();

    /** Dropping what still waits to be sent, or leaving what was sent unanswered, loses edits that the user sees as
        made: whoever closes the ports, pauses, or finds the ports lost with edits on their way says so in words.
    */
    void tellOfEditsLeft (const juce::String& whatHappened, const juce::String& whenToCheck = "it is connected again");

    /** At once, whatever waits to be sent. */
    void closePorts();
    void tryToOpenPorts();
    void setPortsConnected (bool);
    void followPause();
    void judgeDevice();
    void refuseDevice (Prompts::Icon, const juce::String& title, const juce::String& message);
    void waitForDeviceHeldElsewhere();
    bool isDeviceStillHeldElsewhere();

    const DeviceServices services;
    QB7DeviceManager& device;
    Owner& owner;

    std::optional<int64_t> lastPortCheck;
    int64_t pauseRequestedAt = 0;
    std::optional<OperationStatus> verdictDue;
    bool portsConnected = false, accepted = false, paused = false, pauseToggleRequested = false, stopping = false,
         stopped = false;
    bool identificationDue = false; ///< The ports are there, and the unit is to be asked who it is.
    bool editsWereOnTheirWay = false; ///< At the end of the last tick, with the ports connected.

    /** A reopening that waits for the edits on their way. */
    struct ClosingDue
    {
        int64_t since;
        std::function<void()> whenClosed;
    };

    std::optional<ClosingDue> closingDue;

    // While another application holds the device on the chosen ports: those names, and the ports' full names.
    struct PortsHeldElsewhere
    {
        juce::String chosenInput, chosenOutput, inputName, outputName;
    };

    std::optional<PortsHeldElsewhere> heldElsewhere;
    bool toldHeldElsewhere = false;

    // After an identification that timed out.
    bool awaitingLateUnit = false;
    int failedIdentifications = 0;
    SysExTransaction::Ptr lateUnitRequest;

    JUCE_DECLARE_NON_COPYABLE (DeviceConnection)
};

} // namespace qb7
