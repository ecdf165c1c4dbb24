/*
 * Chooses the kind of MIDI ports at run time, behind one interface.
 */
#include "device/link/ports/MidiPorts.h"

#include "device/link/ports/SocketMidiPorts.h"
#include "device/link/ports/SystemMidiPorts.h"

namespace qb7
{

std::unique_ptr<MidiPorts> createMidiPorts()
{
    // An empty variable counts as unset. A relative folder starts from the working directory; an
    // absolute one is used as it is.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("QB7_PORT_DIR", {}); folder.isNotEmpty())
        return std::make_unique<SocketMidiPorts> (juce::File::getCurrentWorkingDirectory().getChildFile (folder));

    return std::make_unique<SystemMidiPorts>();
}

} // namespace qb7
