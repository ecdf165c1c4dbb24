#include "device/ops/steps/OperationQueue.h"

#include "base/Prompts.h"
#include "device/link/MidiProcessing.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

OperationQueue::OperationQueue (const DeviceServices& servicesToUse, DeviceState& stateToFill, Owner& ownerToTell)
    : services (servicesToUse), state (stateToFill), owner (ownerToTell), runner (servicesToUse, stateToFill, *this)
{
}

OperationQueue::~OperationQueue()
{
    for (size_t i = 0; i < queue.size(); ++i)
        services.settings.lowerPollPause();
}

bool OperationQueue::queueOperation (Operation operation, OperationArguments arguments)
{
    auto& record = records[size_t (operation)];

    if (record.isActive())
        return false;

    record.start (uint32_t (services.clock.nowMs()));
    record.arguments = std::move (arguments);
    queue.push_back (&record);
    services.settings.raisePollPause();
    return true;
}

void OperationQueue::tick (bool connected)
{
    connectedAtLastTick = connected;

    if (! connected)
        endAllAfterDisconnection();
    else if (services.hub.isConnected())
    {
        tellWhatTheLinkCutShort();
        stepFirstOperation();
    }

    // Otherwise the link went after the owner looked at it. Ended now, an operation would count as cut by a
    // disconnection that the owner never saw, and no read-back would show what it left; should the link be back
    // before the owner looks again, the operation fails as one that the link cut, and reads back. If it is not, the
    // owner ends it on its next tick.

    updateView();
    deliverNotices();
}

void OperationQueue::stepFirstOperation()
{
    // The listeners hear of each status before the next step runs, and may well change the queue meanwhile.
    while (! queue.empty() && (queue.front()->hasBegun() || ! services.hub.arePortsSuspended()))
    {
        auto& operation = *queue.front();

        if (! runner.processOperation (operation))
            return;

        if (! operation.isActive())
        {
            if (operation.getResult() == OperationResult::failed)
                showFailureAlert (operation);

            return retireFirstOperation();
        }

        deliverNotices();
    }
}

void OperationQueue::endAllAfterDisconnection()
{
    if (isOperationInProgress())
    {
        auto& operation = *queue.front();

        // A job that failed before it has said its part already, and the link was cut while reading back.
        auto note = runner.abandon();
        operation.settleReadBackNote (nullptr);

        if (note.isEmpty())
            note = operation.failureNote;

        operation.finish (OperationResult::noDevice);

        // The user is told about work that was cut short, but not about questions that the editor asked for itself.
        if (operation.operation != Operation::queryDeviceVersion
            && operation.operation != Operation::queryParamDefinition)
        {
            if (view != nullptr)
                view->showOperationCutShort (operation.name);

            // What the panel says goes as soon as the link is back, which can be at once.
            if (! onlyReads (operation.operation))
                cutShortByTheLink = describeCutLink (operation.name, note);
        }

        retireFirstOperation();
    }

    cancelAll();
}

void OperationQueue::cancelAll()
{
    runner.abandon();

    while (! queue.empty())
    {
        queue.front()->finish (OperationResult::cancelled);
        retireFirstOperation();
    }

    updateView();
}

void OperationQueue::retireFirstOperation()
{
    const auto& operation = *queue.front();
    queue.pop_front();
    owner.operationEnded (operation);
    services.settings.lowerPollPause();

    if (operation.getResult() == OperationResult::completed)
        postStatus (operation.endStatus);
    else
        notices.push_back ({ OperationStatus::failed, operation.operation });
}

void OperationQueue::tellWhatTheLinkCutShort()
{
    if (const auto said = std::exchange (cutShortByTheLink, std::nullopt))
        services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle, *said);
}

juce::String OperationQueue::describeCutLink (const juce::String& operationName, const juce::String& note)
{
    auto said = describeDisconnectedBefore ("QB7", operationName.quoted());

    if (note.isNotEmpty())
        said << "\n\n" << note;

    return said;
}

