/*
 * Lists the block types the device offers and shows them as tiles from which a slot can be filled.
 * The tiles are built the first time the panel is shown. Each showing reads the list again and
 * then refills the tiles, pairing entry and tile by index, so the list has to be set before the
 * refill. While the panel is visible, tick() refills the tiles once the preset's slots differ from
 * those last shown, since that changes which types still have a free block. A grid block dropped
 * here goes out through the delete command, which works on the grid's selection.
 */
#include "mainwindow/grid/QuickBuildPanel.h"

#include "widgets/KeyboardFocus.h"

namespace qb7
{

namespace
{
// Looked up by block type, so the order of the rows has no effect on the panel. A type without a
// row gets an empty label but is still listed under its full name.
constexpr std::pair<int, const char*> shortNames[] { { BlockType::compressor, "CMP" },
                                                     { BlockType::graphicEq, "GEQ" },
                                                     { BlockType::parametricEq, "PEQ" },
                                                     { BlockType::amp, "AMP" },
                                                     { BlockType::cab, "CAB" },
                                                     { BlockType::reverb, "REV" },
                                                     { BlockType::delay, "DLY" },
                                                     { BlockType::multitapDelay, "MTD" },
                                                     { BlockType::weaveDelay, "WVE" },
                                                     { BlockType::chorus, "CHO" },
                                                     { BlockType::flanger, "FLG" },
                                                     { BlockType::rotary, "ROT" },
                                                     { BlockType::phaser, "PHR" },
                                                     { BlockType::wah, "WAH" },
                                                     { BlockType::formant, "FRM" },
                                                     { BlockType::tremolo, "TRM" },
                                                     { BlockType::pitch, "PIT" },
                                                     { BlockType::filter, "FIL" },
                                                     { BlockType::drive, "DRV" },
                                                     { BlockType::enhancer, "ENH" },
                                                     { BlockType::mixer, "MIX" },
                                                     { BlockType::feedbackSend, "SND" },
                                                     { BlockType::feedbackReturn, "RET" },
                                                     { BlockType::synth, "SYN" },
                                                     { BlockType::vocoder, "VOC" },
                                                     { BlockType::manytapDelay, "MNT" },
                                                     { BlockType::crossover, "XVR" },
                                                     { BlockType::gate, "GTE" },
                                                     { BlockType::ringModulator, "RNG" },
                                                     { BlockType::tenTapDelay, "TTD" },
                                                     { BlockType::resonator, "RES" },
                                                     { BlockType::volumePan, "VOL" },
                                                     { BlockType::looper, "LPR" },
                                                     { BlockType::quorrel, "QRL" },
                                                     { BlockType::midiBlock, "MIDI" },
                                                     { BlockType::multiplexer, "MUX" },
                                                     { BlockType::irPlayer, "IRP" },
                                                     { BlockType::footController, "LT" },
                                                     { BlockType::presetLt, "PLT" },
                                                     { BlockType::performance, "PERF" },
                                                     { BlockType::effectControl, "Ctrl" },
                                                     { BlockType::fourCableMethod, "4CM" },
                                                     { BlockType::realtimeAnalyzer, "RTA" },
                                                     { BlockType::dynamicDistortion, "DND" },
                                                     { BlockType::multibandCompressor, "MBC" } };

juce::String getShortName (int blockType)
{
    // A search in a plain array gives a pointer, and the array's end when nothing matches, so the
    // end has to be ruled out before the row is read.
    const auto* row = std::ranges::find (shortNames, blockType, [] (const auto& r) { return r.first; });
    return row != std::end (shortNames) ? row->second : "";
}
} // namespace

// Goes through the ids in ascending order and takes an id only if its type is not in the list yet.
// The entry therefore holds the lowest available id of its type: if a type's first id is
// unavailable and its second is available, the entry holds the second.
std::vector<QuickBuildEntry> getQuickBuildEntries (const DeviceState& device)
{
    std::vector<QuickBuildEntry> entries;

    // The inputs and outputs, which no slot takes, come before the compressor.
    for (auto effectId = EffectId::compressor1; effectId <= EffectId::fourCableMethod; ++effectId)
        if (const auto type = effectIdToType (effectId);
            device.isEffectAvailable (effectId) && std::ranges::count (entries, type, &QuickBuildEntry::blockType) == 0)
            entries.push_back ({ getShortName (type), getBlockTypeName (type), effectId, type });

    // The order here decides which tile shows which type, as refreshTiles() and findTile() both go
    // by the index.
    std::ranges::stable_sort (entries, [] (const auto& a, const auto& b) { return a.fullName < b.fullName; });
    return entries;
}

//==============================================================================
QuickBuildPanel::QuickBuildPanel (const GridContext& contextToUse) : context (contextToUse), cursors (context.skin)
{
    // Only the frame and the labels are made here. The tiles wait for showPanel(), so until then
    // findTile() gives null for every type.
    const SkinSection section { context.skin, "QuickBuildPanel" };
    section.setUpPanel (*this);
    background = section.getRectStyle ("background");
    labelTitle = section.addLabel (*this, "labelTitle");
    labelDescription = section.addLabel (*this, "labelDescription");
    labelHint = section.addLabel (*this, "labelHint");
}

// Must run only once, since it appends to the tiles; showPanel() sees to that by testing for an
// empty vector. The tiles are added row by row, so with 8 columns the tile at index 10 is in row
// 1, column 2.
void QuickBuildPanel::createTiles()
{
    const SkinSection section { context.skin, "QuickBuildPanel" };
    // The spacing comes from a child element of the section, which can be looked up only when the
    // skin has that section.
    const SkinAttributes grid { section.exists() ? section.getElement()->getChildByName ("Grid") : nullptr };
    const auto first = section["gridBlock"].getBounds();

    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            // The skin gives the bounds of the first tile alone, and the others are shifted from
            // it: row 1, column 2 lies two horizontal spacings to the right and one vertical
            // spacing down.
            const auto bounds =
                first.translated (column * grid.getInt ("blockSpacingX"), row * grid.getInt ("blockSpacingY"));
            // The vector holds pointers, so the tile itself stays where it is when the vector
            // grows, and the reference stays good.
            auto& tile = *tiles.emplace_back (std::make_unique<QB7BlockComponent> (
                QB7BlockComponent::GridPosition { row, column }, bounds, context.images));

            tile.setRole (QB7BlockComponent::Role::quickBuild, *this, cursors);
            tile.useBypassedIcon = false;
            tile.setClickingTogglesState (true);
            // One radio group for all the tiles: switching one on switches the others off, so at
            // most one type shows as picked.
            tile.setRadioGroupId (1);
            addAndMakeVisible (tile);
        }
    }
}

