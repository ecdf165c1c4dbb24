#include "device/ops/SlowPanelRig.h"

namespace qb7::test
{

/** A slow unit, and a panel of the editor's that sends edits through its own queue. */
struct EditedMark : SlowPanelRig
{
    /** Ticks until the panel has heard the unit confirm everything that it sent. */
    [[nodiscard]] bool confirmAll()
    {
        return tickUntil ([this] { return panel.getNumQueuedRequests() == 0 && ! device.isBusy(); });
    }
};

TEST_F (EditedMark, AnEditTheUnitConfirmedIsAskedAboutBeforeTheNextStatusSaysSo)
{
    struct Edit
    {
        const char* what;
        std::function<void()> make;
    };

    const Edit edits[] {
        { "a knob on a page",
          [&] {
              panel.setParameter ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.3f }, true, nullptr);
          } },
        { "the preset's name in the strip", [&] { panel.sendPresetName (0, "Half Done"); } },
        { "a bypass from the grid", [&] { ASSERT_TRUE (device.setBlockBypass (EffectId::amp1, {})); } },
    };

    struct Check
    {
        const char* what;
        std::function<void()> ask;
    };

    // Every check before something that would discard the edit, each from where it reads: a change of preset, the
    // commands and imports that confirm first, and the manager and Set in Multiple Presets, which read the mark.
    const Check checks[] {
        { "a change of preset", [&] { device.changePreset (7, true); } },
        { "a revert, clear, import or listing", [&] { device.confirmDiscardingEdits ([] {}); } },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        ASSERT_FALSE (device.isPresetEdited());

        // The unit has not been asked for its status since: on a slow line that read may be seconds away.
        device.setPollingSuspended (true);
        edit.make();
        ASSERT_TRUE (confirmAll());
        ASSERT_TRUE (unit.getStatus().edited);

        EXPECT_TRUE (device.isPresetEdited());
        EXPECT_TRUE (device.getPresetStatus()->edited); // EDITED, and the dots of both Save buttons.
        EXPECT_TRUE (device.getPresetState()->status.edited);

        for (const auto& check : checks)
        {
            SCOPED_TRACE (check.what);
            prompts.asked.clear();
            check.ask();
            ASSERT_EQ (prompts.asked.size(), 1u);
            EXPECT_TRUE (prompts.wasShown ("Do you want to discard unsaved changes?"));
            ASSERT_TRUE (prompts.press ("Cancel"));
            ASSERT_TRUE (confirmAll());
            EXPECT_EQ (unit.getStatus().preset, 0);
        }

        // The unit's own status then says the same, until the unit stores the preset on its own.
        device.setPollingSuspended (false);
        ASSERT_TRUE (sync());
        EXPECT_TRUE (device.isPresetEdited());

        unit.storePreset (0);
        ASSERT_TRUE (sync());
        EXPECT_FALSE (device.isPresetEdited());
        EXPECT_FALSE (device.getPresetStatus()->edited);
    }
}

TEST_F (EditedMark, AnEditOnItsWayIsAskedAboutAsOneConfirmedAndNoLongerOnceTheUnitRefusedIt)
{
    struct Edit
    {
        const char* what;
        std::function<void()> make;
        bool lands;
    };

    constexpr uint16_t noSuchParameter = 9999;

    const Edit edits[] {
        { "a knob on a page",
          [&] {
              panel.setParameter ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.4f }, true, nullptr);
          },
          true },
        { "the preset's name in the strip", [&] { panel.sendPresetName (0, "On Its Way"); }, true },
        { "a bypass from the grid", [&] { ASSERT_TRUE (device.setBlockBypass (EffectId::amp1, {})); }, true },
        { "a parameter that the unit refuses",
          [&] {
              panel.setParameter ({ EffectId::amp1, noSuchParameter, ParamAction::setValue, 1.0f }, false, nullptr);
          },
          false },
    };

    const std::function<void()> checks[] { [&] { device.changePreset (7, true); },
                                           [&] { device.confirmDiscardingEdits ([] {}); } };

    device.setPollingSuspended (true);

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        ASSERT_FALSE (device.isPresetEdited());

        // Within the round trip: the unit has not confirmed it yet, and EDITED waits for it to.
        edit.make();
        EXPECT_FALSE (device.getPresetStatus()->edited);

        for (const auto& check : checks)
        {
            prompts.asked.clear();
            check();
            ASSERT_EQ (prompts.asked.size(), 1u);
            EXPECT_TRUE (prompts.wasShown ("Do you want to discard unsaved changes?"));
            ASSERT_TRUE (prompts.press ("Cancel"));
        }

        ASSERT_TRUE (confirmAll());
        EXPECT_EQ (unit.getStatus().preset, 0);
        EXPECT_EQ (device.isPresetEdited(), edit.lands);

        if (edit.lands)
        {
            unit.storePreset (0);
            device.setPollingSuspended (false);
            ASSERT_TRUE (sync());
            device.setPollingSuspended (true);
        }
    }

    // With nothing on its way, nothing is asked.
    prompts.asked.clear();
    device.confirmDiscardingEdits ([] {});
    EXPECT_TRUE (prompts.asked.empty());
}

