#pragma once

#include "device/ops/DeviceManagerListener.h"
#include "device/ops/DeviceOperationsView.h"
#include "device/ops/steps/OperationTable.h"
#include "device/ops/steps/StepRunner.h"

namespace qb7
{

/** What the operations' progress says while the device does not answer. */
inline constexpr const char* notAnsweringText = "The QB7 is not answering.";

/** Holds the operations, runs those that are queued one after the other, and keeps the listeners and the view informed.
    Owned by the device manager; lives on the message thread.
*/
class OperationQueue : private StepRunner::Host
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;

        virtual void loadEffectDefinitionsCache() = 0;
        virtual void resetPollClock() = 0;

        /** Comes before the listeners hear of it, whatever the result. */
        virtual void operationEnded (const DeviceMgrStateMachine&) = 0;
    };

    OperationQueue (const DeviceServices&, DeviceState&, Owner&);
    ~OperationQueue() override;

    /** False while the operation is already queued or running. */
    bool queueOperation (Operation, OperationArguments);

    /** Takes the first operation as far as it can go without waiting; without a connection, ends them all. While the
        owner still counts the device as connected but the link is down, it waits for the owner's next look.
    */
    void tick (bool connected);
    void cancelAll();

    const DeviceMgrStateMachine& getRecord (Operation operation) const { return records[size_t (operation)]; }
    bool isEmpty() const { return queue.empty(); }
    bool isOperationInProgress() const { return ! queue.empty() && queue.front()->hasBegun(); }

    void setView (DeviceOperationsView*);
    juce::ListenerList<DeviceManagerListener> listeners;

private:
    struct Notice
    {
        OperationStatus status;
        std::optional<Operation> failedOperation;
    };

    void postStatus (OperationStatus) override;
    void loadEffectDefinitionsCache() override { owner.loadEffectDefinitionsCache(); }
    void resetPollClock() override { owner.resetPollClock(); }

    void stepFirstOperation();
    void endAllAfterDisconnection();
    void tellWhatTheLinkCutShort();
    static juce::String describeCutLink (const juce::String& operationName, const juce::String& note);
    void retireFirstOperation();
    void showFailureAlert (const DeviceMgrStateMachine&);
    void deliverNotices();
    void updateView();

    const DeviceServices services;
    const DeviceState& state;
    Owner& owner;
    OperationRecords records = createOperationRecords();
    std::deque<DeviceMgrStateMachine*> queue;
    std::deque<Notice> notices;

    /** Said once the link is back: the panel that says it while the device is away goes at once. */
    std::optional<juce::String> cutShortByTheLink;
    StepRunner runner;

    DeviceOperationsView* view = nullptr;
    std::optional<std::pair<juce::String, double>> shownProgress;
    bool waitCursorShown = false, connectedAtLastTick = false;
};

} // namespace qb7
