/*
 * Collects the shared art from the skin into plain members and finds the images of a block by its
 * effect id. Loading reads the block sets first and then gives each its ids by comparing its name
 * with a fixed table, which is what the lookup searches. The drawings are pointers into the skin,
 * so they last no longer than the skin keeps them.
 */
#include "skin/ImageDepot.h"

#include "base/Xml.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace qb7
{

namespace
{
    // A run of consecutive ids that share one set of images: { "Drive", 118, 2 } stands for 118
    // and 119.
    struct BlockIds
    {
        const char* setName;
        uint16_t firstId;
        uint16_t count = 1;
    };

    // The names have to equal the skin's "name" attributes exactly, upper and lower case included;
    // a set whose name is not here stays without ids.
    constexpr BlockIds blockIds[] {
        { "shunt", 210, 64 }, { "Global", 1 },    { "Controllers", 2 }, { "Input1", 37 },    { "Input2", 38 },
        { "Input3", 39 },     { "Input4", 40 },   { "InputUSB", 41 },   { "Output1", 42 },   { "Output2", 43 },
        { "Output3", 44 },    { "Output4", 45 },  { "Compressor", 46 }, { "GraphicEQ", 50 }, { "ParametricEQ", 54 },
        { "Amp", 58 },        { "Cab", 62 },      { "Reverb", 66 },     { "Delay", 70 },     { "Chorus", 78 },
        { "Flanger", 82 },    { "Rotary", 86 },   { "Phaser", 90 },     { "Wah", 94 },       { "VolPan", 102 },
        { "PanTrem", 106 },   { "Filter", 114 },  { "Drive", 118, 2 },  { "Enhancer", 122 }, { "GateExpander", 146 },
        { "MidiBlock", 190 }, { "Perform", 201 }, { "4CM", 208 }
    };

    QB7BlockImages readBlockImages (const SkinManager& skin, const SkinAttributes& icon)
    {
        return { .name = icon.getText ("name"),
                 .effectIds = {},
                 .menuIcon = icon.getImage (skin, "iconMenu"),
                 .normalDrawing = icon.getDrawable (skin, "svgNormal"),
                 .bypassedDrawing = icon.getDrawable (skin, "svgBypassed"),
                 .gradientColour1 = icon.getColour ("clrGradiant1"),
                 .gradientColour2 = icon.getColour ("clrGradiant2"),
                 .font = icon.getFont (skin) };
    }
} // namespace

// Starts from an empty depot, so a second load replaces the art instead of adding to it, and
// pointers from findBlockImages() are then no longer valid. A section that the skin lacks leaves
// its members at their defaults.
void QB7ImageDepot::loadSkin (const SkinManager& skin)
{
    *this = {};

    if (const auto* icons = skin.getSection ("BlockIcons"))
        for (const auto* icon : icons->getChildWithTagNameIterator ("BlockIcon"))
            blockImageSets.push_back (readBlockImages (skin, icon));

    // Goes by the names of the sets, so it has to wait until they have all been read.
    bindEffectIds();

    if (const auto* menu = skin.getSection ("ColorFilterMenu"))
    {
        colorFilterMenuWidth = readIntAttribute (*menu, "width");
        colorFilterMenuHeight = readIntAttribute (*menu, "height");

        for (const SkinAttributes swatch : menu->getChildWithTagNameIterator ("Widget"))
            colorFilterEntries.push_back ({ swatch.getText ("name"), readHexColour (swatch.getText ("color")),
                                            swatch.getFont (skin), readHexColour (swatch.getText ("fontColor")) });
    }

    const auto* libraryMenu = skin.getSection ("BlockLibraryMenu");
    menuBlockIcon = SkinAttributes { findSkinWidget (libraryMenu, "menuBlock") }.getDrawable (skin, "image");
    menuChannelIcon = SkinAttributes { findSkinWidget (libraryMenu, "menuChannel") }.getDrawable (skin, "image");

    const SkinAttributes cabs { skin.getSection ("CabPickerIcons") };
    // The member is its own fallback: without the attribute it keeps the -1 of the reset.
    iconWidth = cabs.getInt ("iconWidth", iconWidth);
    cabIcons = { cabs.getDrawable (skin, "iconStandard"), cabs.getDrawable (skin, "iconLumiris"),
                 cabs.getDrawable (skin, "iconBroadtap") };
}

void QB7ImageDepot::bindEffectIds()
{
    for (auto& set : blockImageSets)
    {
        // Clearing first lets the binding be repeated without doubling the ids.
        set.effectIds.clear();

        for (const auto& ids : blockIds)
            if (set.name == ids.setName)
                for (uint16_t i = 0; i < ids.count; ++i)
                    set.effectIds.push_back (static_cast<uint16_t> (ids.firstId + i));
    }
}

const QB7BlockImages* QB7ImageDepot::findBlockImages (int effectId) const
{
    // The ids are compared as int, so a negative effectId matches nothing.
    for (const auto& set : blockImageSets)
        if (std::ranges::find (set.effectIds, effectId) != set.effectIds.end())
            return &set;

    return nullptr;
}

} // namespace qb7
