/*
 * Keeps the lists of ports and the open input and output, and passes what comes in on to the
 * receiver. The lists are filled by rescan(); the public open methods search copies of them and
 * end in openInput() or openOutput(), which replace the port and note its details. Each
 * direction's lock guards its port object, while infoMutex guards lists and details; where both
 * are needed, infoMutex is taken second. The failure and activity flags are atomic.
 */
#include "device/link/MidiDeviceConnection.h"

namespace qb7
{
namespace
{

using PortList = std::vector<DevicePortInfo>;

bool hasPortNamed (const PortList& list, const juce::String& name)
{
    return std::ranges::find (list, name, &DevicePortInfo::name) != list.end();
}

bool fitsName (const DevicePortInfo& port, const juce::String& name, bool exact)
{
    // The text "Unit" fits a port named "Unit MIDI 1" only when exact is false. The comparison is
    // case-sensitive either way.
    return exact ? port.name == name || port.alias == name
                 : port.name.contains (name) || port.alias.contains (name);
}

} // namespace

MidiDeviceConnection::MidiDeviceConnection (MidiPorts& portsToUse, MidiInputListener& receiverToUse)
    : ports (portsToUse), receiver (receiverToUse)
{
}

MidiDeviceConnection::~MidiDeviceConnection()
{
    // Closed here, while the flags that the input's callbacks write still exist.
    closeInput();
    closeOutput();
}

void MidiDeviceConnection::rescan()
{
    // Both scans run before the lock is taken, so readers wait only for the two moves.
    auto inputs = ports.findInputs();
    auto outputs = ports.findOutputs();

    const std::scoped_lock lock (infoMutex);
    inputList = std::move (inputs);
    outputList = std::move (outputs);
}

PortList MidiDeviceConnection::getInputDevices() const
{
    // Returns a copy, which the caller can walk while a rescan replaces the list.
    const std::scoped_lock lock (infoMutex);
    return inputList;
}

PortList MidiDeviceConnection::getOutputDevices() const
{
    const std::scoped_lock lock (infoMutex);
    return outputList;
}

bool MidiDeviceConnection::hasInputDevice (const juce::String& name) const
{
    return hasPortNamed (getInputDevices(), name);
}

bool MidiDeviceConnection::hasOutputDevice (const juce::String& name) const
{
    return hasPortNamed (getOutputDevices(), name);
}

bool MidiDeviceConnection::openInputByName (const juce::String& name, bool exact)
{
    // A port that fits but will not open passes the search on to the next. The first attempt has
    // already closed the current port, so if all fail none is open; if nothing fits, the current
    // one stays open.
    return std::ranges::any_of (getInputDevices(),
                                [&] (auto& port) { return fitsName (port, name, exact) && openInput (port); });
}

bool MidiDeviceConnection::openOutputByName (const juce::String& name, bool exact)
{
    return std::ranges::any_of (getOutputDevices(),
                                [&] (auto& port) { return fitsName (port, name, exact) && openOutput (port); });
}

bool MidiDeviceConnection::openInputByIndex (int index)
{
    const auto list = getInputDevices();
    // With three ports listed, 0 to 2 are tried; -1 and 3 return false and leave the open port
    // alone.
    return juce::isPositiveAndBelow (index, (int) list.size()) && openInput (list[(size_t) index]);
}

bool MidiDeviceConnection::openOutputByIndex (int index)
{
    const auto list = getOutputDevices();
    return juce::isPositiveAndBelow (index, (int) list.size()) && openOutput (list[(size_t) index]);
}

bool MidiDeviceConnection::openInputByIdentifier (const juce::String& identifier)
{
    return std::ranges::any_of (getInputDevices(),
                                [&] (auto& port) { return port.identifier == identifier && openInput (port); });
}

bool MidiDeviceConnection::openOutputByIdentifier (const juce::String& identifier)
{
    return std::ranges::any_of (getOutputDevices(),
                                [&] (auto& port) { return port.identifier == identifier && openOutput (port); });
}

bool MidiDeviceConnection::openInput (const DevicePortInfo& port)
{
    const std::scoped_lock portLock (inputMutex);
    input.reset();
    // Cleared between the two ports: a loss reported while the old one closes is not held against
    // the new one, and a loss reported by the new one is not wiped out.
    inputFailed = false;
    input = ports.openInput (port.identifier, *this);

    const std::scoped_lock infoLock (infoMutex);
    // A failed opening leaves no details, so isInputUsable() is false and getOpenInput() is empty.
    inputInfo = input != nullptr ? std::optional (port) : std::nullopt;
    return input != nullptr;
}

bool MidiDeviceConnection::openOutput (const DevicePortInfo& port)
{
    // The lock that send() holds, so the old port is not destroyed in the middle of a message.
    const std::scoped_lock portLock (outputMutex);
    output.reset();
    outputFailed = false;
    output = ports.openOutput (port.identifier);

    const std::scoped_lock infoLock (infoMutex);
    outputInfo = output != nullptr ? std::optional (port) : std::nullopt;
    return output != nullptr;
}

bool MidiDeviceConnection::closeInput()
{
    const std::scoped_lock portLock (inputMutex);
    input.reset();

    const std::scoped_lock infoLock (infoMutex);
    // Empties the details and reports whether there were any, so closing twice returns true and
    // then false.
    return std::exchange (inputInfo, {}).has_value();
}

bool MidiDeviceConnection::closeOutput()
{
    const std::scoped_lock portLock (outputMutex);
    output.reset();

    const std::scoped_lock infoLock (infoMutex);
    return std::exchange (outputInfo, {}).has_value();
}

void MidiDeviceConnection::reopenInputIfLost (const juce::String& name)
{
    // Held from the check to the reopening, so that a second thread waits and then finds the port
    // usable. The calls below lock the same mutex again, which is why it is recursive.
    const std::scoped_lock portLock (inputMutex);

    if (isInputUsable())
        return;

    closeInput();
    // If no listed port of this name opens, the input stays closed until a later call.
    openInputByName (name, true);
}

void MidiDeviceConnection::reopenOutputIfLost (const juce::String& name)
{
    const std::scoped_lock portLock (outputMutex);

    if (isOutputUsable())
        return;

    closeOutput();
    openOutputByName (name, true);
}

std::optional<DevicePortInfo> MidiDeviceConnection::getOpenInput() const
{
    const std::scoped_lock lock (infoMutex);
    return inputInfo;
}

std::optional<DevicePortInfo> MidiDeviceConnection::getOpenOutput() const
{
    const std::scoped_lock lock (infoMutex);
    return outputInfo;
}

bool MidiDeviceConnection::isInputUsable() const
{
    const std::scoped_lock lock (infoMutex);
    // Looks for the name and not the identifier, so a port listed again under another identifier
    // still counts.
    return inputInfo && ! inputFailed && hasPortNamed (inputList, inputInfo->name);
}

bool MidiDeviceConnection::isOutputUsable() const
{
    const std::scoped_lock lock (infoMutex);
    return outputInfo && ! outputFailed && hasPortNamed (outputList, outputInfo->name);
}

bool MidiDeviceConnection::send (ByteSpan message)
{
    // Held for the whole send, which may block; infoMutex is not, so the getters stay quick.
    const std::scoped_lock lock (outputMutex);

    if (output == nullptr)
        return false;

    // Set first, so that it shows by the time anyone sees the reply.
    sent = true;

    if (output->send (message))
        return true;

    // Makes isOutputUsable() false until openOutput() clears it; the port itself stays in place.
    outputFailed = true;
    return false;
}

void MidiDeviceConnection::handleIncomingMessage (ByteSpan message)
{
    // Set before the receiver is called, so that the flag already shows while the message is
    // handled.
    received = true;
    receiver.handleIncomingMessage (message);
}

void MidiDeviceConnection::handleInputLost()
{
    // The device has gone, and with it whatever the output led to.
    inputFailed = true;
    outputFailed = true;
    // Told last, so that a receiver asking whether the ports are usable gets the new answer. No
    // port is closed here; that is left to the close and reopen methods.
    receiver.handleInputLost();
}

} // namespace qb7
