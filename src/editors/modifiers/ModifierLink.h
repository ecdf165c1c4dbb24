#pragma once

#include "device/link/QB7ComponentComm.h"
#include "model/KVSEffectParam.h"
#include "model/PollIntervals.h"

namespace qb7
{

class ZnGraphCtrl;

/** The modifier dialog's side of the conversation with the device: finds, attaches and removes the modifier of one
    parameter, sends the dialog's edits to it, and keeps the dialog's controls and graph up to date.

    Nothing here can be undone. Owned by the dialog; message thread only.
*/
class ModifierLink final : public QB7ComponentComm
{
public:
    using Controls = std::vector<std::unique_ptr<KVSEffectParam>>;

    /** The controls are the dialog's own, which may replace them and then calls bindControls(). What it polls is
        shown in the dialog, whose controls report their edits to it through the message queue.
    */
    ModifierLink (const CommContext&, juce::Component& dialog, const Controls&);

    /** Turns to the modifier of another parameter. Whether it has one is not known until the next poll. */
    void setOwner (uint16_t effectId, uint16_t paramId);

    void bindControls();

    /** Sends whichever queries are due, with at most one of each outstanding. */
    void poll();

    /** Sends what a control's change code asks for. */
    void sendEdit (const KVSEffectParam&);

    /** 0 while none is known. */
    uint16_t getModifierId() const noexcept { return modifierEffectId; }

    /** What drives the modifier, as the device last reported it; its integer value is 0 for nothing. */
    const ParamValue& getSource() const noexcept { return source; }

    /** Called when either of the two above has changed. */
    std::function<void()> onStateChanged;

    /** True from the choice of a source for a parameter without a modifier until the device has attached one or said
        that it has not. Until then the source shows the chosen one, waiting for the unit. */
    bool isAttaching() const noexcept { return attachRequest != nullptr; }

    /** Called when the device attached no modifier for the chosen source, with false when it gave no word of its own
        on it (see EditAnswer) and may have attached one all the same. The choice is then forgotten, and the source
        shows what the device last said it holds until the look-up answers again. */
    std::function<void (bool answered)> onAttachFailed;

    /** Called with a word for the user when the unit did not confirm a typed value; the control shows the unit's. */
    std::function<void (const juce::String&)> onValueNotTaken;

    void processRequestQueue() override;
    void deliverPendingEdits() override;

private:
    void onParameterFlag (uint16_t effectId, uint16_t paramId, uint32_t modifierId) override;
    void onParameterUpdate (const ParamValue&) override;
    void onEditUnconfirmed (const ParameterChange&, EditAnswer) override;
    void onParameterQueryReply (const ParamValue& record) override { updateControlFromRecord (record); }
    void onIndexedValue (uint16_t effectId, int line, uint32_t stamp) override;
    void onIndexedData (uint16_t effectId, int line, std::span<const float>) override;

    void setModifierId (uint16_t);
    std::optional<ParameterChange> makeChange (const KVSEffectParam&) const;
    void sendSourceChange (ParameterChange, bool merge);
    bool beginRound (PollInterval, int64_t& lastRound) const;
    void requestValues();
    void requestGraphValues (bool force);
    bool isCurrent (uint16_t effectId) const { return effectId != EffectId::none && effectId == modifierEffectId; }
    void updateControlFromRecord (const ParamValue&);
    void showSource (KVSEffectParam&) const;
    void showValue (KVSEffectParam&) const;
    void showGraph (ZnGraphCtrl&) const;
    ZnGraphCtrl* findGraph (int line) const;

    const Controls& controls;
    uint16_t ownerEffectId = EffectId::none, ownerParamId = ParamId::none, modifierEffectId = EffectId::none;
    ParamValue source;
    std::optional<ParameterChange> pendingSourceChange; ///< Waits for the device to attach a modifier.
    SysExTransaction::Ptr attachRequest;
    bool graphRefreshPending = false;
    bool lookedUp = false; ///< The unit has said whether the parameter has a modifier.

    int64_t lastLookUp = 0, lastValuePoll = 0, lastGraphPoll = 0;
    PollState lookUpPoll, positionPoll;
};

} // namespace qb7
