/*
 * Keeps the commands by id and leads menu items, keys and buttons to the functions behind them.
 * All of these ways end in perform(), which asks at that moment whether the command is enabled, so
 * a menu item or a delayed call made earlier can still be turned down.
 */
#include "model/CommandTable.h"

namespace qb7
{

void CommandTable::add (Command command)
{
    // Copied first, because the command is moved from in the same call that needs its id.
    const auto id = command.id;
    commands.insert_or_assign (id, std::move (command));
}

void CommandTable::add (CommandId id, const juce::String& name, std::function<bool()> enabled,
                        std::function<void()> action)
{
    add ({ id, name, std::move (enabled), [action = std::move (action)] (int) { action(); } });
}

void CommandTable::limitKey (CommandId id, std::function<bool()> keyApplies)
{
    // Does nothing for an id without a row, so the row has to be added first. Adding it again
    // replaces the limit too.
    if (const auto found = commands.find (id); found != commands.end())
        found->second.keyApplies = std::move (keyApplies);
}

const CommandTable::Command* CommandTable::find (CommandId id) const
{
    const auto found = commands.find (id);
    return found != commands.end() ? &found->second : nullptr;
}

bool CommandTable::isEnabled (CommandId id) const
{
    const auto* command = find (id);
    return command != nullptr && (command->isEnabled == nullptr || command->isEnabled());
}

bool CommandTable::perform (CommandId id, int argument)
{
    if (! isEnabled (id))
        return false;

    find (id)->perform (argument);
    return true;
}

void CommandTable::performLater (CommandId id, int argument)
{
    juce::MessageManager::callAsync (lifetime.guard ([this, id, argument] { perform (id, argument); }));
}

bool CommandTable::performKey (const juce::KeyPress& key, bool passedOnByListOrField)
{
    // Runs in the order of the ids. A disabled command makes perform() return false and the search
    // goes on, which lets commands share a key: F2 tries renamePreset (1108) before manageRename
    // (2101).
    for (const auto& [id, command] : commands)
        if (key.isValid() && getDefaultKey (id) == key && ! (passedOnByListOrField && keyChangesTheSound (id))
            && (command.keyApplies == nullptr || command.keyApplies()) && perform (id))
            return true;

    return false;
}

juce::String CommandTable::getCommandTooltipText (CommandId id) const
{
    const auto* command = find (id);

    if (command == nullptr)
        return {};

    const auto key = getDefaultKey (id);
    const auto& text = command->description.isNotEmpty() ? command->description : command->name;
    return key.isValid() ? text + " [" + describeKey (key) + "]" : text;
}

juce::PopupMenu::Item CommandTable::createMenuItem (CommandId id, const juce::String& text, int argument)
{
    const auto* command = find (id);
    juce::PopupMenu::Item item (text);

    if (text.isEmpty() && command != nullptr)
        item.text = command->getMenuText != nullptr ? command->getMenuText() : command->name;

    // The id fills the low 16 bits and the argument stands above it: loadRecentPreset (2001) with
    // argument 3 gives 198609. Ids must therefore stay below 65536.
    item.itemID = (int) id | (argument << 16);
    item.isEnabled = isEnabled (id);
    item.isTicked = command != nullptr && command->isTicked != nullptr && command->isTicked();
    item.action = lifetime.guard ([this, id, argument] { perform (id, argument); });

    if (const auto key = getDefaultKey (id); key.isValid())
        item.shortcutKeyDescription = describeKey (key);

    return item;
}

} // namespace qb7
