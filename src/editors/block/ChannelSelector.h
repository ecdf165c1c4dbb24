#pragma once

#include "controls/palette/AmpChannelColorPalette.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class QB7ComponentComm;
struct EditorContext;

/** The edited block's channel buttons with their caption and menu arrow and, for the amp, a colour swatch under each.
    The widgets are children of the block editor, which owns this.
*/
class ChannelSelector final : private AmpChannelColorPalette::Listener
{
public:
    ChannelSelector (juce::Component& parent, const SkinSection&, const EditorContext&, AmpChannelColorPalette&,
                     QB7ComponentComm& link);
    ~ChannelSelector() override;

    /** Call it again when the preset's state has changed. */
    void showBlock (uint16_t effectId);
    void setEditingEnabled (bool);

private:
    void layoutChannelButtons (uint16_t effectId);
    void showAmpColours (bool isAmp);
    void showAmpColourPalette (int channel);
    int getAmpColour (int channel) const;

    /** Not while the preset's colours are still being read. */
    bool areColoursKnown() const;

    void colourChosen (int channel, int colourIndex) override;
    void paletteDismissed() override { palette.close(); }

    juce::Component& parent;
    const EditorContext& context;
    AmpChannelColorPalette& palette;
    QB7ComponentComm& link;

    std::unique_ptr<KVSLabelComponent> caption;
    std::unique_ptr<KVSControlField> field;
    std::unique_ptr<RectTextButton> menuArrow;
    std::vector<std::unique_ptr<RectTextButton>> buttons, swatches;
    std::optional<uint16_t> shownBlock;
};

/** Adds the arrow that opens a menu, at the position that the Widget of this name gives. */
std::unique_ptr<RectTextButton> addMenuArrow (juce::Component& parent, const SkinSection&, const char* widgetName,
                                              const juce::String& title);

} // namespace qb7
