#include "BlockEditorRig.h"
#include "editors/mix/MixRoutingPanel.h"
#include "widgets/dials/KVSRotaryKnob.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct MixRoutingTest : testing::Test, BlockEditorRig
{
    using MixPage = EffectEditorContent::MixPage;

    MixColumn& column (int slot)
    {
        return const_cast<MixColumn&> (get<MixRoutingPanel> ("MixRoutingPanel").getColumn (slot));
    }
    KVSRotaryKnob* mixKnob (int slot) { return findDescendant<KVSRotaryKnob> (column (slot), "Mix"); }

    /** The x positions of the routing page's visible children of this name. */
    std::vector<int> findShown (const juce::String& name)
    {
        std::vector<int> positions;

        for (auto* child : findDescendant<RoutingPage> (editor)->getChildren())
            if (child->getName() == name && child->isVisible())
                positions.push_back (child->getX());

        return positions;
    }
};

TEST_F (MixRoutingTest, MetersMoveAndAnEmptySlotPassesTheSignalOn)
{
    editor.showMixRouting (MixPage::mix);
    ASSERT_TRUE (runUntil ([&] { return column (3).getShownLevels()[0] > 0.0f; }));

    const auto first = column (3).getShownLevels();
    EXPECT_EQ (column (2).getShownLevels(), (MixColumn::Levels { first[0], first[1], first[0], first[1] }));
    EXPECT_FALSE (mixKnob (2)->isEnabled());
    EXPECT_TRUE (runUntil ([&] { return column (3).getShownLevels() != first && mixKnob (3)->receiveCount > 0; }));
    saveSnapshot (window, "mix-page");

    // Behind a pop-up panel, as behind Manage or the modifier dialog, they are not asked for.
    const auto countLevelReads = [&] { return unit.countParameterMessages (-1, ParamId::blockLevels, 13); };
    panels.behindPopup = true;
    ASSERT_TRUE (tickUntil ([&] { return hub.getPendingCount() == 0; }));
    const auto before = countLevelReads();

    for (int round = 0; round < 5; ++round)
    {
        clock.advance (101);
        tick();
    }

    EXPECT_EQ (countLevelReads(), before);
    panels.behindPopup = false;
    EXPECT_TRUE (runUntil ([&] { return countLevelReads() > before; }));

    // While nothing of the unit's comes through, lost or damaged, no level stays on as though it were live: each
    // column shows none and is marked as waiting, as a page's meter is. Each block's levels are a read of their own,
    // yet the columns show them again together.
    std::vector<int> withBlocks;

    for (int slot = 0; slot < get<MixRoutingPanel> ("MixRoutingPanel").getNumColumns(); ++slot)
        if (column (slot).getEffectId() != EffectId::none)
            withBlocks.push_back (slot);

    ASSERT_GE (withBlocks.size(), 2u);
    const auto shownIn = [&] (int slot) { return column (slot).getShownLevels()[0] > 0.0f; };

    for (const sim::SimulatedUnit::LineNoise trouble : { sim::SimulatedUnit::LineNoise { .dropped = 1 },
                                                         sim::SimulatedUnit::LineNoise { .damaged = 1 } })
    {
        unit.setLineNoise (trouble);
        EXPECT_TRUE (runUntil ([&] { return column (3).getShownLevels() == MixColumn::Levels {}; }));
        EXPECT_EQ (column (2).getShownLevels(), MixColumn::Levels {});

        for (int slot = 0; slot < get<MixRoutingPanel> ("MixRoutingPanel").getNumColumns(); ++slot)
            EXPECT_TRUE (column (slot).areLevelsWaiting()) << slot;

        unit.setLineNoise ({});
        auto ticksApart = 0;
        EXPECT_TRUE (runUntil (
            [&]
            {
                const auto shown = std::ranges::count_if (withBlocks, shownIn);
                ticksApart += shown > 0 && shown < std::ssize (withBlocks) ? 1 : 0;
                return shown == std::ssize (withBlocks);
            }));
        EXPECT_EQ (ticksApart, 0);
        EXPECT_FALSE (column (3).areLevelsWaiting());
    }
}

