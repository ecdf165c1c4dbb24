#pragma once

#include "device/protocol/DeviceRecords.h"
#include "model/layout/EditorControl.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class BlockEditorLink;
struct EditorContext;

/** The parameter controls that the EditorControl elements of a skin page describe, tied to the device while they live.
 */
class LinkedControls
{
public:
    LinkedControls (juce::Component& parent, const SkinSection& page, const EditorContext&, BlockEditorLink&);
    ~LinkedControls();

    /** Makes the controls anew. The function may change each item first, and leaves it out by returning false. */
    void rebuild (const std::function<bool (ZnEditorControl&)>& prepare);

    auto begin() const { return controls.begin(); }
    auto end() const { return controls.end(); }

private:
    void clear();

    juce::Component& parent;
    const EditorContext& context;
    BlockEditorLink& link;
    std::vector<ZnEditorControl> items;
    std::vector<std::unique_ptr<KVSEffectParam>> controls;
};

/** One slot of the preset on the Mix page: its block's channel, levels and mix settings. Owned by the MixRoutingPanel.
 */
class MixColumn final : public juce::Component
{
public:
    /** Input left and right, then output left and right, from 0 to 1. */
    using Levels = std::array<float, 4>;

    MixColumn (const SkinSection& page, const EditorContext&, BlockEditorLink&);

    /** An all-zero record is an empty slot. */
    void showBlock (const BlockStateRecord&);
    uint16_t getEffectId() const noexcept { return effectId; }

    /** Makes the controls anew, from the definitions as they are now. */
    void rebuild();

    void showLevels (const Levels&);
    const Levels& getShownLevels() const noexcept { return levels; }

    std::function<void (int channel)> onChannelClicked;
    std::function<void (juce::Component& arrow)> onMenuClicked;

    void paint (juce::Graphics&) override;

private:
    struct Meter
    {
        juce::Rectangle<int> bounds;
        juce::Colour off, on, clip;
    };

    bool prepareItem (ZnEditorControl&) const;

    uint16_t effectId = 0;
    Levels levels {};
    std::vector<Meter> meters;

    std::unique_ptr<KVSControlField> channelField;
    std::vector<std::unique_ptr<RectTextButton>> channelButtons;
    std::unique_ptr<RectTextButton> menuArrow;
    LinkedControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixColumn)
};

} // namespace qb7
