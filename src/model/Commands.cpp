/*
 * Holds the default keys of the commands and builds popup menus from tables of rows. One list of
 * key mappings answers both which key a command has and whether that key changes the sound. Menus
 * are built recursively, with the items themselves coming from the CommandPerformer, so this code
 * knows nothing of what a command does.
 */
#include "model/Commands.h"

#include <algorithm>

namespace qb7
{

namespace
{
struct KeyMapping
{
    CommandId command;
    int keyCode;
    int modifierFlags = 0;
    bool changesTheSound = false;
};

// Lets a row of the table below name its flag in place of a bare true.
constexpr bool changesTheSound = true;

const std::vector<KeyMapping>& getKeyMappings()
{
    using enum CommandId;
    using Key = juce::KeyPress;

    // On Windows and Linux the JUCE command modifier is Ctrl itself. Without the switch to Alt
    // there, shift | control | command would shrink to Ctrl+Shift, and saveSnapshot would have the
    // same key as savePresetCopy.
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    constexpr int command = juce::ModifierKeys::commandModifier;

    // Where Ctrl is the command key, Alt takes its place beside it.
    constexpr int control = command == juce::ModifierKeys::ctrlModifier ? juce::ModifierKeys::altModifier
                                                                        : juce::ModifierKeys::ctrlModifier;

    // Built once, on the first call. Several commands may have the same key, as copyBlock and
    // manageCopy do, provided that they are never enabled together. A command should have one row
    // only, because getDefaultKey() stops at the first.
    static const std::vector<KeyMapping> mappings {
        { selectChannelA, 'A', 0, changesTheSound },
        { selectChannelA + 1, 'B', 0, changesTheSound },
        { selectChannelA + 2, 'C', 0, changesTheSound },
        { selectChannelA + 3, 'D', 0, changesTheSound },
        { showExpertEdit, 'E' },
        { presetLeveling, 'L', command },
        { manageCabs, 'M', shift | command },
        { quickBuild, 'Q' },
        { undo, 'Z', command },
        { redo, 'Y', command },
        { renameScene, Key::F2Key, command },
        { korvaneBot, Key::F10Key },
        { saveSnapshot, 'S', shift | control | command },
        { importPreset, 'I', shift | control | command },
        { exportPreset, 'X', shift | control | command },
        { clearPreset, Key::backspaceKey, shift | command, changesTheSound },
        { revertPreset, Key::F12Key, shift | command },
        { renamePreset, Key::F2Key },
        { savePreset, 'S', command },
        { savePresetCopy, 'S', shift | command },
        { selectScene1, '1', command },
        { selectScene1 + 1, '2', command },
        { selectScene1 + 2, '3', command },
        { selectScene1 + 3, '4', command },
        { displayPresetList, 'P' },
        { goToPreset, 'G', command },
        { previousPreset, Key::pageUpKey, command },
        { nextPreset, Key::pageDownKey, command },
        { nextPage, Key::pageDownKey },
        { previousPage, Key::pageUpKey },
        { cutBlock, 'X', command },
        { copyBlock, 'C', command },
        { pasteBlock, 'V', command },
        { deleteBlock, Key::backspaceKey },
        { resetCurrentChannel, 'I', command, changesTheSound },
        { toggleBypass, Key::spaceKey, 0, changesTheSound },
        { engageBlock, Key::spaceKey, shift, changesTheSound },
        { bypassBlock, Key::spaceKey, shift | command, changesTheSound },
        { nextChannel, 'X', 0, changesTheSound },
        { librarySave, 'B', command },
        { tuner, 'T', command },
        { managePresets, 'M', command },
        { showAvailableDevices, 'K', command },
        { preferences, 'P', command },
        { normalSize, 'W', shift },
        { fullScreen, 'W', shift | command },
        { pauseCommunications, Key::F8Key },
        { focusGrid, 'G', shift | command },
        { manageCut, 'X', command },
        { manageCopy, 'C', command },
        { managePaste, 'V', command },
        { manageRename, Key::F2Key },
        { manageImport, 'I', command },
        { manageExport, 'E', command },
        { manageSelectAll, 'A', command },
        { manageLoad, Key::returnKey },
        { manageRevert, 'Z', command },
        { manageClear, Key::backspaceKey },
        { browserToggleFavorite, Key::spaceKey },
        { browserMarkFavorite, 'F' },
        { browserUnmarkFavorite, 'U' },
        { browserShowHide, 'B', command },
    };

    return mappings;
}
} // namespace

juce::KeyPress getDefaultKey (CommandId id)
{
    // The text character is left at 0, which JUCE takes as a match for whatever character the
    // typed key carries.
    for (const auto& mapping : getKeyMappings())
        if (mapping.command == id)
            return { mapping.keyCode, mapping.modifierFlags, 0 };

    return {};
}

bool keyChangesTheSound (CommandId id)
{
    return std::ranges::any_of (getKeyMappings(),
                                [id] (const auto& mapping) { return mapping.command == id && mapping.changesTheSound; });
}

juce::String describeKey (const juce::KeyPress& key)
{
    // Splits at spaces, so that each word gets its capital, and then closes the gaps around the
    // plus signs: "ctrl + page down" becomes "Ctrl+Page Down".
    auto words = juce::StringArray::fromTokens (key.getTextDescriptionWithIcons().replace ("spacebar", "space"), false);

    for (auto& word : words)
        word = word.substring (0, 1).toUpperCase() + word.substring (1);

    return words.joinIntoString (" ").replace (" + ", "+");
}

MenuCommandRecord MenuCommandRecord::subMenu (const juce::String& title, std::vector<MenuCommandRecord> rows)
{
    // Only the rows tell a sub-menu from a separator, as both have the id none. With an empty
    // list, buildPopupMenuFromTable() adds a separator and the title is not shown.
    MenuCommandRecord record { CommandId::none, title };
    record.rows = std::move (rows);
    return record;
}

bool hasEnabledChoices (const juce::PopupMenu& menu)
{
    // The iterator stays on one level, so sub-menus are searched by recursion. A disabled sub-menu
    // counts as no choice, whatever it contains.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isEnabled && (item.subMenu != nullptr ? hasEnabledChoices (*item.subMenu)
                                                       : ! item.isSeparator && ! item.isSectionHeader))
            return true;
    }

    return false;
}

juce::PopupMenu buildPopupMenuFromTable (const MenuTable& table, CommandPerformer& commands)
{
    juce::PopupMenu menu;

    for (const auto& row : table)
    {
        if (row.id != CommandId::none)
        {
            // The item takes its enabled state, tick and text now, so a menu has to be built anew
            // each time it is to show the current state.
            menu.addItem (commands.createMenuItem (row.id, row.text));
        }
        else if (row.rows.empty())
        {
            menu.addSeparator();
        }
        else
        {
            // Built before it is added, because its finished items decide whether its title can be
            // opened: a sub-menu in which nothing can be chosen is greyed out.
            const auto subMenu = buildPopupMenuFromTable (row.rows, commands);
            menu.addSubMenu (row.text, subMenu, hasEnabledChoices (subMenu));
        }
    }

    return menu;
}

} // namespace qb7
