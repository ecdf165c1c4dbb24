/*
 * Turns incoming MIDI bytes into logged messages, changes to a simulated device's state, and reply
 * frames. receive() splits the bytes and hands each message to Impl::take(), which logs it, gets
 * its frames from answer(), applies the configured trouble and posts them to the outbox for
 * delivery once the lock is free. The front panel and inspection functions reach the same state
 * through Impl::lock(), under one mutex that isn't recursive. Plugging takes a second lock, before
 * that mutex.
 */
#include "simulator/SimulatedUnit.h"

#include "simulator/DumpService.h"
#include "simulator/Outbox.h"
#include "simulator/ParameterService.h"

#include <algorithm>
#include <random>
#include <tuple>

namespace qb7::sim
{

namespace
{
constexpr std::size_t messagesKept = 100000;
constexpr int betaFlag = 0x40, tunerMode = 0x18;

/** Waits for the nth frame of a function. */
struct Countdown
{
    int remaining, function, code;
};

/** Counts a frame, and returns the code of a countdown that it ends. */
std::optional<int> countDown (std::vector<Countdown>& countdowns, int function)
{
    // All matching countdowns tick on a frame; if two end together, the later one in the list
    // gives the code. With 2 remaining, the first matching frame leaves 1 and the second reaches 0
    // and returns the code. One that starts at 0 is removed without returning its code.
    std::optional<int> code;

    for (auto& c : countdowns)
        if ((c.function == SimulatedUnit::anyFunction || c.function == function) && --c.remaining == 0)
            code = c.code;

    std::erase_if (countdowns, [] (const Countdown& c) { return c.remaining <= 0; });
    return code;
}

Bytes join (const Frames& frames)
{
    Bytes bytes;

    for (const auto& frame : frames)
        bytes.insert (bytes.end(), frame.begin(), frame.end());

    return bytes;
}
} // namespace

struct SimulatedUnit::Impl
{
    std::mutex mutex;
    UnitState state;
    DumpService dumps { state };
    MidiSplitter splitter;
    std::deque<ReceivedMessage> messages;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    int model = qb7Model, versionMajor = 1, versionMinor = 4, mode = 0;
    float pitch = 0;
    std::optional<float> cpuLoad;

    bool pluggedIn = true, silent = false, linkDropDue = false;
    int linkDropCountdown = 0;
    std::chrono::milliseconds latency { 0 };
    std::vector<Countdown> refusals, damage;
    LineNoise noise;
    std::mt19937 noiseSource;
    std::chrono::steady_clock::time_point silentUntil, deafUntil;
    Interceptor interceptor;

    std::mutex plugLock; // held while the listener runs; taken before mutex
    std::function<void (bool)> plugListener;

    Outbox outbox;

    // The caller holds mutex. Logging comes before anything that can stop a message, so
    // getMessages() also shows what was refused or met with silence.
    void take (Bytes bytes)
    {
        if (messages.size() >= messagesKept)
            messages.pop_front();

        const auto& message = messages.emplace_back (parseMessage (std::move (bytes)));
        const auto isSilent = silent || std::chrono::steady_clock::now() < silentUntil;

        // Messages that come during silence count too. After dropLinkAfter (2), the first message
        // leaves 1 and is treated as usual; the second reaches 0, its answer is discarded, and
        // receive() takes nothing more until takeLinkDrop() is called.
        if (linkDropCountdown > 0 && --linkDropCountdown == 0)
        {
            // Acted on, but the answer goes with the link.
            if (! isSilent)
                std::ignore = answer (message);

            linkDropDue = true;
            resetConnection();
            return;
        }

        if (isSilent)
            return;

        for (auto& frame : answer (message))
        {
            // A damage countdown carries code 0, but the optional is true because it holds a
            // value. The byte before the SysEx end byte is the checksum; flipping its lowest bit
            // makes it wrong yet keeps it below 0x80, as MIDI data must be.
            if (countDown (damage, frame[modelOffset + 1]) || happens (noise.damaged))
                frame[frame.size() - 2] ^= 1;

            // Comes after the damage, so a dropped frame still uses up a damage countdown, and
            // before the doubling, so no copy of it goes out either.
            if (happens (noise.dropped))
                continue;

            if (happens (noise.doubled))
                outbox.post (frame, latency);

            // Copies are posted before the frame itself, because the last post moves the frame
            // away.
            if (happens (noise.doubledLate))
                outbox.post (frame, latency + repeatLag());

            outbox.post (std::move (frame), latency);
        }
    }

