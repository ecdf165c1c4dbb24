#pragma once

#include "device/link/CommContext.h"
#include "device/link/MidiProcessing.h"
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/SysExCodec.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "support/FakePrompts.h"
#include "support/SimulatedPorts.h"
#include "support/TestSupport.h"

namespace qb7::test
{

/** A simulated unit, the hub that is connected to it, and all that a component needs to talk to it.

    The clock stands still until the test moves it, so nothing times out by accident on a slow machine. The line clock,
    by which the hub times the line itself, runs unless the test stops it, and moves on as far as the clock does.
*/
struct LinkRig
{
    enum class Ports { open, closed };

    explicit LinkRig (Ports initially = Ports::open)
    {
        gSysExModelId = ModelByte::qb7;

        if (initially == Ports::open)
            openPorts();
    }

    // The hub tells the channels of the edits that it hears confirmed, until it stops.
    ~LinkRig() { hub.closePorts(); }

    bool openPorts() { return hub.openPorts (ports.name, ports.name, true); }

    /** For a test that has a device manager to tell the channels. */
    CommContext makeContext (BlockChannelSource& source) { return { hub, effects, settings, source, prompts }; }

    /** Delivers messages until the request has finished, and returns how it did. */
    SysExTransaction::Status await (const SysExTransaction::Ptr& request)
    {
        std::ignore = waitUntil ([&] { return request->isFinished(); });
        return request->getStatus();
    }

    /** Waits until every request queued so far has ended, the one in flight too, which the hub's queue no longer
        counts: a request of the test's own goes after them, and by its end their answers wait for the next tick.
    */
    void drainTheLine()
    {
        std::ignore = waitUntil ([this] { return hub.getPendingCount() == 0; });
        std::ignore = await (hub.send (buildFirmwareVersionRequest (ModelByte::qb7)));
    }

    /** Leaves a request in flight that the unit never answers, and which the hub never asks again as it may a read.
        Until the clock times it out, whatever is queued waits behind it, however quickly the unit would answer and
        however slowly this computer runs: for a test that looks at what shows while an answer is on its way, or at
        what waits for the line. The unit answers all else as before. Nothing else may be in flight meanwhile, or it
        would hold the line first.
    */
    SysExTransaction::Ptr holdTheLine (uint32_t timeoutMs = 100)
    {
        constexpr uint16_t effect = EffectId::patchControl, parameter = 0;
        constexpr auto action = ParamAction::none;
        const auto heard = [&] { return unit.countParameterMessages (effect, parameter, (int) action); };
        const auto before = heard();
        unit.setSilent (true);
        auto record = hub.send (SysExCodec { ModelByte::qb7 }.buildRequest (effect, parameter, action), timeoutMs);
        std::ignore = waitUntil ([&] { return heard() > before; });
        unit.setSilent (false);
        return record;
    }

    /** Lets time run, a tenth of a second a turn, until the condition holds: for time-outs, rescans and reconnecting.
     */
    [[nodiscard]] bool advanceUntil (const std::function<bool()>& condition, const std::function<void()>& tick = {})
    {
        return waitUntil (condition, [&]
        {
            clock.advance (100);
            hub.rescanDevices();
            juce::NullCheckedInvocation::invoke (tick);
        });
    }

    /** Stands in for the device manager by asking the unit itself. */
    struct UnitChannels final : BlockChannelSource
    {
        explicit UnitChannels (sim::SimulatedUnit& source) : unit (source) {}
        int getCurrentChannel (uint16_t effectId) const override { return unit.getChannel (effectId); }
        void noteEditSent (bool ofPreset) override
        {
            ++writesOnTheirWay;
            editsOnTheirWay += ofPreset ? 1 : 0;
        }

        void noteEditEnded (bool ofPreset) override
        {
            --writesOnTheirWay;
            editsOnTheirWay -= ofPreset ? 1 : 0;
        }

        void noteEditConfirmed() override { ++editsConfirmed; }
        void noteEditInDoubt() override { ++editsInDoubt; }

        /** The edits of the preset, and every write. */
        int editsOnTheirWay = 0, writesOnTheirWay = 0;

        /** As the hub tells them, from its thread. */
        std::atomic<int> editsConfirmed { 0 }, editsInDoubt { 0 };

        sim::SimulatedUnit& unit;
    };

    ManualClock clock;
    StoppableClock lineClock { clock };
    FakePrompts prompts;
    sim::SimulatedUnit unit;
    SimulatedPorts ports { unit };
    MidiProcessing hub { ports, clock, lineClock };
    QB7GlobalConfiguration settings;
    QB7EffectManager effects;
    UnitChannels channels { unit };
    CommContext context = makeContext (channels);
};

} // namespace qb7::test
