#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinManager;

/** How the tiles and menus show one block type. */
struct QB7BlockImages
{
    juce::String name; ///< the block type: "Amp", "Input1"
    std::vector<uint16_t> effectIds;
    juce::Image menuIcon;

    /** The skin's own drawings, in pure black: copy one before recolouring it. */
    const juce::Drawable* normalDrawing = nullptr;
    const juce::Drawable* bypassedDrawing = nullptr;

    juce::Colour gradientColour1, gradientColour2;
    juce::Font font { juce::FontOptions { 14.0f } };
};

/** One swatch of the colour menus. ColoredMenuItem shows it. */
struct ColorFilterEntry
{
    juce::String text;
    juce::Colour colour; ///< 0 for "None"
    juce::Font font { juce::FontOptions { 16.0f } };
    juce::Colour textColour { juce::Colours::black };
};

/** The art that the grid, the menus and the pickers share. The application owns it and fills it once from the editor's
    skin, whose drawings it borrows. Message thread only.
*/
class QB7ImageDepot
{
public:
    /** Reads "BlockIcons", "ColorFilterMenu", "BlockLibraryMenu" and "CabPickerIcons", and binds the effect ids. */
    void loadSkin (const SkinManager&);

    /** Gives each set the ids of the blocks of its type. Sets of a type that the QB7 lacks get none. */
    void bindEffectIds();

    /** The first set that is bound to the id, or null. */
    const QB7BlockImages* findBlockImages (int effectId) const;

    std::vector<QB7BlockImages> blockImageSets;

    int colorFilterMenuWidth = 0, colorFilterMenuHeight = 0; ///< of one item
    std::vector<ColorFilterEntry> colorFilterEntries;

    const juce::Drawable* menuBlockIcon = nullptr;
    const juce::Drawable* menuChannelIcon = nullptr;

    int iconWidth = -1;                               ///< of the cabinet icons
    std::array<const juce::Drawable*, 3> cabIcons {}; ///< by cabinet kind: standard, Lumiris, Broadtap
};

} // namespace qb7
