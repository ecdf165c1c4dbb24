#include "device/ops/steps/StepRunner.h"

#include "base/Prompts.h"
#include "device/link/DeviceLock.h"
#include "device/link/MidiProcessing.h"
#include "device/link/TransferReach.h"
#include "device/ops/PresetImport.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"

namespace qb7
{

namespace
{
/** How often a device that ignored the probe is asked for its version as if it were a QB7. */
constexpr int maxGuessedAttempts = 2;

constexpr uint32_t probeTimeoutMs = 10000;

uint32_t getTimeoutMs (Step step)
{
    return step == Step::queryDeviceModel ? probeTimeoutMs
           : step == Step::savePreset     ? DeviceSession::storeTimeoutMs
                                          : SysExTransaction::defaultTimeoutMs;
}

/** Older firmware refuses these, and works well enough without them. */
bool mayBeRefused (Step step)
{
    return step == Step::queryDeviceModel || step == Step::querySysInfo || step == Step::queryEditorRefresh
        || step == Step::clearEditorRefresh;
}
} // namespace

StepRunner::StepRunner (const DeviceServices& servicesToUse, DeviceState& stateToFill, Host& hostToUse)
    : services (servicesToUse), state (stateToFill), host (hostToUse)
{
}

StepRunner::~StepRunner() { abandon(); }

juce::String StepRunner::abandon()
{
    // A job that is stopped still says what it left behind, once it has put back what it could.
    juce::String note;

    if (const auto job = std::exchange (worker, nullptr))
    {
        job->stop();
        note = job->getFailureNote();

        // Nothing is read back after a job that was stopped.
        if (const auto whereItLeftTheDevice = job->getReadBackNote())
            note = joinFailureNotes (note, whereItLeftTheDevice (nullptr));
    }

    if (const auto request = std::exchange (requestInFlight, nullptr))
        services.hub.dropTransactions ({ &request, 1 });

    answeredAt.reset();

    if (std::exchange (uploading, false))
    {
        services.hub.getUploader().stop();
        note = describeWhatTheUploadWrote();
    }

    return note;
}

bool StepRunner::processOperation (DeviceMgrStateMachine& operation)
{
    const auto outcome = runStep (operation);
    operation.hold = outcome == Outcome::waiting;

    if (outcome == Outcome::cancelled)
        operation.finish (OperationResult::cancelled);
    else if (outcome == Outcome::failed && operation.currentStepAborts())
    {
        // Whatever it did before it failed, the panels hear of the failure only once what the device plays is known.
        if (! operation.startReadingBack())
        {
            operation.settleReadBackNote (nullptr);
            operation.finish (OperationResult::failed);
        }
    }
    else if (operation.getCurrentStep() == Step::complete)
        operation.finish (OperationResult::completed);
    else
        operation.advance();

    return ! operation.hold;
}

StepRunner::Outcome StepRunner::runStep (DeviceMgrStateMachine& operation)
{
    const auto step = operation.getCurrentStep();

    if (const auto job = getJobForStep (step))
        return runJobStep (operation, *job);

    switch (step)
    {
        case Step::begin:
            operation.linkLossesAtBegin = services.hub.getLinkLossCount();
            host.postStatus (operation.startStatus);
            break;

        case Step::loopEnd:             ++operation.loopCount; break;
        case Step::fillEffectsPool:     state.fillEffectsPool(); break;
        case Step::loadDefinitionCache: host.loadEffectDefinitionsCache(); break;
        case Step::resetPollClock:      host.resetPollClock(); break;
        case Step::loopStart:
        case Step::complete:            break;

        case Step::acquireDeviceLock:   return acquireDeviceLock();
        case Step::importPreset:        return importPreset (operation);
        case Step::importCabinet:       return startUpload (operation.getArguments<CabImport>().dump);
        case Step::downloadSysEx:       return startUpload (operation.getArguments<Arguments::Upload>().data);
        case Step::awaitUpload:         operation.fixedProgress = false; return awaitUpload (operation);
        default:                        return runRequestStep (operation);
    }

    return Outcome::passed;
}

StepRunner::Outcome StepRunner::acquireDeviceLock()
{
    if (services.deviceLock.acquire (ModelByte::qb7, services.hub.getInputPortName(), services.hub.getOutputPortName()))
        return Outcome::passed;

    host.postStatus (OperationStatus::deviceInUse);
    return Outcome::cancelled;
}

//==============================================================================
StepRunner::Outcome StepRunner::runRequestStep (DeviceMgrStateMachine& operation)
{
    const auto step = operation.getCurrentStep();

    if (requestInFlight != nullptr)
    {
        if (! requestInFlight->isFinished() || isWaitingOutLateReply (*requestInFlight))
            return Outcome::waiting;

        const auto request = std::exchange (requestInFlight, nullptr);
        const auto timedOut = request->getStatus() == SysExTransaction::Status::timedOut;
        const auto damaged = cameDamaged (*request);
        const auto refused = cameRefused (*request);
        followsSilence = timedOut && ! damaged && ! refused;

        // Whatever an earlier step that was let fail left here is not why this one ends.
        operation.failedOnRefusal = refused;
        operation.failedOnDamagedAnswers = damaged;

        if (! timedOut && ! damaged && step == Step::confirmPresetNumber)
            return confirmPresetNumber (operation, *request);

        // A refusal would only come again.
        if ((! timedOut && ! damaged) || refused)
            return applyReply (step, *request) || mayBeRefused (step) ? Outcome::passed : Outcome::failed;

        // Nor is a try that the link cut made again, though the link be back: the device may have lost more than its
        // answer, and come back on another preset, over which a store would write.
        if (services.hub.getLinkLossCount() != linkLossesAtSend)
            return Outcome::failed;

        // A damaged answer is asked for again at once, as a dump of many frames seldom comes clean twice running.
        if (! operation.tries.shouldTryAgain (damaged))
            return Outcome::failed;
    }

    auto request = buildRequest (operation);

    if (! request)
        return Outcome::passed;

    if (step == Step::queryDeviceVersion)
        gSysExModelId = getFrameModel (request->frame);
    else if (step == Step::dumpPreset)
        state.setPresetDump ({});
    else if (step == Step::dumpCabinet)
        state.setCabinetDump ({});

    requestInFlight = SysExTransaction::create (std::move (*request), getTimeoutMs (step));

    // The probe that begins a connection only asks. A unit that came up late has answered on this link already, and
    // a lost answer would cost it the whole of the probe's long time-out. The flag cleared at the end of the first
    // read is cleared the same however often, and a lost answer would hold up the whole read by a time-out.
    requestInFlight->mayBeAskedAgain = step == Step::queryDeviceModel || step == Step::clearEditorRefresh;
    linkLossesAtSend = services.hub.getLinkLossCount();
    services.hub.queueTransaction (requestInFlight);
    return Outcome::waiting;
}

/** As a worker's session does (see DeviceSession::lateReplyWaitMs), but without waiting. The spare answer comes in
    real time, whatever the clock of the time-outs says.
*/
bool StepRunner::isWaitingOutLateReply (const SysExTransaction& request)
{
    if (! followsSilence || ! request.isComplete())
        return false;

    const auto now = (int64_t) juce::Time::getMillisecondCounterHiRes();

    if (! answeredAt)
        answeredAt = now;

    if (now - *answeredAt < DeviceSession::lateReplyWaitMs)
        return true;

    answeredAt.reset();
    return false;
}

std::optional<SysExRequest> StepRunner::buildRequest (const DeviceMgrStateMachine& operation) const
{
    const SysExCodec codec { state.getModelByte() };
    const auto identity = state.getIdentity();
    const auto number = [&] { return operation.getArguments<Arguments::Number>().value; };

    const auto refreshFlagRequest = [&] (ParamAction action, Bytes data) -> std::optional<SysExRequest>
    {
        if (! identity.firmware || ! identity.status)
            return std::nullopt;

        return SysExRequest { codec.buildRequest (EffectId::global, ParamId::globalRereadDefinitions, action, data) };
    };

    switch (operation.getCurrentStep())
    {
        case Step::queryDeviceModel:   return SysExRequest { buildProbeRequest() };
        case Step::querySysInfo:       return SysExRequest { buildDeviceStatusRequest (gSysExModelId) };
        case Step::queryEditorRefresh: return refreshFlagRequest (ParamAction::query, {});
        case Step::clearEditorRefresh: return refreshFlagRequest (ParamAction::setValue, paramDataFromU32 (0));
        case Step::changePreset:
            if (std::holds_alternative<Arguments::Reread> (operation.arguments))
                return std::nullopt;

            return SysExRequest { codec.buildSetPresetValue10 (number()) };

        case Step::savePreset:
            return SysExRequest { codec.buildAction27 (uint32_t (operation.getArguments<Arguments::Save>().value)) };

        case Step::confirmPresetNumber:
            if (! operation.getArguments<Arguments::Save>().editing)
                return std::nullopt;

            return SysExRequest { codec.buildPresetRequest (PresetParam::status, ParamAction::queryPresetStatus) };
        case Step::changeScene:        return SysExRequest { codec.buildSetPresetValue13 (uint32_t (number())) };
        case Step::dumpPreset:         return buildPresetDumpRequest (editBufferDumpLocation, codec.model);
        case Step::dumpCabinet:        return buildDump19Request (uint32_t (number()), codec.model);

        case Step::queryDeviceVersion:
            if (! identity.reportedModel && operation.tries.getTries() >= maxGuessedAttempts)
                return std::nullopt;

            return SysExRequest { buildFirmwareVersionRequest (identity.reportedModel.value_or (ModelByte::qb7)) };

        case Step::setSceneName:
        {
            const auto& scene = operation.getArguments<Arguments::SceneName>();
            return SysExRequest { codec.buildSetSceneName (scene.scene, scene.name) };
        }

        case Step::setChannel:
        {
            const auto& block = operation.getArguments<Arguments::Block>();
            return SysExRequest { codec.buildSetParam2002 (block.effectId, block.channel) };
        }

        case Step::bypassBlock:
        {
            const auto& bypass = operation.getArguments<Arguments::Bypass>();
            return SysExRequest { codec.buildSetParam3 (bypass.effectId, bypass.bypassed ? 1 : 0) };
        }

        default: return std::nullopt;
    }
}

bool StepRunner::applyReply (Step step, const SysExTransaction& request)
{
    const auto reply = request.getReply (0);
    const auto acknowledge = parseAcknowledge (reply);
    const auto acknowledged = acknowledge && acknowledge->code == 0;
    auto identity = state.getIdentity();

    switch (step)
    {
        case Step::queryDeviceModel:
            identity.reportedModel = acknowledged ? std::optional (getFrameModel (reply)) : std::nullopt;
            state.setIdentity (identity);
            return acknowledged;

        case Step::queryDeviceVersion:
            identity.firmware = parseFirmwareVersionReply (reply);
            state.setIdentity (identity);
            return identity.firmware.has_value();

        case Step::querySysInfo:
            identity.status = parseDeviceStatusReply (reply);
            state.setIdentity (identity);
            return identity.status.has_value();

        case Step::queryEditorRefresh:
        case Step::clearEditorRefresh:
        {
            const auto flag = parseAcceptedReply (reply);
            identity.definitionsChanged = step == Step::queryEditorRefresh && flag && flag->getValueAsNumber() != 0;
            state.setIdentity (identity);
            return flag.has_value();
        }

        case Step::dumpPreset:
            if (! collectPresetDump (request))
                return false;

            state.setPresetDump (request.getAllReplyData());
            return true;

        case Step::dumpCabinet:
            if (! collectDump7A (request))
                return false;

            state.setCabinetDump (request.getAllReplyData());
            return true;

        default: return acknowledged || parseAcceptedReply (reply).has_value();
    }
}

StepRunner::Outcome StepRunner::confirmPresetNumber (const DeviceMgrStateMachine& operation,
                                                 const SysExTransaction& request)
{
    const auto reply = parseAcceptedReply (request.getReply (0));
    const auto status = reply ? parsePresetStatus (reply->data) : std::nullopt;

    if (! status)
        return Outcome::failed;

    if (status->presetNumber == operation.getArguments<Arguments::Save>().editing)
        return Outcome::passed;

    // A footswitch can load another preset before the poll tells the editor. Storing then would copy that preset's
    // sound over the one the user meant to keep.
    services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle,
                                "The QB7 changed to preset " + formatPresetLocation (status->presetNumber)
                                    + " before it could be saved. Nothing was saved.");
    return Outcome::cancelled;
}

