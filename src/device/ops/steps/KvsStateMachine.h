#pragma once

#include "device/link/SysExTransaction.h"
#include "device/ops/Operations.h"
#include "device/ops/steps/Step.h"

#include <vector>

namespace qb7
{

/** A fixed list of steps and the position reached in it. It knows nothing of what the steps do.
    Lives on the message thread.
*/
class KvsStateMachine
{
public:
    virtual ~KvsStateMachine() = default;

    /** With abortOnFailure clear, a step whose request keeps timing out is passed instead of ending the operation. */
    void addStep (Step, bool abortOnFailure = true);

    virtual void reset();
    virtual void advance();

    /** Resets the machine and makes it active. */
    void start (uint32_t nowMs);

    /** An operation that is reading back after a failure ends as failed, at the step that failed, however it ends. */
    void finish (OperationResult);

    /** Marks where the steps begin that read back what the device holds. A failure jumps there, if there is such a
        place, so that an operation ends by reading back whether it worked or not.
    */
    void markReadBack() { readBackIndex = steps.size(); }

    /** For a step that failed: false when there is nothing to read back, or the failure came while reading back. */
    bool startReadingBack();

    /** True from a failure until the operation ends. */
    bool isReadingBackAfterFailure() const { return failedStep.has_value(); }

    /** Step::complete once the position has run past the list. */
    Step getCurrentStep() const;
    bool currentStepAborts() const;
    bool hasBegun() const { return getCurrentStep() != Step::begin; }

    bool isActive() const { return result == OperationResult::running; }
    OperationResult getResult() const { return result; }
    Step getFinishStep() const { return finishStep; }
    uint32_t getQueuedAtMs() const { return queuedAtMs; }

    static constexpr const char* defaultProgressText = "Please wait... Communicating";

    juce::String name;
    OperationStatus startStatus = OperationStatus::none;
    OperationStatus endStatus = OperationStatus::none;

    juce::String progressText { defaultProgressText };
    bool showProgress = true;
    uint32_t progressDelayMs = 125;
    bool waitCursor = true;

    /** The tries at the current step's request. */
    RequestTries tries;

    /** Set when the operation failed because what the device sent came damaged, rather than because it was silent. */
    bool failedOnDamagedAnswers = false;

    /** Set when the operation failed because the device answered a step with a refusal. */
    bool failedOnRefusal = false;

    /** What a job that failed part way left behind, for the failure's alert. */
    juce::String failureNote;

    /** The hub's count of lost links as the operation began. A link that drops and comes straight back may be open
        again by the time the operation fails, but the device has lost whatever it was in the middle of.
    */
    int linkLossesAtBegin = 0;

protected:
    struct Entry
    {
        Step step;
        bool abortOnFailure;
    };

    std::vector<Entry> steps;
    size_t stepIndex = 0;

private:
    OperationResult result = OperationResult::neverQueued;
    Step finishStep = Step::begin;
    uint32_t queuedAtMs = 0;
    std::optional<size_t> readBackIndex;
    std::optional<Step> failedStep;
};

} // namespace qb7
