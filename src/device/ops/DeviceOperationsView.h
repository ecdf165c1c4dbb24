#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Shows the user that an operation is under way, and tells what the user waits to see. Called on the message thread;
    the show and hide calls only when something changes.
*/
class DeviceOperationsView
{
public:
    virtual ~DeviceOperationsView() = default;

    /** The proportion runs from 0 to 1; it is 1 throughout for an operation that can't tell how far it has got. */
    virtual void showOperationProgress (const juce::String& text, double proportion) = 0;
    virtual void hideOperationProgress() = 0;

    virtual void setWaitCursor (bool shouldShow) = 0;

    /** The device went away before the operation with this name could finish. The view's word on the lost device
        says so; no alert is shown, since there is nothing the user could do about it but plug the device in again.
    */
    virtual void showOperationCutShort (const juce::String& operationName) = 0;

    /** How many controls of the page that the user sees still wait for the unit's values, its meters and graphs
        too. A view that shows no pages has none.
    */
    virtual int countWaitsOnPage() const { return 0; }
};

} // namespace qb7
