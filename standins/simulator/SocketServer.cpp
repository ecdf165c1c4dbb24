/*
 * Carries bytes between a simulated unit and one client at a time over a Unix domain socket. A
 * thread accepts a client, reads its bytes into the unit and closes the connection, while replies
 * go out through send() on whichever thread delivers them. Plugging and unplugging start and stop
 * the server under lifeLock; sendLock keeps the client's descriptor open while a frame is being
 * sent. A byte in stopPipe ends the waits on both sides.
 */
#include "simulator/SocketServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb7::sim
{

namespace
{
int prepare (int descriptor)
{
    if (descriptor >= 0)
    {
        ::fcntl (descriptor, F_SETFD, FD_CLOEXEC);
        ::fcntl (descriptor, F_SETFL, O_NONBLOCK);
    }

    return descriptor;
}

// Must be called straight after the failed call, before another one can change errno.
bool shouldRetry() { return errno == EAGAIN || errno == EINTR; }

/** A socket that refuses callers was left behind by a unit that never got to tidy up. */
bool isAbandoned (const sockaddr_un& address)
{
    std::error_code ignored;

    // Anything but a socket at this path is left alone, and bind() then fails and reports it.
    if (! std::filesystem::is_socket (address.sun_path, ignored))
        return false;

    const auto probe = prepare (::socket (AF_UNIX, SOCK_STREAM, 0));
    const auto refused = ::connect (probe, (const sockaddr*) &address, sizeof (address)) != 0 && errno == ECONNREFUSED;
    ::close (probe);
    return refused;
}
} // namespace

SocketServer::SocketServer (SimulatedUnit& unitToServe, const std::string& folder, const std::string& name)
    : unit (unitToServe), path (folder + "/" + name)
{
    std::error_code reportedByBind;
    std::filesystem::create_directories (folder, reportedByBind);

    unit.setOutput ([this] (std::span<const std::uint8_t> frame) { send (frame); });
    unit.setPlugListener ([this] (bool pluggedIn) { pluggedIn ? start() : stop(); });

    if (unit.isPluggedIn())
        start();
}

SocketServer::~SocketServer()
{
    // Goes first, so that a replug can't start the server again after stop(). The output goes
    // last, since stop() frees a callback that is waiting in send().
    unit.setPlugListener (nullptr);
    stop();
    unit.setOutput (nullptr);
}

bool SocketServer::hasClient() const { return client >= 0; }

std::string SocketServer::getError() const
{
    const std::scoped_lock lock (lifeLock);
    return error;
}

void SocketServer::start()
{
    const std::scoped_lock lock (lifeLock);

    if (listening)
        return;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;

    // One byte is held back for the terminating zero; a copy shorter than the path means that it
    // didn't fit.
    if (path.copy (address.sun_path, sizeof (address.sun_path) - 1) < path.size())
    {
        error = "The path is too long for a socket";
        return;
    }

    if (isAbandoned (address))
        ::unlink (path.c_str());

    listener = prepare (::socket (AF_UNIX, SOCK_STREAM, 0));

    if (::bind (listener, (const sockaddr*) &address, sizeof (address)) != 0 || ::listen (listener, SOMAXCONN) != 0
        || ::pipe (stopPipe.data()) != 0)
    {
        // Read before close(), which may change errno.
        error = std::strerror (errno);
        ::close (listener);
        return;
    }

    for (const auto end : stopPipe)
        prepare (end);

    error.clear();
    listening = true;
    thread = std::thread ([this] { run(); });
}

void SocketServer::stop()
{
    const std::scoped_lock lock (lifeLock);

    if (! listening.exchange (false))
        return;

    ::unlink (path.c_str());

    // Never read, so that it wakes the sender as well as the server's thread.
    [[maybe_unused]] const auto written = ::write (stopPipe[1], "", 1);
    // The descriptors may be closed only after the join, because the thread still polls them until
    // it ends.
    thread.join();

    for (const auto descriptor : { listener, stopPipe[0], stopPipe[1] })
        ::close (descriptor);
}

/** False when the server is stopping. */
bool SocketServer::waitUntilReady (int socket, short events) const
{
    std::array<pollfd, 2> watched { { { stopPipe[0], POLLIN, 0 }, { socket, events, 0 } } };

    while (::poll (watched.data(), watched.size(), -1) < 0)
        if (! shouldRetry())
            return false;

    // Stopping wins if both are ready. True can also mean a hang-up or an error on the socket,
    // which the caller's next call on it then finds.
    return watched[0].revents == 0;
}

void SocketServer::run()
{
    while (waitUntilReady (listener, POLLIN))
    {
        const auto socket = prepare (::accept (listener, nullptr, nullptr));

        if (socket < 0)
            continue;

        client = socket;
        serve (socket);
        unit.resetConnection();

        ::shutdown (socket, SHUT_RDWR); // frees a sender that is waiting for room
        // Taken only after the shutdown, because a sender waiting for room holds this lock.
        // Closing under it ensures that send() can't write to a descriptor number that has been
        // reused.
        const std::scoped_lock lock (sendLock);
        client = -1;
        ::close (socket);
    }
}

void SocketServer::serve (int socket)
{
    std::array<std::uint8_t, 4096> buffer;

    while (waitUntilReady (socket, POLLIN))
    {
        // While the unit does not read, what the client sends stays in the socket until it is full.
        if (const auto pause = unit.getReadingPause(); pause.count() > 0)
        {
            // Limits each wait, so that a pause cut short is noticed: with 3,000 ms left, the unit
            // is asked again after 100.
            constexpr int longestNap = 100;
            pollfd stopping { stopPipe[0], POLLIN, 0 };

            if (::poll (&stopping, 1, (int) std::min<long long> (pause.count(), longestNap)) > 0)
                return;

            continue;
        }

        const auto count = ::read (socket, buffer.data(), buffer.size());

        if (count > 0)
            unit.receive (std::span (buffer).first ((std::size_t) count));
        else if (count == 0 || ! shouldRetry())
            return;

        // The listener stays, so the client can come straight back.
        if (unit.takeLinkDrop())
            return;
    }
}

void SocketServer::send (std::span<const std::uint8_t> bytes)
{
    const std::scoped_lock lock (sendLock);

    while (client >= 0 && ! bytes.empty())
    {
        // May take only part of the frame: if 600 of 1,000 bytes go, the loop sends the other 400
        // under the same lock, so frames don't mix. MSG_NOSIGNAL turns a closed connection into an
        // error instead of a signal that would end the process.
        const auto count = ::send (client, bytes.data(), bytes.size(), MSG_NOSIGNAL);

        if (count >= 0)
            bytes = bytes.subspan ((std::size_t) count);
        else if (! shouldRetry() || ! waitUntilReady (client, POLLOUT))
            return;
    }
}

} // namespace qb7::sim
