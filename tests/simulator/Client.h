/*
 * Plays the other end of the wire for the simulator tests: it builds frames, sends them over a
 * Unix socket and unpacks what comes back. Parameter requests go through parameterFrame and
 * Client::ask, which checks the echo and checksum before it fills a Reply; other requests use
 * frame with exchange, dump or upload. Replies carry no request number, so a test has to read them
 * in the order it sent its requests. The Simulator fixture gives each test its own unit, server
 * and connected client.
 */
#pragma once

#include "simulator/SocketServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qb7::sim::test
{

constexpr int global = 1, controllers = 2, tuner = 35, output = 42, compressor = 46, peq = 54, amp = 58, cab = 62,
              reverb = 66, delay = 70, drive = 118, patch = 206;

inline Bytes u32 (std::uint32_t v)
{
    // Lowest byte first, so 300 becomes 44, 1, 0, 0.
    return { (std::uint8_t) v, (std::uint8_t) (v >> 8), (std::uint8_t) (v >> 16), (std::uint8_t) (v >> 24) };
}

inline Bytes f32 (float value) { return u32 (std::bit_cast<std::uint32_t> (value)); }

inline Bytes operator+ (Bytes a, const Bytes& b)
{
    std::ranges::copy (b, std::back_inserter (a));
    return a;
}

// Data bytes inside a frame must keep their top bit clear, so a number travels as two groups of
// seven bits, low group first: 206 becomes 0x4E, 0x01. The range is 0 to 16383.
inline Bytes pair14 (int value) { return { (std::uint8_t) (value & 0x7F), (std::uint8_t) (value >> 7) }; }

// The checksum is the XOR of all bytes from 0xF0 on, cut to seven bits: frame (0) sums to 0x90 and
// sends 0x10. The payload goes in as it is, so it has to be seven-bit already.
inline Bytes frame (int function, const Bytes& payload = {}, int model = 0x15)
{
    const auto bytes = Bytes { 0xF0, 0, 1, 0x74, (std::uint8_t) model, (std::uint8_t) function } + payload;
    std::uint8_t sum = 0;

    for (const auto byte : bytes)
        sum ^= byte;

    return bytes + Bytes { (std::uint8_t) (sum & 0x7F), 0xF7 };
}

inline Bytes ack (int function, int code = 0) { return frame (0x64, { (std::uint8_t) function, (std::uint8_t) code }); }

// Bit by bit, unlike the unit's own packing.
inline Bytes parameterFrame (int effect, int parameter, int action, const Bytes& data = {})
{
    // Rounded up to whole groups of seven: 4 bytes are 32 bits and need 5 packed bytes. Unused
    // bits at the end stay zero.
    Bytes packed ((data.size() * 8 + 6) / 7);

    for (std::size_t bit = 0; bit < data.size() * 8; ++bit)
        packed[bit / 7] |= (std::uint8_t) (((data[bit / 8] >> (7 - bit % 8)) & 1) << (6 - bit % 7));

    // The zero pair stands where a reply carries its status. The size that follows counts the
    // bytes before packing.
    return frame (1, pair14 (effect) + pair14 (parameter) + pair14 (action) + pair14 (0) + pair14 ((int) data.size())
                         + packed);
}

// Offsets count from the start of the unpacked data. A status of -1 means that nothing has been
// filled in.
struct Reply
{
    int status = -1;
    Bytes data;

    int u16At (std::size_t offset) const { return data.at (offset) | data.at (offset + 1) << 8; }
    int intAt (std::size_t offset) const { return u16At (offset) | u16At (offset + 2) << 16; }
    float floatAt (std::size_t offset) const { return std::bit_cast<float> (intAt (offset)); }
    std::string textAt (std::size_t offset) const
    {
        // Takes at most 32 characters, and c_str() ends the text at the first zero byte.
        return std::string (data.begin() + (int) offset, data.end()).substr (0, 32).c_str();
    }

    float value() const { return floatAt (4); }
    std::string text() const { return textAt (8); }
};

/** A plain socket client that shares no code with the unit. */
class Client
{
public:
    explicit Client (const std::string& path) : socket (::socket (AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // One byte less than the array is copied into a zeroed struct, so the path keeps its
        // terminating zero.
        path.copy (address.sun_path, sizeof (address.sun_path) - 1);
        EXPECT_EQ (::connect (socket, (const sockaddr*) &address, sizeof (address)), 0);
    }

    // A copy would close the same descriptor a second time.
    Client (const Client&) = delete;
    ~Client() { ::close (socket); }

    // MSG_NOSIGNAL keeps a write to a link that the unit has closed from ending the test process
    // with SIGPIPE.
    void send (const Bytes& bytes) { ::send (socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    /** False when the socket had no room for all of it. */
    bool sendWithoutWaiting (const Bytes& bytes)
    {
        return ::send (socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == (ssize_t) bytes.size();
    }

    /** Empty if the unit hangs up or takes too long. */
    Bytes readFrame()
    {
        while (std::ranges::find (unread, 0xF7) == unread.end())
        {
            pollfd watched { socket, POLLIN, 0 };
            std::uint8_t buffer[4096];
            // The 20 seconds apply to each wait, not to the whole frame. A timeout is turned into
            // 0, the same as a hang-up.
            const auto count = ::poll (&watched, 1, 20000) > 0 ? ::read (socket, buffer, sizeof (buffer)) : 0;

            if (count <= 0)
                return {};

            unread.insert (unread.end(), buffer, buffer + count);
        }

        // One read can bring several frames, so what follows the first 0xF7 stays in unread for
        // the next call.
        const Bytes bytes (unread.begin(), std::ranges::find (unread, 0xF7) + 1);
        unread.erase (unread.begin(), unread.begin() + (int) bytes.size());
        return bytes;
    }

    // Takes the oldest frame waiting, so an answer left unread by an earlier send would be
    // mistaken for this one.
    Bytes exchange (const Bytes& request)
    {
        send (request);
        return readFrame();
    }

    Reply ask (int effect, int parameter, int action, const Bytes& data = {})
    {
        const auto request = parameterFrame (effect, parameter, action, data);
        const auto bytes = exchange (request);

        // The first 12 bytes hold the header, effect, parameter and action, which the unit
        // repeats. Building the frame again from its own payload proves the checksum.
        if (bytes.size() < 18 || ! std::equal (request.begin(), request.begin() + 12, bytes.begin())
            || bytes != frame (1, { bytes.begin() + 6, bytes.end() - 2 }))
            throw std::runtime_error ("The reply is damaged, or does not echo the request");

        Reply reply { bytes[12] | bytes[13] << 7, Bytes ((std::size_t) (bytes[14] | bytes[15] << 7)) };
        EXPECT_EQ (bytes.size(), 18 + (reply.data.size() * 8 + 6) / 7);

        for (std::size_t bit = 0; bit < reply.data.size() * 8; ++bit)
            reply.data[bit / 8] |= (std::uint8_t) (((bytes.at (16 + bit / 7) >> (6 - bit % 7)) & 1) << (7 - bit % 8));

        return reply;
    }

    /** Reads up to the footer, whose function is two after the header's. */
    std::vector<Bytes> dump (int function, const Bytes& payload = {})
    {
        std::vector<Bytes> frames { exchange (frame (function, payload)) };

        // A lone 0x64 frame is an acknowledgement in place of a dump and ends the loop. If the
        // unit falls silent, readFrame returns an empty frame and at() throws instead of looping
        // on.
        while (frames[0].at (5) != 0x64 && frames.back().at (5) != frames[0][5] + 2)
            frames.push_back (readFrame());

        return frames;
    }

    /** True if every frame was acknowledged with code 0. */
    bool upload (const std::vector<Bytes>& frames)
    {
        // Stops at the first frame that is not acknowledged, so the ones after it are never sent.
        return std::ranges::all_of (frames, [this] (const Bytes& f) { return exchange (f) == ack (f[5]); });
    }

private:
    const int socket;
    Bytes unread;
};

struct Simulator : testing::Test
{
    ~Simulator() override { std::filesystem::remove_all (folder); }

    // The process number keeps tests that run in parallel processes out of each other's folder.
    const std::string folder = testing::TempDir() + "qb7-ports-" + std::to_string (::getpid());
    SimulatedUnit unit;
    // The order of these members matters: the server needs the unit and the folder, and the client
    // connects as it is built. They are destroyed in reverse.
    SocketServer server { unit, folder };
    Client client { server.getPath() };
};

} // namespace qb7::sim::test
