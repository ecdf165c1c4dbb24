#include "PageRig.h"

#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "editors/pages/PageDisplay.h"

namespace qb7::test
{
namespace
{

/** A1's Compressor page as shipped, on a unit that answers late. */
struct SlowUnitPage : testing::Test, EditorRig
{
    SlowUnitPage()
    {
        page.setSize (1197, 415);
        show (page);
        onTick = [this] { page.tick(); };
    }

    /** One turn of the main window's timer, then what the unit answers meanwhile. */
    void turn()
    {
        const auto heard = unit.getMessages().size();
        clock.advance (33);
        tick();
        pumpMessages();
        std::ignore = waitUntil ([&] { return unit.getMessages().size() > heard; },
                                 [this]
                                 {
                                     tick();
                                     pumpMessages();
                                 },
                                 200);
    }

    int countRead (int parameter, ParamAction action) const
    {
        return unit.countParameterMessages (page.getEffectId(), parameter, (int) action);
    }

    EffectStandardEditor page { editorContext };
};

TEST_F (SlowUnitPage, ItsMeterAndGraphAreReadMoreOftenThanItsValues)
{
    page.setEffect (EffectId::compressor1, true);
    for (int round = 0; round < 4; ++round)
    {
        clock.advance (101);
        tick();
        pumpMessages();
        ASSERT_TRUE (tickUntil ([this] { return page.getNumQueuedRequests() == 0; }));
    }

    const auto meters = PageDisplay::ofKind<ZnMeterCtrl> (page.getBindings().getControls());
    const auto graphs = PageDisplay::ofKind<ZnGraphCtrl> (page.getBindings().getControls());
    ASSERT_FALSE (meters.empty());
    ASSERT_FALSE (graphs.empty());
    ASSERT_NE (page.getPollParamId(), ParamId::none);

    // More polls are due than the unit can answer: each gets fewer turns, the meters and graphs as many more than the
    // values as their shorter interval asks, and not one in turn with every value poll that went before.
    unit.setLatency (60);
    unit.clearMessages();
    for (int step = 0; step < 150; ++step)
        turn();

    const auto valueReads = countRead (page.getPollParamId(), ParamAction::query);
    ASSERT_GT (valueReads, 0);

    EXPECT_GE (countRead (meters.front()->parameterId, ParamAction::queryFloat), valueReads * 3 / 2);
    EXPECT_GE (countRead (ParamId::graphStamp1, ParamAction::query), valueReads * 3 / 2);

    // None of them starves the others: the modifier marks, asked least often, are read on.
    EXPECT_GT (unit.countParameterMessages (page.getEffectId(), -1, (int) ParamAction::queryModifier), 0);
}

} // namespace
} // namespace qb7::test
