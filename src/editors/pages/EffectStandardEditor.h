#pragma once

#include "editors/pages/ParameterEditor.h"

namespace qb7
{

class KVSControlField;
class KVSLabelComponent;
class MidiRemotePanel;

/** The block editor's usual page: a column of page buttons beside the controls, the amp's channel selector on the
    output block's first page, and the MIDI and remote panel on the global block's.

    The block editor owns it, places it and ticks it.
*/
class EffectStandardEditor final : public ParameterEditor
{
public:
    explicit EffectStandardEditor (const EditorContext&);
    ~EffectStandardEditor() override;

    void tick() override;
    PageBindings::List findControlsForParameter (uint16_t effectId, uint16_t paramId) const override;

private:
    VariantParameters getVariantParameters (int blockType) const override { return getModelParameters (blockType); }
    void buildPage() override;
    void clearPage() override;
    void addPolledBindings (PageBindings::List&) const override;

    void showAmpChannel();

    std::unique_ptr<KVSLabelComponent> channelLabel;
    std::unique_ptr<KVSControlField> channelField;
    std::vector<std::unique_ptr<RectTextButton>> channelButtons;
    std::unique_ptr<MidiRemotePanel> midiRemotePanel;
    bool hadAmp = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectStandardEditor)
};

} // namespace qb7
