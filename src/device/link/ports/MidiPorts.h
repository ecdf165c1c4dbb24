#pragma once

#include "base/Bytes.h"
#include "base/Juce.h"

#include <memory>
#include <vector>

namespace qb7
{

/** One available or open port. */
struct DevicePortInfo
{
    juce::String name;
    juce::String alias;      ///< A second name that opening by name accepts.
    juce::String identifier; ///< Unique, and what the port is opened by.

    bool operator== (const DevicePortInfo&) const = default;
};

/** Hears an open input, on a thread of the port's choosing. It must not close the port from there. */
class MidiInputListener
{
public:
    virtual ~MidiInputListener() = default;

    /** One whole MIDI message. */
    virtual void handleIncomingMessage (ByteSpan message) = 0;

    /** The other end has gone. Not every kind of port can tell; those just vanish from the lists. */
    virtual void handleInputLost() = 0;
};

/** An open input. Once it has been deleted, its listener is no longer called. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
};

class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    /** False when the message could not be sent. */
    [[nodiscard]] virtual bool send (ByteSpan message) = 0;
};

/** The computer's MIDI ports. Called from any thread, and must outlive the ports that it opens. */
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    virtual std::vector<DevicePortInfo> findInputs() = 0;
    virtual std::vector<DevicePortInfo> findOutputs() = 0;

    /** Both give null when the port cannot be opened. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputListener&) = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;
};

/** The sockets in the folder that QB7_PORT_DIR names or, without that variable, the system's MIDI ports. */
std::unique_ptr<MidiPorts> createMidiPorts();

} // namespace qb7