//==============================================================================
StepRunner::Outcome StepRunner::runJobStep (DeviceMgrStateMachine& operation, Job job)
{
    if (worker == nullptr)
        worker = std::make_unique<DeviceManagerThread> (services, state, operation.operation, job,
                                                        operation.getCurrentStep(), operation.arguments,
                                                        operation.isReadingBackAfterFailure());

    operation.progressText = worker->getProgressText();
    operation.jobProgress = worker->getProgress();
    const auto worked = worker->getOutcome();

    if (! worked)
        return Outcome::waiting;

    // Reading back after a failure is not why the operation failed.
    if (! operation.isReadingBackAfterFailure())
    {
        operation.failedOnDamagedAnswers = ! *worked && worker->failedOnDamagedAnswer();
        operation.failedOnRefusal = ! *worked && worker->failedOnRefusal();
        operation.failureNote = *worked ? juce::String() : worker->getFailureNote();
        operation.readBackNote = *worked ? nullptr : worker->getReadBackNote();
    }
    else if (job == Job::readPresetState)
    {
        // The alert says where the device is, as the panels show it, rather than where the failed step guessed.
        const auto found = state.getPresetState();
        operation.settleReadBackNote (found ? &*found : nullptr);
    }

    worker.reset();
    return *worked ? Outcome::passed : Outcome::failed;
}

