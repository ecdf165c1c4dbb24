/*
 * Runs the amp reset against a simulated unit and checks that it stores a preset after full
 * success and not otherwise. What must outlive the reset, such as the amp model, the level and the
 * channel, is read before it and compared afterwards.
 */
#include "ManagerRig.h"

#include "skin/BuiltInSkins.h"

namespace qb7::test
{

TEST (AmpReset, KeepsTheFirstPageAndStoresOnlyWhenEveryChannelWorked)
{
    SessionRig rig;
    const auto before = rig.unit.getMemory().presets;
    // Resets preset 0, waits for the work to end and tells whether the slot was written.
    const auto reset = [&]
    {
        rig.session.resetAmpBlocks ({ 0 });
        rig.settle();
        return rig.slots[0].written;
    };

    EXPECT_FALSE (reset()) << "there is no page yet";
    EXPECT_TRUE (rig.prompts.wasShown ("could not be completed"));
    EXPECT_FALSE (rig.prompts.wasShown ("did not answer")) << "the unit answered everything";

    rig.layouts.loadFromXml (*juce::parseXML (readBuiltInEntry (BuiltInSkin::editor, "__block_layout.xml").toString()));

    // Makes one kind of message go wrong per pass. The interceptor replies 5 to the first message
    // with that action and lets the rest through, since seen is only counted up when the action
    // matches.
    for (const auto action : { ParamAction::queryInteger, ParamAction::resetChannel, ParamAction::setNormalised })
    {
        rig.unit.setInterceptor (
            [action, seen = 0] (auto& m) mutable
            { return m.action == (int) action && seen++ == 0 ? std::optional (5) : std::nullopt; });
        EXPECT_FALSE (reset()) << (int) action;
    }

    EXPECT_TRUE (rig.unit.getMemory().presets == before);

    rig.unit.setInterceptor (nullptr);
    rig.unit.selectPreset (0);
    const auto channel = rig.unit.getChannel (EffectId::amp1);
    const auto type = rig.unit.getParameter (EffectId::amp1, ParamId::ampType);
    // Changes the level and stores it, so that the value to be kept is one that the test itself
    // chose.
    rig.unit.setParameter (EffectId::amp1, ParamId::level, -7.0f);
    rig.unit.storePreset (0);

    EXPECT_TRUE (reset());
    // The messages are not cleared in this test, so a count of one also shows that the failed
    // attempts stored nothing.
    EXPECT_EQ (rig.unit.countParameterMessages (-1, -1, (int) ParamAction::storePreset), 1);
    EXPECT_EQ (rig.unit.getChannel (EffectId::amp1), channel);
    EXPECT_EQ (rig.unit.getParameter (EffectId::amp1, ParamId::ampType), type);
    EXPECT_NEAR (rig.unit.getParameter (EffectId::amp1, ParamId::level), -7.0f, 0.01f);
}

TEST (AmpReset, KeepsEachChannelsAmpModel)
{
    // A3 plays a model on each channel that is not the one a reset brings.
    SessionRig rig;
    rig.layouts.loadFromXml (*juce::parseXML (readBuiltInEntry (BuiltInSkin::editor, "__block_layout.xml").toString()));
    constexpr int preset = 2;
    rig.unit.selectPreset (preset);
    // Switches the unit to channels 0 and 1 in turn to read the model on each, which leaves it on
    // channel 1.
    const auto types = [&]
    {
        std::vector<std::string> found;

        for (int channel = 0; channel < 2; ++channel)
        {
            rig.unit.setChannel (EffectId::amp1, channel);
            found.push_back (rig.unit.getParameterText (EffectId::amp1, ParamId::ampType));
        }

        return found;
    };
    const auto before = types();
    ASSERT_EQ (before, (std::vector<std::string> { "Glasshouse 120", "Alder 40" }));

    rig.session.resetAmpBlocks ({ preset });
    rig.settle();
    ASSERT_TRUE (rig.slots[preset].written);

    // Goes to another preset and back, so that the models are read from what was stored and not
    // from the edit buffer that the reset left behind.
    rig.unit.selectPreset (0);
    rig.unit.selectPreset (preset);
    EXPECT_EQ (types(), before) << "as stored";
}

} // namespace qb7::test
