#pragma once

#include "device/link/QB7ComponentComm.h"
#include "device/protocol/DeviceRecords.h"
#include "model/KVSEffectParam.h"

namespace qb7
{

class DeviceState;

/** Ties the controls that the block editor has outside its parameter pages to the device: sends their edits, and reads
    their values again when their block has changed. It also keeps the channel names of the preset's blocks.

    Owned by the block editor; message thread only.
*/
class BlockEditorLink final : public QB7ComponentComm, private juce::ChangeListener
{
public:
    /** What it polls is shown in the editor. */
    BlockEditorLink (const CommContext&, juce::Component& editor, const DeviceState&, juce::UndoManager&);
    ~BlockEditorLink() override;

    /** The binding is polled while the component and its parents are visible. Remove it before deleting either. */
    void addControl (KVSEffectParam&, juce::Component& shownWith);
    void removeControl (KVSEffectParam&);

    /** Has everything read anew on the next tick: call it when a control has been shown or bound to something else. */
    void rebuildObjectSet() { objectSetIsStale = true; }

    /** With `poll` off, it only takes the replies that are still to come. Its rounds keep step with those of the page
        shown, which polls the same change count (see PollIntervals::isFollowingRoundDue()).
    */
    void tick (bool poll);

    void applyInputPreferences();

    /** Hands over at once the edits that the controls have reported. */
    void deliverPendingEdits() override;

    /** Empty for a channel without a name, and for a block that is in no slot. */
    juce::String getChannelNameText (uint16_t effectId, int channel) const;

    /** Whether another panel asks the unit for a control's value already, as the block's page asks for the parameter
        that chooses the block's model, which the type list shows. A control that waits for its value then takes the
        answer from the values kept, once it is in, rather than asking too.
    */
    std::function<bool (const KVSEffectParam&)> isAskedElsewhere;

    /** Called with the block of each edit that is sent. */
    std::function<void (uint16_t effectId)> onEdited;

    /** Called with a word for the user when the unit did not confirm a typed value; the control shows the unit's. */
    std::function<void (const juce::String&)> onValueNotTaken;

private:
    struct Control
    {
        KVSEffectParam* binding;
        juce::Component* shownWith;

        /** The channel whose value the control shows or waits for; nothing until the device has told one. */
        std::optional<int> channel;

        bool isPolled() const;
    };

    struct SlotNames
    {
        uint16_t effectId = 0;
        PollState poll;
        juce::StringArray names;
    };

    bool takesAnswerFromElsewhere (const KVSEffectParam&) const;
    void followScenesAndChannels();
    void fillObjectSet();
    void pollValues();
    void sendControlValue (const KVSEffectParam&);
    void sendTypedValue (const KVSEffectParam&);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void onParameterUpdate (const ParamValue&) override;
    void onNameList (uint16_t effectId, const juce::StringArray&) override;
    void onEditUnconfirmed (const ParameterChange&, EditAnswer) override;

    const DeviceState& device;
    juce::UndoManager& undoManager;
    std::vector<Control> controls;
    std::array<SlotNames, numBlockSlots> slots;
    std::optional<int64_t> lastPollMs;
    std::optional<std::pair<int, int>> lastPresetAndScene;
    bool objectSetIsStale = true;
    uint32_t valuesGeneration = 0;
};

} // namespace qb7
