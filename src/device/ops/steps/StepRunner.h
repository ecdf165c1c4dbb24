#pragma once

#include "device/ops/jobs/DeviceManagerThread.h"
#include "device/ops/steps/DeviceMgrStateMachine.h"

namespace qb7
{

/** Carries out the steps of the current operation, on the message thread, without ever waiting. It holds whatever the
    step has under way: a request in flight, a worker thread or a paced upload.
*/
class StepRunner
{
public:
    /** The steps that are the device manager's own business. */
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual void postStatus (OperationStatus) = 0;
        virtual void loadEffectDefinitionsCache() = 0;
        virtual void resetPollClock() = 0;
    };

    StepRunner (const DeviceServices&, DeviceState&, Host&);
    ~StepRunner();

    /** Runs or looks after the operation's current step, and then advances or finishes the operation if it can.
        True when the step is over; false when it needs another tick.
    */
    bool processOperation (DeviceMgrStateMachine&);

    /** Gives up whatever is under way, and returns what a job that was running had to say about what it left. */
    juce::String abandon();

private:
    enum class Outcome
    {
        waiting,
        passed,
        failed,
        cancelled
    };

    Outcome runStep (DeviceMgrStateMachine&);
    Outcome acquireDeviceLock();

    Outcome runRequestStep (DeviceMgrStateMachine&);
    bool isWaitingOutLateReply (const SysExTransaction&);
    Outcome confirmPresetNumber (const DeviceMgrStateMachine&, const SysExTransaction&);
    std::optional<SysExRequest> buildRequest (const DeviceMgrStateMachine&) const;
    bool applyReply (Step, const SysExTransaction&);

    Outcome runJobStep (DeviceMgrStateMachine&, Job);

    Outcome importPreset (DeviceMgrStateMachine&);
    Outcome startUpload (const Bytes& frames);

    /** For the upload that has ended before its time: which places it overwrote, or may have. */
    juce::String describeWhatTheUploadWrote();
    Outcome awaitUpload (DeviceMgrStateMachine&);

    const DeviceServices services;
    DeviceState& state;
    Host& host;

    SysExTransaction::Ptr requestInFlight;
    int linkLossesAtSend = 0;
    bool followsSilence = false;
    std::optional<int64_t> answeredAt;
    std::unique_ptr<DeviceManagerThread> worker;
    bool uploading = false;
    Bytes uploadedFrames; ///< Of the upload running, so that one that fails can tell what it wrote.
};

/** The title of the operations' alerts and questions. */
inline constexpr const char* deviceAlertTitle = "QB7-Edit";

} // namespace qb7
