#pragma once

#include "device/link/QB7ComponentComm.h"
#include "editors/mix/RoutingPage.h"

namespace qb7
{

struct PresetState;

/** The overview of the preset's four slots: their channels, levels and mix settings on one page, their routing on
   another.

    The block editor owns it, shows it in place of the standard pages, and ticks it. The controls' values travel through
    the editor's link; the panel's own carries the levels and the channel buttons. Message thread only.
*/
class MixRoutingPanel final : public juce::Component, public QB7ComponentComm
{
public:
    enum Page
    {
        noPage = -1,
        mixPage = 0,
        routingPage = 1
    };

    MixRoutingPanel (const EditorContext&, BlockEditorLink&);

    void showPreset (const PresetState&);

    /** Makes all controls anew, from the definitions as they are now. */
    void rebuild();

    /** With `poll` off, it only takes the replies that are still to come. */
    void tick (bool poll);

    /** noPage while the panel is hidden. */
    int getCurrentPage() const { return isVisible() ? currentPage : noPage; }

    /** Wraps round at both ends. Does nothing while a pop-up panel is showing. */
    void setCurrentPage (int page);

    /** The block that channel commands act on here; 0 for none. */
    uint16_t getTargetEffectId() const;

    const MixColumn& getColumn (int slot) const { return *columns[(size_t) slot]; }
    int getNumColumns() const noexcept { return (int) columns.size(); }

    void visibilityChanged() override;

private:
    struct LevelSource
    {
        uint16_t effectId = 0;
        MixColumn::Levels levels {};
        PollState poll {};
    };

    void addColumn (const SkinSection&, int slot);
    void showCurrentPage();
    void pollLevels();
    void showLevels();
    void onValueSet (uint16_t effectId, const MixColumn::Levels&) override;
    void levelsKnownChanged (bool known) override;

    const EditorContext& context;
    BlockEditorLink& link;
    int currentPage = mixPage;
    std::optional<int> menuColumn;

    /** The four slots, then the output block. */
    std::array<LevelSource, numBlockSlots + 1> levelSources;
    int64_t lastMeterPollMs = 0;

    std::vector<std::unique_ptr<RectTextButton>> pageButtons;
    std::vector<std::unique_ptr<KVSLabelComponent>> titles;
    std::vector<std::unique_ptr<MixColumn>> columns;
    std::unique_ptr<RoutingPage> routing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixRoutingPanel)
};

} // namespace qb7
