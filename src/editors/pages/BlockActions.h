#pragma once

#include "editors/pages/ParameterEditor.h"

namespace qb7
{

/** What a page does for the controls that act on several parameters, or on none: zeroing an equaliser, setting all
    steps, learning tap times, the scenes' MIDI messages, help.
*/
class BlockActions
{
public:
    explicit BlockActions (ParameterEditor&);

    /** For a control that was pressed or chosen from. True when nothing must be sent for it by anyone else. */
    bool perform (KVSEffectParam&);

    /** Keeps the number typed into a control that only feeds another one's action. */
    void keepTypedValue (KVSEffectParam&);

    static bool isSequencerGridHighlight (const KVSEffectParam&);
    void setSequencerGridHighlight (KVSEffectParam&, bool reset);

    /** Opens the modifier that a row of the controllers' "Modifiers" page stands for, if it is in use. */
    void openListedModifier (uint16_t modifierId);

    void forgetTaps() { tapTimes.clear(); }

private:
    static constexpr size_t parametersPerScene = 12;

    void send (uint16_t effectId, int paramId, ParamAction, float value);
    void zeroEqualiser (uint16_t effectId, int firstBand, int lastBand);
    void setAllSequencerSteps (uint16_t effectId);
    void setAllPitchScaleShifts (uint16_t effectId, uint16_t sourceId, int firstShift, int lastShift);
    void learnTap (uint16_t effectId);
    void sendTapTimes (uint16_t effectId);
    void handlePatchSceneMidiAction (KVSEffectParam&);
    void showSceneMidiMenu (KVSEffectParam&, int scene);

    ParameterEditor& page;
    const EditorContext& context;
    std::vector<int64_t> tapTimes;
    std::array<std::optional<float>, parametersPerScene> midiMessageClipboard;
};

} // namespace qb7
