#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qb7::sim
{

using Bytes = std::vector<std::uint8_t>;

/** One whole MIDI message that the unit was sent. */
struct ReceivedMessage
{
    Bytes bytes;
    int function = -1;                            ///< -1 unless this is one of the maker's SysEx frames
    int effect = -1, parameter = -1, action = -1; ///< -1 unless this is a parameter message (function 0x01)
    Bytes data;                                   ///< a parameter message's unpacked data, or another frame's payload

    float dataAsFloat() const;       ///< the first four data bytes; 0 if there are fewer
    std::uint32_t dataAsInt() const; ///< likewise
};

/** Everything the unit remembers. Two snapshots are equal when no sound or setting differs. */
struct MemorySnapshot
{
    std::vector<Bytes> presets;  ///< 104 images of 8,192 bytes
    std::vector<Bytes> cabinets; ///< 256 user slots and 2 scratchpads, 8,192 bytes each; an empty one starts FF FF
    Bytes system;                ///< the global settings
    Bytes editBuffer;            ///< a preset image

    bool operator== (const MemorySnapshot&) const = default;
};

/** What the unit's display shows. */
struct UnitStatus
{
    int preset = 0, scene = 0;
    bool edited = false;
    std::string presetName; ///< names come without their padding
    std::array<std::string, 4> sceneNames;
    std::array<int, 4> slots {}; ///< effect ids, 0 for an empty slot
    int mode = 0;                ///< the last footswitch mode byte (function 0x12), 0 before any
    bool tunerOn = false;
};

/**
    A QB7 without the audio: MIDI bytes go in through receive(), replies come out through a callback.

    Every function may be called from any thread. Without latency the replies are delivered on the caller's
    thread before receive() returns; with it, on a thread of the unit's own. They always keep their order.
    The callback may inspect the unit, but must not call receive() or setOutput().

    A new unit holds the factory content and plays A1, "Glass Porch": Compressor (46), Amp (58), Delay (70) and
    Reverb (66). Presets 0 to 31 and user cabinets 0 to 23 are filled, the rest empty.
*/
class SimulatedUnit
{
public:
    static constexpr int numPresets = 104, numUserCabinets = 256, numCabinets = 258, imageSize = 8192;
    static constexpr int editBuffer = -1;     ///< stands for the edit buffer where a preset number is asked for
    static constexpr int currentChannel = -1; ///< stands for the channel that the block is on
    static constexpr int anyFunction = -1;

    SimulatedUnit();
    ~SimulatedUnit();

    //==============================================================================
    // The wire

    /** Called with one whole frame at a time. */
    using Output = std::function<void (std::span<const std::uint8_t>)>;

    /** Once this returns, the previous callback is not running and won't be called again. */
    void setOutput (Output);

    /** Takes plain MIDI bytes, in pieces of any size. */
    void receive (std::span<const std::uint8_t>);

    //==============================================================================
    // The front panel. Values are in the wire's raw units: seconds, hertz, decibels, 0 to 1 for a percentage or
    // a 0-to-10 knob, the index for a list.

    void selectPreset (int preset);
    void selectScene (int scene);
    void setParameter (int effect, int parameter, float value);
    void setChannel (int effect, int channel);
    void setBypassed (int effect, bool bypassed);
    void setSlot (int slot, int effect);
    void setPresetName (const std::string&);
    void setSceneName (int scene, const std::string&);
    void storePreset (int preset);

    /** Returns the modifier's effect id (3 and up), or 0 if the parameter takes none or all are in use. */
    int attachModifier (int effect, int parameter, int source);

    /** Holds a steady pitch for the tuner. With 0, as at the start, an unseen player drifts from string to string. */
    void playPitch (float hertz);

    /** Replaces the load that the unit works out from its blocks. */
    void setCpuLoad (float percent);

    void setFirmwareVersion (int major, int minor, bool beta = false); ///< 1.04 at the start
    void setModel (int modelByte); ///< 0x15 at the start; frames for other models are then ignored

    //==============================================================================
    // Trouble. "nth" counts from 1, from now on, over the frames of the given function.

    /** While silent, the unit logs what it is sent but neither acts nor answers. */
    void setSilent (bool);

    /** Delays every answer. */
    void setLatency (int milliseconds);

    /** The nth frame that the unit sends goes out with a wrong checksum. */
    void damageChecksum (int nth = 1, int function = anyFunction);

    /** Shares, from 0 to 1, of every frame that the unit sends from now on: a damaged one goes out with a wrong
        checksum, a doubled one twice, a dropped one not at all. A frame doubled late goes out again on its own, 0 to
        2 ms after the first, as from a relay that repeats frames: by then the next request may be on its way.
        Which frames is chosen at random, but the same seed chooses the same ones again. */
    struct LineNoise
    {
        double damaged = 0, doubled = 0, dropped = 0;
        unsigned seed = 1;
        double doubledLate = 0;
    };
    void setLineNoise (LineNoise);

    /** For this long from now, the unit is silent (see setSilent()). */
    void stopAnswering (std::chrono::milliseconds);

    /** For this long from now the unit takes nothing from the wire, so that whatever is sent piles up in the ports
        between: untilResumed holds it until stopReading (0ms). Whoever carries the unit's bytes asks
        getReadingPause() before handing them on. */
    static constexpr std::chrono::milliseconds untilResumed { std::chrono::hours (24 * 365) };
    void stopReading (std::chrono::milliseconds);
    std::chrono::milliseconds getReadingPause() const; ///< 0 while it reads

    /** The nth frame received is not acted on, and is answered with this code: as the status of a parameter
        message, otherwise in an acknowledge. */
    void refuseFrame (int nth, int code, int function = anyFunction);

    /** Decides about every message received: nothing to serve it as usual, a code to refuse it with, or noAnswer.
        It runs under the unit's lock, so it must not call the unit. Pass nullptr to remove it. */
    using Interceptor = std::function<std::optional<int> (const ReceivedMessage&)>;
    static constexpr int noAnswer = -1;
    void setInterceptor (Interceptor);

    /** An unplugged unit hears nothing, drops late answers and half-received uploads, and keeps its memory.
        A SocketServer follows this by removing and restoring its socket. */
    void unplug();
    void replug();
    bool isPluggedIn() const;

    /** For whoever carries the unit's bytes: called by unplug() and replug(), on their caller's thread. */
    void setPlugListener (std::function<void (bool pluggedIn)>);

    /** Forgets a half-received message or upload and any late answers, as when the other end goes away. */
    void resetConnection();

    /** After this many more messages, the link drops and comes straight back, as on a cable with a loose contact:
        the last message is acted on, but its answer and whatever follows it in the same write are lost with the
        link, and the unit forgets a half-received upload. 0 takes it back. */
    void dropLinkAfter (int messages);

    /** For whoever carries the unit's bytes, after each receive(): true, once, when the connection is to end now.
        The next one may be taken at once. */
    bool takeLinkDrop();

    //==============================================================================
    // Inspection

    UnitStatus getStatus() const;
    float getParameter (int effect, int parameter, int channel = currentChannel) const;
    std::string getParameterText (int effect, int parameter) const;
    int getChannel (int effect) const;
    bool isBypassed (int effect) const;
    int getModifier (int effect, int parameter) const; ///< the modifier's effect id, or 0

    MemorySnapshot getMemory() const;
    Bytes getPresetImage (int preset) const;
    std::string getPresetName (int preset) const; ///< "<EMPTY>" for an empty one
    Bytes getCabinetImage (int slot) const;
    std::string getCabinetName (int slot) const; ///< "" for an empty one

    /** The frames that the unit would dump, end to end: the content of a .syx file. */
    Bytes getPresetDump (int preset) const;
    Bytes getCabinetDump (int slot) const;

    /** Writes straight into memory. Images are padded with zeros or cut to size. */
    void setPresetImage (int preset, const Bytes&);
    void setCabinetImage (int slot, const Bytes&);

    /** Empties every preset and cabinet and the edit buffer, and resets the global settings. */
    void wipe();

    /** What the unit was sent, oldest first (the latest 100,000 messages at least). */
    std::vector<ReceivedMessage> getMessages() const;
    void clearMessages();

    int countFrames (int function) const;
    int countParameterMessages (int effect, int parameter, int action) const; ///< -1 matches anything

    /** As countParameterMessages(), but a message that came again right after itself counts once: the editor asks
        again a request that the unit leaves unanswered, when it may.
    */
    int countParameterRequests (int effect, int parameter, int action) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace qb7::sim