void OperationQueue::showFailureAlert (const DeviceMgrStateMachine& operation)
{
    // The link may be back already, but the device lost whatever it was given half of: that is why it failed.
    if (services.hub.getLinkLossCount() != operation.linkLossesAtBegin)
        return services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle,
                                           describeCutLink (operation.name, operation.failureNote));

    auto stepName = getStepName (operation.getFinishStep());

    if (stepName.isEmpty())
        stepName << int (operation.getFinishStep()) << " <no user-readable text>";

    auto request = "Unable to complete the following communication request: " + operation.name + " : " + stepName
                   + "\n\n";

    if (operation.failureNote.isNotEmpty())
        request << operation.failureNote << "\n\n";

    // The device was there and answered, so its ports are not what is wrong.
    if (operation.failedOnRefusal)
        return services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle,
                                           juce::String (refusedReplyTitle) + "\n\n" + request
                                               + refusedReplyExplanation);

    if (operation.failedOnDamagedAnswers)
        return services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle,
                                           juce::String (damagedReplyTitle) + "\n\n" + request
                                               + damagedReplyExplanation);

    // An upload is told by what it wrote over. The unit fell silent in the middle of it, so its ports are not to blame.
    if (operation.getFinishStep() == Step::awaitUpload)
        return services.prompts.showAlert (
            Prompts::Icon::warning, deviceAlertTitle,
            "Communication time-out:\n\nThe QB7 did not answer while " + operation.name.quoted() + " was sending to it."
                + (operation.failureNote.isNotEmpty() ? "\n" + operation.failureNote : juce::String())
                + "\n\nPlease make sure that the QB7 is connected and powered on, then try again.");

    services.prompts.showAlert (Prompts::Icon::warning, deviceAlertTitle,
                                "Communication time-out:\n\n" + request
                                    + "Please check the selected ports in the Settings / Preferences dialog"
                                      " and try again.");
}

//==============================================================================
void OperationQueue::postStatus (OperationStatus status)
{
    if (status != OperationStatus::none)
        notices.push_back ({ status, std::nullopt });
}

void OperationQueue::deliverNotices()
{
    while (! notices.empty())
    {
        const auto notice = notices.front();
        notices.pop_front();

        if (notice.failedOperation)
            listeners.call (&DeviceManagerListener::deviceOperationFailed, *notice.failedOperation);

        listeners.call (&DeviceManagerListener::deviceStatusChanged, notice.status);
    }
}

void OperationQueue::setView (DeviceOperationsView* newView)
{
    view = newView;
    shownProgress.reset();
    waitCursorShown = false;
}

void OperationQueue::updateView()
{
    if (view == nullptr)
        return;

    // An operation that is waiting for communication to be resumed may wait for a long time.
    const auto* current = isOperationInProgress() || (! queue.empty() && ! services.hub.arePortsSuspended())
                              ? queue.front() : nullptr;

    if (const auto wanted = current != nullptr && current->waitCursor;
        std::exchange (waitCursorShown, wanted) != wanted)
        view->setWaitCursor (wanted);

    decltype (shownProgress) progress;

    if (current != nullptr && current->showProgress
        && uint32_t (services.clock.nowMs()) - current->getQueuedAtMs() > current->progressDelayMs)
        progress.emplace (current->progressText, ! current->fixedProgress ? services.hub.getUploader().getProgress()
                                                                          : current->jobProgress.value_or (1.0));

    // For as long as it lasts, whatever is under way: a long silence may well end in an alert, but until then the
    // user should not be left to guess why nothing moves, or why the panels went blank after a read-back found nothing.
    // The hub judges by every request, the edits and the panels' reads as well as the poller's and the operations':
    // the poller's next status may wait behind those for several time-outs.
    const auto isSilent = services.hub.isUnanswered() && ! services.hub.arePortsSuspended();

    if (connectedAtLastTick && services.hub.isConnected() && isSilent)
    {
        if (progress && progress->first.isNotEmpty())
            progress->first << (progress->first.endsWithChar ('.') ? " " : ". ") << notAnsweringText;
        else if (progress)
            progress->first = notAnsweringText;
        else
            progress.emplace (notAnsweringText, 1.0);
    }

    if (std::exchange (shownProgress, progress) == progress)
        return;

    if (progress)
        view->showOperationProgress (progress->first, progress->second);
    else
        view->hideOperationProgress();
}

} // namespace qb7