    std::chrono::microseconds repeatLag()
    {
        constexpr int longestLagUs = 2000;
        return std::chrono::microseconds (std::uniform_int_distribution (0, longestLagUs) (noiseSource));
    }

    // A share of 0 draws no random number, so noise that is off doesn't shift the sequence for the
    // other kinds. With a share of 0.25, a draw of 0.1 happens and one of 0.6 doesn't.
    bool happens (double share)
    {
        return share > 0 && std::uniform_real_distribution<double> (0, 1) (noiseSource) < share;
    }

    // The interceptor is asked first, even about a message for another model. Refusals come before
    // the checksum test, so a damaged frame that is also refused gets the refusal's code. An empty
    // result sends nothing.
    Frames answer (const ReceivedMessage& message)
    {
        std::optional<int> refusal;

        if (interceptor)
            refusal = interceptor (message);

        // The function is tested first, so the model byte is read only from a recognised frame.
        // Ignored messages don't use up a refusal countdown.
        if (message.function < 0 || (message.bytes[modelOffset] != model && message.bytes[modelOffset] != anyModel))
            return {};

        // Ticks even if the interceptor has refused the message, and its code then replaces the
        // interceptor's.
        if (const auto code = countDown (refusals, message.function))
            refusal = code;

        if (refusal)
            return refuse (message, *refusal);

        return hasGoodChecksum (message.bytes) ? serve (message) : refuse (message, badChecksum);
    }

    // Only a parameter message has an effect of 0 or more, and its reply carries the code as a
    // status. Other frames get an acknowledge that names their function.
    Frames refuse (const ReceivedMessage& message, int code) const
    {
        if (code == noAnswer)
            return {};

        return { message.effect >= 0 ? makeParameterReply (model, message, code)
                                     : makeAcknowledge (model, message.function, code) };
    }

    Frames serve (const ReceivedMessage& message)
    {
        if (message.effect >= 0)
        {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
            const Signals signals (state, elapsed.count(), pitch);
            const auto reply = serveParameterMessage (message, state, signals, cpuLoad.value_or (signals.getCpuLoad()));
            return { makeParameterReply (model, message, reply.status, reply.data) };
        }

        switch (message.function)
        {
            case fn::probe: return { makeAcknowledge (model, fn::probe, ok) };
            case fn::version: return { describeVersion() };
            case fn::status: return { describeCapacity() };

            case fn::footswitchMode:
                mode = (int) readGroups (message.data, 0, 1);
                return { makeAcknowledge (model, message.function, ok) };

            default: break;
        }

        // No frames from the dump service counts as an unknown request, so whatever is served
        // there has to return at least one frame.
        auto frames = dumps.serve (model, message);
        return frames.empty() ? Frames { makeAcknowledge (model, message.function, unknownRequest) } : frames;
    }

    // Bytes 0 and 1 hold the version, the text starts at byte 7, and those between stay 0. The
    // mask keeps each number within a MIDI data byte: 1.04 beta gives 0x41 and 0x04.
    Bytes describeVersion() const
    {
        constexpr std::size_t buildTextOffset = 7;
        Bytes payload (buildTextOffset + nameSize);
        payload[0] = (std::uint8_t) (versionMajor & 0x7F);
        payload[1] = (std::uint8_t) (versionMinor & 0x7F);
        writeText (payload, buildTextOffset, "Simulated unit, build 1");
        return makeFrame (model, fn::version, payload);
    }

    Bytes describeCapacity() const
    {
        Bytes payload;

        for (const auto value : { 0, numPresets, numUserCabinets, numCabinets - numUserCabinets, 0 })
            appendGroups (payload, (std::uint32_t) value, 2);

        return makeFrame (model, fn::status, payload);
    }