void QuickBuildPanel::showPanel (bool byCommand)
{
    if (tiles.empty())
        createTiles();

    // Read at each showing, as the device may offer other types than it did the last time.
    // refreshTiles() depends on this list.
    entries = getQuickBuildEntries (context.device);
    openedByCommand = byCommand;
    refreshTiles();
    setVisible (true);
    // JUCE gives the keyboard focus only to a component that is showing and wants it, so both are
    // set before the focus is taken.
    setWantsKeyboardFocus (true);
    KeyboardFocus::take (*this);
}

void QuickBuildPanel::closePanel()
{
    // Cleared so that wasOpenedByCommand() can't answer for a panel that is closed. The tiles and
    // entries are kept, and the next showPanel() reuses the tiles.
    openedByCommand = false;
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void QuickBuildPanel::tick()
{
    // Without a preset status the slots of a default one stand in, here and in refreshTiles().
    // Both must use the same fallback, or the comparison would differ at every tick while there is
    // no status.
    if (isVisible() && context.device.getPresetStatus().value_or (PresetStatusBlock()).slots != shownSlots)
        refreshTiles();
}

void QuickBuildPanel::refreshTiles()
{
    shownSlots = context.device.getPresetStatus().value_or (PresetStatusBlock()).slots;

    for (size_t i = 0; i < tiles.size(); ++i)
    {
        // There are 24 tiles. With 20 entries, tiles 20 to 23 get a blank entry and no free block,
        // which leaves them empty and disabled; entries from index 24 on have no tile.
        const auto entry = i < entries.size() ? entries[i] : QuickBuildEntry();
        const auto freeBlock =
            i < entries.size() ? context.device.findFreeEffectIdOfType (entry.blockType) : std::nullopt;

        BlockStateRecord record;
        // The tile carries the id that is free now, which can be another than the entry's own.
        // When none is free it falls back to the entry's id, so that the disabled tile still shows
        // its type.
        record.effectId = freeBlock.value_or (entry.effectId);
        record.name = entry.fullName;
        record.label = entry.shortName;
        record.type = entry.blockType;

        tiles[i]->setBlockState (record, ! freeBlock);
        tiles[i]->setEnabled (freeBlock.has_value());

        // A type that the preset has no room for any more can't be picked, so it no longer shows as picked.
        if (! freeBlock)
            tiles[i]->setToggleState (false, juce::dontSendNotification);
        tiles[i]->setTooltip (entry.fullName);
    }
}

QB7BlockComponent* QuickBuildPanel::findTile (int blockType) const
{
    // A type that isn't found gives an index equal to the number of entries, which fails the test
    // below. The smaller of the two sizes also covers an entry beyond the last tile: with 30
    // entries and 24 tiles, index 26 gives null.
    const auto index = (size_t) (std::ranges::find (entries, blockType, &QuickBuildEntry::blockType) - entries.begin());
    return index < std::min (entries.size(), tiles.size()) ? tiles[index].get() : nullptr;
}

void QuickBuildPanel::paint (juce::Graphics& g) { paintRectStyle (g, background); }

bool QuickBuildPanel::isInterestedInDragSource (const SourceDetails& details)
{
    return QB7BlockComponent::findDraggedGridBlock (details) != nullptr;
}

void QuickBuildPanel::itemDropped (const SourceDetails& details)
{
    // Looked up again because the drop brings only the drag's details; anything but a grid block
    // is ignored.
    if (const auto* tile = QB7BlockComponent::findDraggedGridBlock (details))
        blockDropped (tile->getColumn(), tile->getEffectId());
}

// Also the override for the tiles' listener interface, so a drop reported by a tile ends in the
// same delete as one on the panel itself. The command acts on the selected slot, so neither
// argument is needed.
void QuickBuildPanel::blockDropped (int, uint16_t)
{
    // The press that began the drag selected the block's slot.
    context.commands.perform (CommandId::deleteBlock);
}

} // namespace qb7
