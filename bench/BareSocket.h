/*
 * Times a number of query-and-answer exchanges on a Unix-domain stream socket, each begun only
 * after the one before has ended. timeBareSocket makes the connection and hands timeRound a lambda
 * that does one exchange. timeRound ends the process at the first exchange that fails, so a time
 * it returns covers completed ones only.
 */
#pragma once

#include "device/protocol/SysExFrame.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb7
{

template <typename RoundTrip>
double timeRound (int numQueries, RoundTrip roundTrip)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; i < numQueries; ++i)
    {
        if (! roundTrip())
        {
            std::fputs ("The simulated unit did not answer\n", stderr);
            std::exit (1);
        }
    }

    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** Milliseconds for this many queries in a plain write-and-read loop: the best that any client could do. */
inline double timeBareSocket (const std::string& path, const Bytes& query, int numQueries)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy (address.sun_path, sizeof (address.sun_path) - 1);

    const auto handle = socket (AF_UNIX, SOCK_STREAM, 0);
    const juce::ScopeGuard closer { [handle] { close (handle); } };
    // Done before the clock starts; a failed connect counts as a failed first exchange.
    const auto connected = connect (handle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

    return timeRound (numQueries, [&]
    {
        if (! connected || write (handle, query.data(), query.size()) < 0)
            return false;

        // A stream keeps no message borders: one reply may come in several reads, so reading goes
        // on until a chunk ends with the end byte.
        for (uint8_t reply[256];;)
            if (const auto count = read (handle, reply, sizeof (reply));
                count <= 0 || reply[count - 1] == SysExFrame::end)
                return count > 0;
    });
}

} // namespace qb7
