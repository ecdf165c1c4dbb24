#pragma once

#include "simulator/SimulatedUnit.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace qb7::sim
{

/**
    Plugs a SimulatedUnit into a Unix stream socket, which the editor finds through QB7_PORT_DIR.

    It serves one client after another on a thread of its own, and takes over the unit's output and plug listener:
    SimulatedUnit::unplug() drops the client and removes the socket, replug() brings it back; a link drop
    (SimulatedUnit::dropLinkAfter()) drops the client and takes the next at once. The unit must outlive the server.
*/
class SocketServer
{
public:
    /** Listens on folder/name by the time it returns; the folder is created if need be. */
    SocketServer (SimulatedUnit&, const std::string& folder, const std::string& name = "QB7");

    /** Drops the client and removes the socket. */
    ~SocketServer();

    bool isListening() const { return listening; }
    bool hasClient() const;
    const std::string& getPath() const { return path; }

    /** Why the socket could not be opened, or nothing. */
    std::string getError() const;

private:
    void start();
    void stop();
    void run();
    void serve (int socket);
    bool waitUntilReady (int socket, short events) const;
    void send (std::span<const std::uint8_t>);

    SimulatedUnit& unit;
    const std::string path;

    mutable std::mutex lifeLock; // start() and stop()
    std::string error;
    int listener = -1;
    std::array<int, 2> stopPipe { -1, -1 };
    std::atomic<bool> listening { false };
    std::thread thread;

    std::mutex sendLock;
    std::atomic<int> client { -1 };
};

} // namespace qb7::sim
