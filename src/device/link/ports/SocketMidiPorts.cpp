/*
 * Offers the Unix sockets of a folder as MIDI ports. Opening an input and an output on one path
 * yields two thin port objects around a shared Connection, which the ports own and the map in
 * connectTo only watches. Incoming bytes run from the connection's reader thread through
 * MidiStreamParser to the listener, under listenerMutex. Outgoing bytes are written directly on
 * the thread that sends them. Once the reader has ended, the connection counts as dead and the
 * next opening makes a new one.
 */
#include "device/link/ports/SocketMidiPorts.h"

#include "device/link/ports/MidiStreamParser.h"

#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb7
{

/** A connected socket or -1. Neither connecting nor writing can block for long on a peer that has stalled. */
static int connectSocket (const juce::String& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;

    // The byte count leaves out the terminating null, hence >= and not >. On Linux sun_path holds
    // 108 bytes, so a path of 107 bytes passes and one of 108 is refused rather than cut to
    // another name.
    if (path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return -1;

    path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
    const auto handle = socket (AF_UNIX, SOCK_STREAM, 0);

    if (handle < 0)
        return -1;

    // One second and no microseconds. On Linux this limit holds for connect as well as for send,
    // so it has to be set before connecting.
    const timeval sendTimeout { 1, 0 };
    fcntl (handle, F_SETFD, FD_CLOEXEC);
    setsockopt (handle, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof (sendTimeout));

    if (connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        return handle;

    close (handle);
    return -1;
}

//==============================================================================
/** It reads even while no input is open, so that the peer is never held up by replies that nobody wants. */
class SocketMidiPorts::Connection
{
public:
    explicit Connection (int connectedSocket) : handle (connectedSocket) {}

    // The shutdown wakes a reader that is blocked in recv. The handle is closed only after the
    // join, or its number could be reused while the reader still reads from it. The last port must
    // not be released inside a listener call, since the reader would then join itself.
    ~Connection()
    {
        shutdown (handle, SHUT_RDWR);
        reader.join();
        close (handle);
    }

    bool isAlive() const { return alive; }

    /** False when the peer has gone already, in which case the listener will hear nothing. */
    bool setListener (MidiInputListener* newListener)
    {
        // The reader calls the listener under this same lock, so once setListener (nullptr)
        // returns, no call to the old listener is running or still to come.
        const std::scoped_lock lock (listenerMutex);
        listener = newListener;
        return alive;
    }

    bool write (ByteSpan bytes)
    {
        while (! bytes.empty())
        {
            // The system may take only part: if it takes 4 of 10 bytes, the loop goes on with the
            // other 6. MSG_NOSIGNAL turns a closed peer into an error instead of a signal that
            // would end the program.
            const auto written = ::send (handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);

            if (written > 0)
            {
                bytes = bytes.subspan ((size_t) written);
            }
            else if (errno != EINTR)
            {
                // Half a message may have gone out, so the stream is of no further use.
                shutdown (handle, SHUT_RDWR);
                // The shutdown also ends the reader's recv, and with it the connection's life.
                return false;
            }
        }

        return true;
    }

private:
    void read()
    {
        juce::Thread::setCurrentThreadName ("MidiSocketInput");

        MidiStreamParser parser ([this] (ByteSpan message)
        {
            // Locked for one message at a time, so that setListener can get in between two
            // messages of the same buffer.
            const std::scoped_lock lock (listenerMutex);

            if (listener != nullptr)
                listener->handleIncomingMessage (message);
        });

        for (std::array<uint8_t, 8192> buffer;;)
        {
            const auto count = recv (handle, buffer.data(), buffer.size(), 0);

            if (count > 0)
                parser.push ({ buffer.data(), (size_t) count });
            else if (count == 0 || errno != EINTR)
                break;
        }

        // Clearing the flag and telling the listener under one lock leaves no gap: a listener set
        // before this hears of the loss, and one set after it gets false from setListener.
        const std::scoped_lock lock (listenerMutex);
        alive = false;

        if (listener != nullptr)
            listener->handleInputLost();
    }

    const int handle;
    std::atomic<bool> alive { true };
    std::mutex listenerMutex;
    MidiInputListener* listener = nullptr;
    // Declared last because members are initialised in this order: the thread starts at once and
    // uses all of those above.
    std::thread reader { [this] { read(); } };
};

class SocketMidiPorts::Input final : public MidiInputPort
{
public:
    explicit Input (std::shared_ptr<Connection> shared) : connection (std::move (shared)) {}
    ~Input() override { connection->setListener (nullptr); }

private:
    const std::shared_ptr<Connection> connection;
};

class SocketMidiPorts::Output final : public MidiOutputPort
{
public:
    explicit Output (std::shared_ptr<Connection> shared) : connection (std::move (shared)) {}
    bool send (ByteSpan message) override { return connection->write (message); }

private:
    const std::shared_ptr<Connection> connection;
};

//==============================================================================
SocketMidiPorts::SocketMidiPorts (const juce::File& socketFolder) : folder (socketFolder) {}

std::vector<DevicePortInfo> SocketMidiPorts::findInputs()
{
    std::vector<DevicePortInfo> ports;

    // JUCE takes a socket for a directory.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (std::error_code ignored; std::filesystem::is_socket (file.getFullPathName().toStdString(), ignored))
            ports.push_back ({ file.getFileName(), file.getFileName(), file.getFullPathName() });

    // A folder's files come in no certain order, so sorting keeps the list steady from one call to
    // the next.
    std::ranges::sort (ports, std::less<>(), &DevicePortInfo::name);
    return ports;
}

// Null also when the peer went between connecting and setting the listener, as no loss would be
// reported for it later.
std::unique_ptr<MidiInputPort> SocketMidiPorts::openInput (const juce::String& identifier, MidiInputListener& listener)
{
    const auto connection = connectTo (identifier);
    return connection != nullptr && connection->setListener (&listener) ? std::make_unique<Input> (connection)
                                                                        : nullptr;
}

std::unique_ptr<MidiOutputPort> SocketMidiPorts::openOutput (const juce::String& identifier)
{
    const auto connection = connectTo (identifier);
    return connection != nullptr ? std::make_unique<Output> (connection) : nullptr;
}

std::shared_ptr<SocketMidiPorts::Connection> SocketMidiPorts::connectTo (const juce::String& path)
{
    // Held while connecting too, so that two threads that open the same path end up with one
    // connection.
    const std::scoped_lock lock (mutex);
    std::erase_if (connections, [] (const auto& entry) { return entry.second.expired(); });

    // For a new path, the map adds an empty entry, whose lock() gives null. A dead connection is
    // replaced here, while ports that still hold it keep it until they close.
    if (auto existing = connections[path].lock(); existing != nullptr && existing->isAlive())
        return existing;

    const auto handle = connectSocket (path);

    if (handle < 0)
        return nullptr;

    auto connection = std::make_shared<Connection> (handle);
    connections[path] = connection;
    return connection;
}

} // namespace qb7
