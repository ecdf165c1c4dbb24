#pragma once

#include "device/link/ports/MidiPorts.h"
#include "simulator/SimulatedUnit.h"

#include <mutex>

#include <unistd.h>

namespace qb7::test
{

/** One input and one output that lead straight to a simulated unit, and come and go with its plug and its link. */
class SimulatedPorts final : public MidiPorts
{
public:
    explicit SimulatedPorts (sim::SimulatedUnit& unitToReach) : unit (unitToReach)
    {
        unit.setOutput ([this] (ByteSpan frame) { deliver (frame); });

        unit.setPlugListener ([this] (bool pluggedIn)
        {
            if (! pluggedIn)
                loseInput();
        });
    }

    ~SimulatedPorts() override
    {
        unit.setOutput ({});
        unit.setPlugListener ({});
    }

    /** Hands the open input a message, as if the unit had sent it. */
    void deliver (ByteSpan message)
    {
        const std::scoped_lock lock (mutex);

        if (listener != nullptr)
            listener->handleIncomingMessage (message);
    }

    std::vector<DevicePortInfo> findInputs() override
    {
        return unit.isPluggedIn() ? std::vector { DevicePortInfo { name, name, name } }
                                  : std::vector<DevicePortInfo> {};
    }

    std::vector<DevicePortInfo> findOutputs() override { return findInputs(); }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputListener& newListener) override
    {
        return canOpen (identifier) ? std::make_unique<Input> (*this, newListener) : nullptr;
    }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        return canOpen (identifier) ? std::make_unique<Output> (*this) : nullptr;
    }

    /** The name of both ports. It differs between processes, so that tests run side by side never share a device lock.
     */
    const juce::String name = "QB7 Test " + juce::String (getpid());

private:
    struct Input final : MidiInputPort
    {
        Input (SimulatedPorts& ports, MidiInputListener& listener) : owner (ports) { owner.setListener (&listener); }
        ~Input() override { owner.setListener (nullptr); }

        SimulatedPorts& owner;
    };

    struct Output final : MidiOutputPort
    {
        explicit Output (SimulatedPorts& ports) : owner (ports) {}

        /** A unit that has stopped reading is a port whose queue is full. */
        bool send (ByteSpan message) override
        {
            if (owner.unit.getReadingPause().count() > 0)
                return false;

            owner.unit.receive (message);

            // The ports stay, so that they can be opened again at once.
            if (owner.unit.takeLinkDrop())
                owner.loseInput();

            return true;
        }

        SimulatedPorts& owner;
    };

    void loseInput()
    {
        const std::scoped_lock lock (mutex);

        if (listener != nullptr)
            listener->handleInputLost();
    }

    bool canOpen (const juce::String& identifier) const { return identifier == name && unit.isPluggedIn(); }

    void setListener (MidiInputListener* newListener)
    {
        const std::scoped_lock lock (mutex);
        listener = newListener;
    }

    sim::SimulatedUnit& unit;
    std::mutex mutex;
    MidiInputListener* listener = nullptr;
};

} // namespace qb7::test
