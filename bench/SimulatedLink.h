#pragma once

#include "device/link/MidiProcessing.h"
#include "device/link/ports/SocketMidiPorts.h"
#include "simulator/SocketServer.h"

namespace qb7
{

/** A simulated unit that answers at once, on a socket in the folder, and a hub whose ports reach it. */
struct SimulatedLink
{
    explicit SimulatedLink (const juce::File& folder)
        : server (answeringAtOnce (unit), folder.getFullPathName().toStdString()), ports (folder), hub (ports, clock)
    {
    }

    static sim::SimulatedUnit& answeringAtOnce (sim::SimulatedUnit& unitToSet)
    {
        unitToSet.setLatency (1);
        return unitToSet;
    }

    sim::SimulatedUnit unit;
    const sim::SocketServer server;
    const SystemClock clock;
    SocketMidiPorts ports;
    MidiProcessing hub;
};

} // namespace qb7
