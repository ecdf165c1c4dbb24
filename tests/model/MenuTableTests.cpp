/*
 * Checks when a menu counts as having something to choose, first for nested submenus built from a
 * table, then for a menu filled item by item. One flag switches the sole command that can be
 * enabled here, and both parts must follow it.
 */
#include "model/CommandTable.h"

#include <gtest/gtest.h>

namespace qb7
{

/** A menu that offers nothing to choose is greyed out, though it has separators and a line of information. */
TEST (MenuTables, ASubMenuIsEnabledOnlyByACommandThatCanBeChosen)
{
    using enum CommandId;
    using Row = MenuCommandRecord;

    auto canCopy = false;
    CommandTable commands;
    commands.add (cutBlock, "Cut Block", [] { return false; }, [] {});
    commands.add (copyBlock, "Copy Block", [&] { return canCopy; }, [] {});

    for (const auto enabled : { false, true })
    {
        SCOPED_TRACE (enabled);
        canCopy = enabled;

        // The command that changes sits two levels down, so Edit is enabled only if the check
        // looks through More as well.
        const auto menu = buildPopupMenuFromTable (
            { Row::subMenu ("Edit", { cutBlock, Row::separator(), Row::subMenu ("More", { copyBlock }) }) }, commands);
        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().isEnabled, enabled);

        juce::PopupMenu withHeader;
        withHeader.addItem (commands.createMenuItem (cutBlock));
        withHeader.addSeparator();
        withHeader.addSectionHeader ("[Clipboard empty]");
        EXPECT_FALSE (hasEnabledChoices (withHeader));

        withHeader.addItem (commands.createMenuItem (copyBlock));
        EXPECT_EQ (hasEnabledChoices (withHeader), enabled);
    }
}

} // namespace qb7