TEST_F (MixRoutingTest, ColumnsFollowTheirBlocks)
{
    editor.showMixRouting (MixPage::mix);
    ASSERT_TRUE (runUntil ([&] { return mixKnob (0)->receiveCount > 0; }));

    const auto centre = centreOf (*mixKnob (0));
    drag (*mixKnob (0), centre, centre.translated (0, 60));
    EXPECT_TRUE (runUntil ([&] { return unit.getParameter (drive1, 14) < 0.95f; }));
    EXPECT_EQ (mixKnob (1), nullptr);

    // A switch takes a click once the unit has said how it stands.
    auto& bypass = *findDescendant (column (3), "Bypass");
    ASSERT_TRUE (runUntil ([&] { return ! dynamic_cast<KVSEffectParam&> (bypass).isWaiting(); }));
    click (bypass);
    click (*findDescendant (column (3), "Channel B"));
    EXPECT_TRUE (runUntil ([&] { return findDescendant<juce::Button> (column (3), "Channel B")->getToggleState(); }));
    EXPECT_TRUE (unit.isBypassed (drive2));

    unit.setSlot (1, EffectId::delay1);
    unit.setSlot (0, amp);
    ASSERT_TRUE (sync());
    EXPECT_EQ (mixKnob (0), nullptr);
    EXPECT_EQ (mixKnob (1)->parameterId, ParamId::mix);
    EXPECT_NE (findDescendant (column (1), "Kill Dry"), nullptr);
    EXPECT_EQ (findDescendant (column (3), "Kill Dry"), nullptr);
}

TEST_F (MixRoutingTest, ABlockWhoseRecordIsNotReadYetIsNamedInItsColumnWithNoChannelShown)
{
    editor.showMixRouting (MixPage::mix);
    ASSERT_TRUE (runUntil ([&] { return mixKnob (0)->receiveCount > 0; }));

    // As the picture stands once the unit has taken a block for the empty third slot, before its record is read.
    auto preset = device.getPresetState().value();
    preset.status.slots[2] = EffectId::delay1;
    preset.blocks[2] = {};
    auto& panel = get<MixRoutingPanel> ("MixRoutingPanel");
    panel.showPreset (preset);

    std::vector<juce::Label*> titles;

    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName() == "labelColumn")
            titles.push_back (label);

    ASSERT_EQ (titles.size(), 4u);
    EXPECT_EQ (titles[2]->getText(), "FX3: " + effectIdToName (EffectId::delay1, true));
    EXPECT_EQ (column (2).getEffectId(), EffectId::delay1);

    for (const auto* channel : { "Channel A", "Channel B" })
        EXPECT_FALSE (findDescendant<juce::Button> (column (2), channel)->getToggleState()) << channel;
}

TEST_F (MixRoutingTest, AfterTheUnitsSceneChangesAColumnNeverShowsTheSceneBeforesBypassOrChannelValues)
{
    // The last column's drive: engaged on channel A in the first scene, bypassed on channel B in the second, with a
    // level of its own on each channel.
    constexpr int driveLevel = 13;
    unit.selectScene (1);
    unit.setBypassed (drive2, true);
    unit.setChannel (drive2, 1);
    unit.setParameter (drive2, driveLevel, 0.9f);
    unit.selectScene (0);
    unit.setBypassed (drive2, false);
    unit.setChannel (drive2, 0);
    unit.setParameter (drive2, driveLevel, 0.1f);
    ASSERT_TRUE (sync());
    editor.showMixRouting (MixPage::mix);

    auto& bypass = dynamic_cast<KVSEffectParam&> (*findDescendant (column (3), "Bypass"));
    auto& bypassButton = dynamic_cast<juce::Button&> (bypass);
    const auto level = [&]() -> KVSRotaryKnob& { return *findDescendant<KVSRotaryKnob> (column (3), "Level"); };
    ASSERT_TRUE (runUntil ([&] { return ! bypass.isWaiting() && ! level().isWaiting(); }));
    ASSERT_FALSE (bypassButton.getToggleState());
    const auto levelOnA = level().getProportion();

    // A footswitch changes the scene, on a unit slow enough that the column reads again well after the editor has
    // heard of the change. From the first tick after that on, each waits or shows what the second scene holds.
    ASSERT_TRUE (changeSceneOnASlowUnit (1, 200));

    bool showedTheSceneBefores = false;
    unit.setLatency (0);
    EXPECT_TRUE (runUntil (
        [&]
        {
            const auto levelIsA = std::abs (level().getProportion() - levelOnA) < 0.001f;
            showedTheSceneBefores = showedTheSceneBefores || (! bypass.isWaiting() && ! bypassButton.getToggleState())
                                    || (! level().isWaiting() && levelIsA);

            return ! bypass.isWaiting() && bypassButton.getToggleState() && ! level().isWaiting() && ! levelIsA;
        }));
    EXPECT_FALSE (showedTheSceneBefores);
}

