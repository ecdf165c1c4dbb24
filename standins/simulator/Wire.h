#pragma once

#include "simulator/SimulatedUnit.h"

#include <string_view>

// The unit's end of the protocol. It shares no code with the editor's, so that a mistake in one shows against the
// other.
namespace qb7::sim
{

using ByteView = std::span<const std::uint8_t>;
using Words = std::vector<std::uint16_t>;
using Frames = std::vector<Bytes>;

constexpr std::uint8_t sysExStart = 0xF0, sysExEnd = 0xF7;
constexpr int qb7Model = 0x15, anyModel = 0x7F;
constexpr std::size_t modelOffset = 4, nameSize = 32;

namespace fn
{
constexpr int probe = 0x00, parameter = 0x01, getPreset = 0x03, version = 0x08, footswitchMode = 0x12,
              getCabinet = 0x19, clearCabinet = 0x1B, getBlock = 0x1F, getSystem = 0x43, status = 0x47,
              acknowledge = 0x64;

// A dump's data and footer functions follow its header's.
constexpr int systemDump = 0x51, tavikDump = 0x5D, bootDump = 0x60, panelDump = 0x71, blockDump = 0x74,
              presetDump = 0x77, cabinetDump = 0x7A, firmwareDump = 0x7D;
} // namespace fn

/** The status of a parameter reply, or the code of an acknowledge. */
enum Code : int
{
    ok = 0,
    unknownRequest,
    badChecksum,
    badData,
    unknownEffect,
    unknownParameter,
    outOfSequence,
    noModifierLeft
};

Bytes makeFrame (int model, int function, ByteView payload);
Bytes makeAcknowledge (int model, int function, int code);
Bytes makeParameterReply (int model, const ReceivedMessage& request, int status, ByteView data = {});

/** Fills in as much as the bytes allow. */
ReceivedMessage parseMessage (Bytes);
bool hasGoodChecksum (ByteView frame);

/** Numbers in 7-bit groups, low group first. Missing bytes read as 0. */
void appendGroups (Bytes&, std::uint32_t value, int numGroups);
std::uint32_t readGroups (ByteView, std::size_t offset, int numGroups);

/** Little-endian fields of unpacked data. Missing bytes read as 0; the writers need the room to be there. */
std::uint32_t readInt (ByteView, std::size_t offset, std::size_t size = 4);
void writeInt (Bytes&, std::size_t offset, std::uint32_t value, std::size_t size = 4);
void writeFloat (Bytes&, std::size_t offset, float value);

/** Fixed-width texts: read up to the first NUL and without trailing blanks, written with NUL padding. */
std::string readText (ByteView, std::size_t offset, std::size_t size = nameSize);
void writeText (Bytes&, std::size_t offset, std::string_view, std::size_t size = nameSize);

Words toWords (ByteView);
Bytes toBytes (const Words&);

/** Cuts a stream of MIDI bytes into messages. */
class MidiSplitter
{
public:
    /** Returns the message that this byte completes, if any. */
    std::optional<Bytes> add (std::uint8_t);
    void reset() { partial.clear(); }

private:
    Bytes partial;
};

} // namespace qb7::sim
