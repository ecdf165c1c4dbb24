#include "UserRig.h"

#include <set>

namespace qb7::test
{

struct Journey : testing::Test, UserRig
{
    void act (CommandId id, int argument = 0)
    {
        ASSERT_TRUE (perform (id, argument)) << (int) id;
        ASSERT_TRUE (settle()) << (int) id;
    }

    /** Takes the first button of every question until the work is done. */
    void agree()
    {
        do
            runFor (1000);
        while (prompts.pressAt (0) || panels().manageDialog.isWorking() || device().isBusy());
    }

    void rename (const juce::String& name)
    {
        ASSERT_TRUE (perform (CommandId::renamePreset));
        press ('a', Keys::command);
        typeText (window(), name);
        press (juce::KeyPress::returnKey);
        ASSERT_TRUE (settle());
    }

    void restart()
    {
        shell->requestQuit();
        ASSERT_TRUE (runUntil ([this] { return hasQuit; }));
        ASSERT_TRUE (connect());
    }
};

TEST_F (Journey, AnEditedPresetIsSavedMovedInTheManagerAndFoundAgainAfterARestart)
{
    ASSERT_TRUE (connect());
    const auto before = unit.getMemory();

    act (CommandId::selectEffect, amp);
    act (CommandId::selectChannelA + 2);
    rename ("Night Train");
    perform (CommandId::savePreset);
    agree();
    ASSERT_EQ (unit.getPresetName (0), "Night Train");
    const auto saved = unit.getPresetImage (0);

    ASSERT_TRUE (perform (CommandId::managePresets));
    agree();
    auto* list = findDescendant<DeviceMemoryList> (panels().manageDialog, {});
    ASSERT_NE (list, nullptr);

    for (const auto& [slot, command] : { std::pair (0, CommandId::manageCut), { 50, CommandId::managePaste } })
    {
        list->selectSlots ({ slot });
        ASSERT_TRUE (perform (command));
        agree();
    }

    EXPECT_EQ (unit.getPresetImage (0), saved) << "Nothing is written before Save";
    click (*findDescendant<juce::Component> (panels().manageDialog, "btnSave"));
    agree();
    ASSERT_TRUE (returnToMainView());

    restart();
    act (CommandId::loadRecentPreset, 50);
    EXPECT_EQ (unit.getStatus().presetName, "Night Train");
    EXPECT_EQ (unit.getChannel (amp), 2);
    EXPECT_EQ (unit.getPresetName (0), "<EMPTY>");

    auto expected = before;
    expected.presets[0] = unit.getPresetImage (0);
    expected.presets[50] = saved;
    EXPECT_TRUE (unit.getMemory().presets == expected.presets);
    EXPECT_TRUE (unit.getMemory().cabinets == expected.cabinets);
}

TEST_F (Journey, AnExportedPresetOutlivesARestartAndAWipedUnit)
{
    const TempFolder folder;
    ASSERT_TRUE (connect());
    act (CommandId::nextPreset);
    rename ("Keeper");
    const auto sound = unit.getPresetImage (sim::SimulatedUnit::editBuffer);

    ASSERT_TRUE (perform (CommandId::exportPreset));
    ASSERT_TRUE (runUntil ([&] { return prompts.pickFile (folder / "Keeper.syx"); }));
    agree();

    unit.wipe();
    restart();

    ASSERT_TRUE (perform (CommandId::importPreset));
    ASSERT_TRUE (runUntil ([&] { return prompts.pickFile (folder / "Keeper.syx"); }));
    agree();
    ASSERT_TRUE (settle());
    perform (CommandId::savePreset);
    agree();
    EXPECT_EQ (unit.getPresetImage (unit.getStatus().preset), sound);
}

TEST_F (Journey, EveryMenuCommandLeadsBackToAWorkingEditor)
{
    ASSERT_TRUE (connect());
    const auto cabinets = unit.getMemory().cabinets;
    std::set<juce::String> done;

    // One command may enable another, so the menus are read again after each.
    const auto findNewItem = [&]() -> std::optional<juce::PopupMenu::Item>
    {
        for (int menu = 0; menu < countMenus(); ++menu)
            for (const auto& item : listItems (getMenu (menu)))
                if (done.insert (juce::String (menu) + "/" + juce::String (item.itemID)).second)
                    return item;

        return {};
    };

    while (const auto item = findNewItem())
    {
        SCOPED_TRACE (item->text);
        ASSERT_NE (item->action, nullptr);
        item->action();
        runFor (300);
        press (juce::KeyPress::escapeKey);
        ASSERT_TRUE (returnToMainView());

        if (unit.getStatus().slots == std::array<int, 4> {} || unit.getStatus().edited)
        {
            unit.selectPreset (0);
            ASSERT_TRUE (settle());
        }
    }

    EXPECT_GT (done.size(), 50u);
    EXPECT_TRUE (unit.getMemory().cabinets == cabinets);
    RecordProperty ("commands", (int) done.size());
}

} // namespace qb7::test