TEST_F (MixRoutingTest, ASlowDragOfAKnobIsOneUndoStep)
{
    editor.showMixRouting (MixPage::mix);
    ASSERT_TRUE (runUntil ([&] { return mixKnob (0)->receiveCount > 0; }));
    const auto parameter = mixKnob (0)->parameterId;
    const auto before = unit.getParameter (drive1, parameter);

    {
        auto& knob = *mixKnob (0);
        Pointer pointer (knob, centreOf (knob));
        pointer.press();

        for (int step = 1; step <= 3; ++step)
        {
            pointer.moveTo (knob, centreOf (knob).translated (0, 15 * step));
            pumpMessages();
            ASSERT_TRUE (sync());
            clock.advance (200);
        }
    }

    ASSERT_TRUE (sync());
    ASSERT_LT (unit.getParameter (drive1, parameter), before);

    editor.getUndoManager().undo();
    ASSERT_TRUE (sync());
    EXPECT_NEAR (unit.getParameter (drive1, parameter), before, 0.001f);
}

TEST_F (MixRoutingTest, AfterAnEditInDoubtAReadThatIsLostTooIsAskedAgainUntilTheUnitAnswers)
{
    editor.showMixRouting (MixPage::mix);
    ASSERT_TRUE (runUntil ([&] { return mixKnob (0)->receiveCount > 0; }));
    auto& knob = *mixKnob (0);
    const auto parameter = knob.parameterId;

    // For a while the unit answers nothing of the knob's parameter: neither the edit nor the read that follows it.
    std::atomic<bool> silent { true };
    unit.setInterceptor (
        [&silent, parameter] (const sim::ReceivedMessage& message) -> std::optional<int>
        {
            const auto isKnobs = message.effect == drive1 && message.parameter == parameter;
            return silent && isKnobs ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
        });

    const auto countReads = [&] { return unit.countParameterMessages (drive1, parameter, (int) ParamAction::query); };
    const auto readsBefore = countReads();
    drag (knob, centreOf (knob), centreOf (knob).translated (0, 20));
    ASSERT_TRUE (runUntil ([&] { return countReads() > readsBefore; }));
    const auto lostAt = clock.nowMs() + SysExTransaction::defaultTimeoutMs + 1;
    ASSERT_TRUE (runUntil ([&] { return clock.nowMs() > lostAt; }));
    EXPECT_EQ (knob.getWaiting(), KVSEffectParam::Waiting::forValue);

    // Nothing else changes on the unit: the knob asks again all the same, and shows what the unit holds.
    silent = false;
    ASSERT_TRUE (runUntil ([&] { return ! knob.isWaiting(); }));
    EXPECT_NEAR (knob.getProportion(), unit.getParameter (drive1, parameter), 0.001f);
}

TEST_F (MixRoutingTest, ChannelMenuActsOnItsColumn)
{
    unit.setParameter (drive2, gainParam, 0.9f);
    editor.showMixRouting (MixPage::mix);
    EXPECT_FALSE (commands.isEnabled (CommandId::resetCurrentChannel));

    click (*findDescendant (column (3), "Channel Context Menu"));
    ASSERT_TRUE (chooseFromMenu ({ "Copy Channel to Channel", "A to", "C" }));
    EXPECT_NEAR (unit.getParameter (drive2, gainParam, 2), 0.9f, 0.001f);
    EXPECT_NEAR (unit.getParameter (drive1, gainParam, 2), 0.5f, 0.001f);
}

TEST_F (MixRoutingTest, TheFirstSlotAfterTheAmpLoopHasANoteForASelector)
{
    editor.showMixRouting (MixPage::mix);
    ASSERT_TRUE (commands.perform (CommandId::previousPage));
    ASSERT_EQ (editor.getMixPage(), MixPage::routing);
    EXPECT_EQ (findShown ("Routing"), (std::vector { 330, 600, 870 }));

    unit.setParameter (EffectId::patchControl, 63, 3.0f);
    ASSERT_TRUE (runUntil ([&] { return findShown ("labelPost") == std::vector { 580 }; }));
    EXPECT_EQ (findShown ("Routing"), (std::vector { 330, 870 }));

    // The page was built again for the new routing, so its selector takes a choice once the unit has told its value.
    auto& selector = get<QB7DropDownCtrl> ("Routing");
    ASSERT_TRUE (runUntil ([&] { return ! selector.isWaiting(); }));
    ASSERT_TRUE (choose (selector, "Parallel"));
    EXPECT_TRUE (runUntil ([&] { return selector.getFieldText() == "Parallel"; }));
    EXPECT_EQ (unit.getParameter (EffectId::patchControl, 20), 1.0f);
    saveSnapshot (window, "routing-page");

    ASSERT_TRUE (commands.perform (CommandId::nextPage));
    EXPECT_EQ (editor.getMixPage(), MixPage::mix);
    editor.setEffect (drive1);
    EXPECT_EQ (editor.getMixPage(), std::nullopt);
}

} // namespace qb7::test