//==============================================================================
StepRunner::Outcome StepRunner::importPreset (DeviceMgrStateMachine& operation)
{
    const auto refuse = [this] (const juce::String& reason)
    {
        services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle, "Import Preset Error: " + reason);
        return Outcome::passed;
    };

    auto upload = operation.getArguments<Arguments::Upload>();

    if (! state.isMessageFromCompatibleModel (upload.data))
        return refuse ("Unable to convert preset data.");

    // Checked before it is addressed, since that would give a damaged header a good checksum.
    auto dump = extractPresetDump (upload.data);

    if (! retargetDumpMessage (upload.locationHigh, upload.locationLow, dump ? *dump : upload.data))
        return refuse ("Unable to set destination preset number.");

    return dump ? startUpload (*dump) : refuse ("Unable to convert preset data.");
}

StepRunner::Outcome StepRunner::startUpload (const Bytes& frames)
{
    if (frames.empty())
        return Outcome::passed;

    uploading = services.hub.getUploader().start ({ .messages = frames, .model = state.getModelByte() });

    if (uploading)
        uploadedFrames = frames;

    return uploading ? Outcome::passed : Outcome::waiting;
}

StepRunner::Outcome StepRunner::awaitUpload (DeviceMgrStateMachine& operation)
{
    if (! uploading)
        return Outcome::passed;

    const auto& uploader = services.hub.getUploader();
    const auto uploadState = uploader.getState();

    if (uploadState == SysExMultiMsgTimer::State::running)
        return Outcome::waiting;

    uploading = false;

    if (uploadState == SysExMultiMsgTimer::State::done)
        return Outcome::passed;

    // However the upload ended, what it wrote over is what the user needs to know.
    operation.failureNote = describeWhatTheUploadWrote();
    operation.failedOnDamagedAnswers = uploader.endedOnDamagedAnswer();
    operation.failedOnRefusal = uploader.getDeviceErrorCode() != 0;
    return Outcome::failed;
}

juce::String StepRunner::describeWhatTheUploadWrote()
{
    const auto& uploader = services.hub.getUploader();
    const TransferReach reach { findSentDumps (std::exchange (uploadedFrames, {}), state.getModelByte()),
                                uploader.getSentCount(), uploader.getTakenCount() };
    return describeWhatWasWritten (reach, "QB7").value_or (juce::String());
}

} // namespace qb7
