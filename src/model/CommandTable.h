#pragma once

#include "base/Prompts.h"
#include "model/Commands.h"

namespace qb7
{

/** The one table of commands. Each room adds the rows that it can perform when the program is put together, and the
    menus, keys and buttons all go through it. Message thread only.
*/
class CommandTable : public CommandPerformer
{
public:
    struct Command
    {
        CommandId id = CommandId::none;
        juce::String name;
        std::function<bool()> isEnabled;           ///< Empty means always.
        std::function<void (int argument)> perform;
        std::function<bool()> isTicked;            ///< May be empty.
        std::function<juce::String()> getMenuText; ///< For a name that changes; may be empty.
        juce::String description;                  ///< Tooltips show it in place of the name; may be empty.

        /** For a command that destroys something: its key acts only while this holds, as while the keyboard focus is
            in the panel that it acts on. Menus and buttons are not held back. Empty means anywhere.
        */
        std::function<bool()> keyApplies;
    };

    /** Adds a row, or replaces the one with the same id. */
    void add (Command);

    /** The short form, for a command without an argument. */
    void add (CommandId, const juce::String& name, std::function<bool()> isEnabled, std::function<void()> perform);

    /** Limits where the key of an added row acts (see `Command::keyApplies`). */
    void limitKey (CommandId, std::function<bool()> keyApplies);

    /** Forgets every row, before the objects that they refer to go. */
    void clear() { commands.clear(); }

    /** Performs the first enabled command that has this key, where its key applies. Commands that share a key are
        never enabled together. A key that a list or a field passed on changes nothing in the sound (see
        keyChangesTheSound()).
    */
    bool performKey (const juce::KeyPress&, bool passedOnByListOrField = false);

    bool perform (CommandId, int argument = 0) override;
    void performLater (CommandId, int argument = 0) override;
    bool isEnabled (CommandId) const override;
    juce::String getCommandTooltipText (CommandId) const override;
    juce::PopupMenu::Item createMenuItem (CommandId, const juce::String& text = {}, int argument = 0) override;

    const Command* find (CommandId) const;

private:
    std::map<CommandId, Command> commands;
    Lifetime lifetime;
};

} // namespace qb7
