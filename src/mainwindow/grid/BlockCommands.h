#pragma once

#include "mainwindow/grid/GridContext.h"

namespace qb7
{

class CommandTable;
class GridUnitContent;

/** The commands and menus that put blocks into the grid's slots, take them out, copy them and bypass them.
    Owned by the grid; message thread only.
*/
class BlockCommands : private QB7DeviceManager::Listener
{
public:
    BlockCommands (const GridContext&, GridUnitContent&);
    ~BlockCommands() override;

    void addCommands (CommandTable&);

    juce::PopupMenu createBlockMenu();
    void addInsertBlockItems (juce::PopupMenu&);

    /** The entries for the selected block; for an empty slot, those of every type that it could take. */
    juce::PopupMenu createLibraryMenu();

    /** Adds a block file to the library and loads it into the slot. */
    void loadFile (int slot, const juce::File&);

private:
    struct Cut
    {
        int slot = 0;
        uint16_t effectId = 0;
    };

    uint16_t getTarget() const;
    bool canEditSlot() const;
    bool canBypass() const;
    bool canPaste() const;
    void cut();
    void paste();

    bool canProvide (int blockType) const;
    void provideBlock (int blockType, std::function<void (uint16_t effectId)> use);
    void loadLibraryEntry (uint16_t serial);
    void addLibraryItems (juce::PopupMenu&, int blockType);

    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;

    const GridContext& context;
    GridUnitContent& grid;
    std::optional<Cut> pendingCut;
    Lifetime lifetime;
};

} // namespace qb7
