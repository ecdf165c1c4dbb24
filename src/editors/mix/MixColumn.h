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

    /** While the levels can't be believed, the meters show none and are marked as waiting, as a page's meter is; once
        they can, they show the last levels again, so that every column shows the same state on the same tick.
    */
    void showLevelsKnown (bool known);
    bool areLevelsWaiting() const noexcept { return levelsWait; }

    /** What the meters show: none while they wait. */
    Levels getShownLevels() const noexcept { return levelsWait ? Levels {} : levels; }

    std::function<void (int channel)> onChannelClicked;
    std::function<void (juce::Component& arrow)> onMenuClicked;

private:
    struct Meter
    {
        juce::Rectangle<int> bounds; ///< within levelMeters
        juce::Colour off, on, clip;
    };

    /** The four bars, apart from the controls, so that their waiting look dims them alone. */
    class LevelMeters final : public juce::Component
    {
    public:
        explicit LevelMeters (const MixColumn& columnToShow) : column (columnToShow)
        {
            setInterceptsMouseClicks (false, false);
        }

        void paint (juce::Graphics&) override;

    private:
        const MixColumn& column;
    };

    bool prepareItem (ZnEditorControl&) const;

    uint16_t effectId = 0;
    Levels levels {};
    bool levelsWait = false;
    std::vector<Meter> meters;
    LevelMeters levelMeters { *this };

    std::unique_ptr<KVSControlField> channelField;
    std::vector<std::unique_ptr<RectTextButton>> channelButtons;
    std::unique_ptr<RectTextButton> menuArrow;
    LinkedControls controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixColumn)
};

} // namespace qb7