TEST_F (EditedMark, OnlyAStatusAskedAfterTheConfirmationTakesTheMarkAway)
{
    ASSERT_FALSE (device.isPresetEdited());
    auto polled = *device.getPresetState();
    polled.editsConfirmedBeforeStatus = device.countConfirmedEdits();

    // A status that was on its way while the edit went out says nothing of the edit.
    device.setPollingSuspended (true);
    panel.setParameter ({ EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.6f }, true, nullptr);
    ASSERT_TRUE (confirmAll());
    device.setPresetState (polled);
    EXPECT_TRUE (device.isPresetEdited());

    // One asked for after it does, here after a save from the front panel.
    unit.storePreset (0);
    device.setPollingSuspended (false);
    ASSERT_TRUE (sync());
    EXPECT_FALSE (device.isPresetEdited());

    constexpr uint16_t lcdContrast = 56;

    // Nor do the unit's device-wide settings, or choosing a scene, make the preset edited.
    device.setPollingSuspended (true);
    panel.setParameter ({ EffectId::global, lcdContrast, ParamAction::setValue, 3.0f }, false, nullptr);
    panel.queueRequest (panel.codec.buildSetPresetValue13 (1));
    ASSERT_TRUE (confirmAll());
    EXPECT_FALSE (device.isPresetEdited());
}

TEST_F (EditedMark, AnEditThatEndedWithoutTheUnitsWordIsAskedAboutButNotMarkedUntilAStatusSays)
{
    struct Trouble
    {
        const char* what;
        std::function<void()> make;
        bool unitTakesIt, asks = true;

        /** Whether the unit answers, so that no time-out need pass. */
        bool answers = false;

        /** Whether the link drops, and comes back before the device manager can have seen it go. */
        bool dropsLink = false;
    };

    constexpr uint16_t noSuchParameter = 9999;
    ParameterChange edit;

    // The unit may have taken each edit but the refused one; none of them has been confirmed.
    const Trouble troubles[] {
        { .what = "an answer lost on the way",
          .make = [&] { unit.setLineNoise ({ .dropped = 1.0 }); },
          .unitTakesIt = true },
        { .what = "an answer that came damaged", .make = [&] { unit.damageChecksum (1); }, .unitTakesIt = true },
        { .what = "a link that dropped with the answer and came back",
          .make = [&] { unit.dropLinkAfter (1); },
          .unitTakesIt = true,
          .dropsLink = true },
        { .what = "a unit that has gone silent", .make = [&] { unit.setSilent (true); }, .unitTakesIt = false },
        { .what = "a refusal",
          .make = [&] { edit.paramId = noSuchParameter; },
          .unitTakesIt = false,
          .asks = false,
          .answers = true },
    };

    for (const auto& trouble : troubles)
    {
        SCOPED_TRACE (trouble.what);
        ASSERT_FALSE (device.isPresetEdited());
        edit = { EffectId::amp1, ParamId::level, ParamAction::setNormalised, 0.3f };

        // On a slow line the next status may be seconds away.
        device.setPollingSuspended (true);
        const auto losses = hub.getLinkLossCount();
        trouble.make();
        panel.setParameter (edit, false, nullptr);

        // Seen to go by a tick, the link would have the unit read anew when it came back, status and all. However the
        // hub's thread and this one take turns, it is back before the next tick.
        if (trouble.dropsLink)
        {
            ASSERT_TRUE (waitUntil ([&] { return hub.getLinkLossCount() > losses; }));
            ASSERT_TRUE (hub.isConnected() || openPorts());
        }

        // As the main window does, it opens the ports again when the link has gone.
        const auto ended = [this]
        {
            if (! hub.isConnected())
                std::ignore = openPorts();

            return panel.getNumQueuedRequests() == 0 && device.isConnected() && device.getPresetState()
                   && ! device.isBusy();
        };
        ASSERT_TRUE (trouble.answers ? tickUntil (ended) : runUntil (ended));
        unit.setLineNoise ({});
        unit.setSilent (false);
        ASSERT_EQ (unit.getStatus().edited, trouble.unitTakesIt);

        // EDITED shows only what the unit confirmed; the question is asked whenever the edit may have landed.
        EXPECT_FALSE (device.getPresetStatus()->edited);
        prompts.asked.clear();
        device.confirmDiscardingEdits ([] {});
        EXPECT_EQ (prompts.wasShown ("Do you want to discard unsaved changes?"), trouble.asks);
        std::ignore = prompts.press ("Cancel");

        // The unit's next status settles it.
        device.setPollingSuspended (false);
        ASSERT_TRUE (sync());
        EXPECT_EQ (device.isPresetEdited(), trouble.unitTakesIt);
        EXPECT_EQ (device.getPresetStatus()->edited, trouble.unitTakesIt);

        unit.storePreset (0);
        ASSERT_TRUE (sync());
    }
}

} // namespace qb7::test
