#pragma once

#include "editors/mix/MixColumn.h"

namespace qb7
{

/** Chooses whether each of the last three slots runs in series or in parallel. The first slot after the amp loop has
    no choice, and shows a note instead. Owned by the MixRoutingPanel.
*/
class RoutingPage final : public juce::Component
{
public:
    RoutingPage (const SkinSection& page, int columnSpacing, const EditorContext&, BlockEditorLink&);
    ~RoutingPage() override;

    void showSlots (const std::array<uint16_t, numBlockSlots>&);

    /** Makes the selectors anew, from the definitions as they are now. */
    void rebuild();

private:
    /** Follows the place of the amp loop, which has no control here. */
    struct ModeWatcher final : KVSEffectParam_Impl
    {
        void showRecord (const ParamValue& record) override { onMode (record.intValue); }
        void nameChanged() override {}

        std::function<void (int)> onMode;
    };

    void updateSelectors();

    BlockEditorLink& link;
    std::array<uint16_t, numBlockSlots> slots {};
    int routingMode = 0;
    ModeWatcher modeWatcher;

    std::unique_ptr<KVSLabelComponent> firstSlotLabel;
    std::vector<std::unique_ptr<KVSLabelComponent>> postLabels;
    LinkedControls selectors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingPage)
};

} // namespace qb7