    void resetConnection()
    {
        splitter.reset();
        dumps.abandonUpload();
        outbox.clear();
    }

    // plugLock is held throughout, so plug changes reach the listener one at a time and in order.
    // The inner block frees mutex first, because the listener may wait for a thread that needs it:
    // SocketServer::stop() joins one that calls receive() and resetConnection().
    void setPluggedIn (bool shouldBe)
    {
        const std::scoped_lock plugGuard (plugLock);

        {
            const std::scoped_lock guard (mutex);

            if (pluggedIn == shouldBe)
                return;

            pluggedIn = shouldBe;
            resetConnection();
        }

        if (plugListener)
            plugListener (shouldBe);
    }

    /** Holds the lock for as long as it lives: a whole statement, when it is a temporary. */
    struct Access
    {
        Impl* operator->() const { return &impl; }

        // Must be declared before guard, whose initialiser uses it.
        Impl& impl;
        std::scoped_lock<std::mutex> guard { impl.mutex };
    };

    // The result is built in place, since a scoped_lock can be neither copied nor moved. A second
    // lock() on the same thread while the first lives would deadlock.
    Access lock() { return { *this }; }
};

SimulatedUnit::SimulatedUnit() : impl (std::make_unique<Impl>()) {}
SimulatedUnit::~SimulatedUnit() = default;

// Leaves the unit's mutex alone: this waits for a running callback to end, and that callback may
// need the mutex to inspect the unit.
void SimulatedUnit::setOutput (Output output) { impl->outbox.setOutput (std::move (output)); }

void SimulatedUnit::receive (std::span<const std::uint8_t> bytes)
{
    // The lock lasts for the whole if statement, so bytes from two callers don't mix within a
    // write. After a link drop the rest is still split, but its messages are neither logged nor
    // answered.
    if (const auto unit = impl->lock(); unit->pluggedIn)
        for (const auto byte : bytes)
            if (auto message = unit->splitter.add (byte); message && ! unit->linkDropDue)
                unit->take (std::move (*message));

    // Runs after the lock is released, because the output callback may inspect the unit.
    impl->outbox.deliverDueFrames();
}

//==============================================================================
void SimulatedUnit::selectPreset (int preset) { impl->lock()->state.loadPreset (preset); }
void SimulatedUnit::selectScene (int scene) { impl->lock()->state.selectScene (scene); }
void SimulatedUnit::setChannel (int effectId, int channel) { impl->lock()->state.setChannel (effectId, channel); }
void SimulatedUnit::setBypassed (int effectId, bool bypass)
{
    impl->lock()->state.setWord (effectId, param::bypass, bypass);
}
void SimulatedUnit::setSlot (int slot, int effectId) { impl->lock()->state.setSlot (slot, effectId); }
void SimulatedUnit::setPresetName (const std::string& name) { impl->lock()->state.setPresetName (name); }
void SimulatedUnit::storePreset (int preset) { impl->lock()->state.storePreset (preset); }
void SimulatedUnit::playPitch (float hertz) { impl->lock()->pitch = hertz; }
void SimulatedUnit::setCpuLoad (float percent) { impl->lock()->cpuLoad = percent; }
void SimulatedUnit::setModel (int modelByte) { impl->lock()->model = modelByte; }

void SimulatedUnit::setSceneName (int scene, const std::string& name)
{
    impl->lock()->state.setSceneName (scene, name);
}

void SimulatedUnit::setParameter (int effectId, int parameter, float value)
{
    const auto unit = impl->lock();

    if (const auto* p = unit->state.findParameter (effectId, parameter))
        unit->state.setWord (effectId, parameter, p->wordForValue (value));
}

int SimulatedUnit::attachModifier (int effectId, int parameter, int source)
{
    const auto unit = impl->lock();
    const auto modifier = unit->state.attachModifier (effectId, parameter);
    unit->state.setWord (modifier, param::modifierSource, source);
    return modifier;
}

void SimulatedUnit::setFirmwareVersion (int major, int minor, bool beta)
{
    const auto unit = impl->lock();
    // The flag shares a byte with the major number, which must therefore stay below 64: 1 with
    // beta becomes 0x41.
    unit->versionMajor = major | (beta ? betaFlag : 0);
    unit->versionMinor = minor;
}

//==============================================================================
void SimulatedUnit::setSilent (bool shouldBe) { impl->lock()->silent = shouldBe; }
void SimulatedUnit::setLatency (int milliseconds) { impl->lock()->latency = std::chrono::milliseconds (milliseconds); }
void SimulatedUnit::damageChecksum (int nth, int function) { impl->lock()->damage.push_back ({ nth, function, 0 }); }
void SimulatedUnit::refuseFrame (int nth, int code, int function)
{
    impl->lock()->refusals.push_back ({ nth, function, code });
}
void SimulatedUnit::setLineNoise (LineNoise noise)
{
    const auto unit = impl->lock();
    unit->noise = noise;
    // Seeding again on each call makes the same seed and the same traffic give the same faults.
    unit->noiseSource.seed (noise.seed);
}

void SimulatedUnit::stopAnswering (std::chrono::milliseconds duration)
{
    impl->lock()->silentUntil = std::chrono::steady_clock::now() + duration;
}

void SimulatedUnit::stopReading (std::chrono::milliseconds duration)
{
    impl->lock()->deafUntil = std::chrono::steady_clock::now() + duration;
}

std::chrono::milliseconds SimulatedUnit::getReadingPause() const
{
    // Rounded up, so that 0.2 ms left is reported as 1 and not as 0, which would mean that the
    // unit reads. A time already past gives a negative difference, and so 0.
    const auto left = impl->lock()->deafUntil - std::chrono::steady_clock::now();
    return std::max (std::chrono::ceil<std::chrono::milliseconds> (left), std::chrono::milliseconds (0));
}

// After the swap the parameter holds the old interceptor, which is thus destroyed only once the
// lock is released.
void SimulatedUnit::setInterceptor (Interceptor interceptor) { impl->lock()->interceptor.swap (interceptor); }
void SimulatedUnit::unplug() { impl->setPluggedIn (false); }
void SimulatedUnit::replug() { impl->setPluggedIn (true); }
bool SimulatedUnit::isPluggedIn() const { return impl->lock()->pluggedIn; }
void SimulatedUnit::resetConnection() { impl->lock()->resetConnection(); }

void SimulatedUnit::dropLinkAfter (int count) { impl->lock()->linkDropCountdown = std::max (0, count); }

bool SimulatedUnit::takeLinkDrop()
{
    const auto unit = impl->lock();

    // The exchange reports a drop once. Clearing the flag also lets receive() take messages again,
    // so a carrier has to call this after a drop.
    if (! std::exchange (unit->linkDropDue, false))
        return false;

    // What came after the last message in the same write was lost with the link.
    unit->splitter.reset();
    return true;
}

void SimulatedUnit::setPlugListener (std::function<void (bool)> listener)
{
    // Waits for a running listener to finish, so a listener must not call this itself.
    const std::scoped_lock guard (impl->plugLock);
    impl->plugListener = std::move (listener);
}

//==============================================================================
UnitStatus SimulatedUnit::getStatus() const
{
    const auto unit = impl->lock();
    const auto& preset = unit->state.getPreset();
    // Filled by position, so the order must match the fields of UnitStatus.
    return { unit->state.getPresetNumber(),
             preset.scene,
             unit->state.isEdited(),
             preset.name,
             preset.sceneNames,
             preset.slots,
             unit->mode,
             unit->mode == tunerMode };
}

float SimulatedUnit::getParameter (int effectId, int parameter, int channel) const
{
    const auto unit = impl->lock();

    // An unknown parameter reads as 0, which isBypassed() takes as not bypassed.
    if (unit->state.findParameter (effectId, parameter) == nullptr)
        return 0;

    return channel == currentChannel ? unit->state.getValue (effectId, parameter)
                                     : unit->state.findBlock (effectId)->value (channel, parameter);
}

std::string SimulatedUnit::getParameterText (int effectId, int parameter) const
{
    const auto unit = impl->lock();
    return unit->state.findParameter (effectId, parameter) != nullptr ? unit->state.getText (effectId, parameter) : "";
}

int SimulatedUnit::getModifier (int effectId, int parameter) const
{
    return impl->lock()->state.getPreset().findModifier (effectId, parameter);
}

MemorySnapshot SimulatedUnit::getMemory() const
{
    // One lock covers all the images, so no change can fall between two of them.
    const auto unit = impl->lock();
    MemorySnapshot memory;

    for (int i = 0; i < numPresets; ++i)
        memory.presets.push_back (unit->state.getPresetImage (i));

    for (int i = 0; i < numCabinets; ++i)
        memory.cabinets.push_back (unit->state.getCabinetImage (i));

    memory.system = unit->state.getSystemImage();
    memory.editBuffer = unit->state.getPresetImage (editBuffer);
    return memory;
}

int SimulatedUnit::getChannel (int effectId) const { return impl->lock()->state.getChannel (effectId); }
bool SimulatedUnit::isBypassed (int effectId) const { return getParameter (effectId, param::bypass) > 0; }
Bytes SimulatedUnit::getPresetImage (int preset) const { return impl->lock()->state.getPresetImage (preset); }
std::string SimulatedUnit::getPresetName (int preset) const { return impl->lock()->state.getPresetName (preset); }
Bytes SimulatedUnit::getCabinetImage (int slot) const { return impl->lock()->state.getCabinetImage (slot); }
std::string SimulatedUnit::getCabinetName (int slot) const { return impl->lock()->state.getCabinetName (slot); }
void SimulatedUnit::setPresetImage (int preset, const Bytes& image)
{
    impl->lock()->state.setPresetImage (preset, image);
}
void SimulatedUnit::setCabinetImage (int slot, const Bytes& image)
{
    impl->lock()->state.setCabinetImage (slot, image);
}
void SimulatedUnit::wipe() { impl->lock()->state.wipe(); }
void SimulatedUnit::clearMessages() { impl->lock()->messages.clear(); }

Bytes SimulatedUnit::getPresetDump (int preset) const
{
    const auto unit = impl->lock();
    return join (unit->dumps.dumpPreset (unit->model, preset));
}

Bytes SimulatedUnit::getCabinetDump (int slot) const
{
    const auto unit = impl->lock();
    return join (unit->dumps.dumpCabinet (unit->model, slot));
}

std::vector<ReceivedMessage> SimulatedUnit::getMessages() const
{
    const auto unit = impl->lock();
    return { unit->messages.begin(), unit->messages.end() };
}

int SimulatedUnit::countFrames (int function) const
{
    // Here -1 is no wildcard: it counts the messages that are not the maker's frames.
    return (int) std::ranges::count (impl->lock()->messages, function, &ReceivedMessage::function);
}

int SimulatedUnit::countParameterMessages (int effectId, int parameter, int action) const
{
    // A negative actual value doesn't match even a wildcard, so messages other than parameter
    // messages stay out of the count.
    const auto matches = [] (int wanted, int actual) { return actual >= 0 && (wanted < 0 || wanted == actual); };

    return (int) std::ranges::count_if (
        impl->lock()->messages, [&] (const ReceivedMessage& m)
        { return matches (effectId, m.effect) && matches (parameter, m.parameter) && matches (action, m.action); });
}

int SimulatedUnit::countParameterRequests (int effectId, int parameter, int action) const
{
    const auto matches = [] (int wanted, int actual) { return actual >= 0 && (wanted < 0 || wanted == actual); };
    const auto state = impl->lock();
    const Bytes* previous = nullptr;
    int count = 0;

    for (const auto& m : state->messages)
    {
        if (matches (effectId, m.effect) && matches (parameter, m.parameter) && matches (action, m.action)
            && ! (previous != nullptr && *previous == m.bytes))
            ++count;

        // Set for every message, matching or not, so only immediate repeats are skipped: A, A, B
        // counts A once, while A, B, A counts it twice.
        previous = &m.bytes;
    }

    return count;
}

} // namespace qb7::sim
