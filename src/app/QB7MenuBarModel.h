#pragma once

#include "model/Commands.h"

namespace qb7
{

struct MainPanels;

/** The menu bar. Each menu is built when it opens, so it always shows what can be done now. */
class QB7MenuBarModel : public juce::MenuBarModel
{
public:
    explicit QB7MenuBarModel (CommandPerformer& performer) : commands (performer) {}

    /** The panels supply the menus that list things. They are built with this model, so they come afterwards. */
    void attach (MainPanels& mainPanels) { panels = &mainPanels; }

    juce::StringArray getMenuBarNames() override { return { "Preset", "Block", "Tools", "Settings", "Help" }; }
    juce::PopupMenu getMenuForIndex (int index, const juce::String&) override;

    /** Every item performs its command by itself. */
    void menuItemSelected (int, int) override {}

private:
    juce::PopupMenu createPresetMenu();
    juce::PopupMenu createBlockMenu();
    void append (juce::PopupMenu&, const MenuTable&);

    CommandPerformer& commands;
    MainPanels* panels = nullptr;
};

} // namespace qb7
