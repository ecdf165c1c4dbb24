#include "fuzz/Targets.h"

#include "device/link/AnswerMatcher.h"
#include "device/link/ports/MidiStreamParser.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/ReplyPairing.h"
#include "device/protocol/SysExCodec.h"
#include "simulator/SimulatedUnit.h"

#include <cmath>

namespace qb7::fuzz
{
namespace
{
    /** A clock that the input moves, to a fraction of a millisecond. */
    class InputClock : public Clock
    {
    public:
        int64_t nowMs() const override { return (int64_t) std::floor (now); }
        double preciseNowMs() const override { return now; }
        void advance (double milliseconds) { now += milliseconds; }

    private:
        double now = 1'000'000;
    };

    /** Requests that the line's repeats and stray answers are easily taken for: reads alike but for their block or
        parameter, the same read twice, a read of a name, the status, a dump of several frames, and a change of the
        level that the first read asks for, which the hub must never send twice.
    */
    std::vector<SysExRequest> makeRequests()
    {
        const SysExCodec codec { ModelByte::qb7 };
        const auto read = [&] (uint16_t block, uint16_t parameter)
        { return SysExRequest { codec.buildRequest (block, parameter, ParamAction::query) }; };

        return { read (EffectId::amp1, ParamId::level),
                 read (EffectId::amp1, ParamId::mix),
                 read (EffectId::delay1, ParamId::level),
                 read (EffectId::reverb1, ParamId::level),
                 { codec.buildPresetRequest (PresetParam::name, ParamAction::queryIndexedName, paramDataFromU32 (3)) },
                 { buildDeviceStatusRequest (ModelByte::qb7) },
                 buildBlockDumpRequest (EffectId::amp1, ModelByte::qb7),
                 { codec.buildRequest (EffectId::amp1, ParamId::level, ParamAction::setValue,
                                       paramDataFromFloat (7)) } };
    }

    /** Whether the request changes something on the unit, so that sending it again would change it twice. */
    bool changesTheUnit (const Bytes& request)
    {
        return hasFunction (request, SysExFunction::parameter) && ! SysExCodec::isRead (request)
               && ! SysExCodec::isValueWrite (request);
    }

    /** What the unit sends to each of them, frame by frame. */
    std::vector<std::vector<Bytes>> makeAnswers (const std::vector<SysExRequest>& requests)
    {
        std::vector<std::vector<Bytes>> answers;
        sim::SimulatedUnit unit;

        for (const auto& request : requests)
        {
            auto& frames = answers.emplace_back();
            unit.setOutput ([&] (ByteSpan frame) { frames.emplace_back (frame.begin(), frame.end()); });
            unit.receive (request.frame);
        }

        return answers;
    }

    struct Line
    {
        const std::vector<SysExRequest> requests = makeRequests();
        const std::vector<std::vector<Bytes>> answers = makeAnswers (requests);
    };

    const Line& getLine()
    {
        static const Line line;
        return line;
    }

    /** Reads the input a byte at a time, and zeros once it is used up. */
    struct Input
    {
        ByteSpan data;
        size_t position = 0;

        bool isEmpty() const { return position >= data.size(); }
        uint8_t next() { return isEmpty() ? 0 : data[position++]; }
    };

    /** What the hub must never do, whatever the line carries: pair a frame with a request that it does not answer,
        hand a request anything once it has ended, complete one with nothing, ask again any request but the one in
        flight or one that changes the unit, stay busy with one that has ended, or sleep past its idle wait.
    */
    class Checks
    {
    public:
        void sent (SysExTransaction::Ptr record) { records.push_back ({ std::move (record) }); }

        void askedAgain (const Bytes& request, const SysExTransaction::Ptr& inFlight) const
        {
            if (inFlight == nullptr || inFlight->isFinished() || inFlight->getRequest() != request)
                fail ("asked again a request that is not in flight");

            if (changesTheUnit (request))
                fail ("asked again a request that changes the unit");
        }

        void check (const AnswerMatcher& matcher, const SysExTransaction::Ptr& inFlight)
        {
            for (auto& [record, ended] : records)
            {
                for (const auto& reply : record->getReplies())
                {
                    if (! matchReply (record->getRequest(), reply))
                        fail ("took a frame that does not answer its request");

                    // Judged apart from the pairing too, which could be wrong itself: a frame that the unit sent to
                    // another request only, whole, answers that one.
                    if (isOnlyAnotherAnswer (record->getRequest(), reply))
                        fail ("took the unit's answer to another request");
                }

                if (record->isComplete() && record->getNumReplies() == 0 && record->getExpectedReplyCount() > 0)
                    fail ("completed a request that had no answer");

                const auto now = std::pair (record->getStatus(), record->getNumReplies());

                if (ended && *ended != now)
                    fail ("changed a request that had ended");

                if (record->isFinished())
                    ended = now;
            }

            if (inFlight != nullptr && inFlight->isFinished() && matcher.isBusy())
                fail ("is still busy with a request that ended");

            // Less than none is what is overdue already.
            if (const auto wait = matcher.getWait (1000).count(); ! std::isfinite (wait) || wait > 1000)
                fail ("would wait longer than it may");
        }

    private:
        static bool isOnlyAnotherAnswer (const Bytes& request, const Bytes& reply)
        {
            const auto& line = getLine();
            bool answersAnother = false;

            for (size_t i = 0; i < line.requests.size(); ++i)
                if (std::ranges::find (line.answers[i], reply) != line.answers[i].end())
                {
                    if (line.requests[i].frame == request)
                        return false;

                    answersAnother = true;
                }

            return answersAnother;
        }

        [[noreturn]] static void fail (const char* what)
        {
            std::fprintf (stderr, "The hub %s.\n", what);
            std::abort();
        }

        struct Sent
        {
            SysExTransaction::Ptr record;
            std::optional<std::pair<SysExTransaction::Status, int>> ended = {};
        };

        std::vector<Sent> records;
    };

    /** Each step takes a byte for what the line or the hub does next, and as many more as that needs. */
    void driveMatcher (ByteSpan data)
    {
        const auto& line = getLine();
        Input input { data };
        InputClock clock, lineClock, realClock;
        Checks checks;
        SysExTransaction::Ptr inFlight;
        std::vector<Bytes> carried; // what the line carried lately, which it may carry again
        const auto pick = [&] (const auto& items) -> const auto& { return items[input.next() % items.size()]; };

        AnswerMatcher matcher { clock, lineClock, realClock,
                                [&] (const Bytes& request) { checks.askedAgain (request, inFlight); } };

        const auto carry = [&] (ByteSpan frame)
        {
            carried.emplace_back (frame.begin(), frame.end());
            matcher.take (frame);
        };

        MidiStreamParser parser (carry);

        for (int step = 0; step < 400 && ! input.isEmpty(); ++step)
        {
            switch (input.next() % 10)
            {
                case 0: // the hub sends the next request
                    if (! matcher.isBusy())
                    {
                        const auto& request = pick (line.requests);
                        inFlight = SysExTransaction::create (request, 50 + 10u * input.next());
                        const auto mayBeAskedAgain = (input.next() & 1) != 0;
                        inFlight->mayBeAskedAgain = mayBeAskedAgain && ! changesTheUnit (request.frame);
                        checks.sent (inFlight);
                        matcher.begin (inFlight);

                        if (inFlight->hasAllReplies())
                            matcher.finish (SysExTransaction::Status::complete);
                    }
                    break;

                case 1: // the unit answers a request, its own or another's, whole
                    for (const auto& frame : pick (line.answers))
                        carry (frame);
                    break;

                case 2: // one frame of an answer: the line lost the rest, or the header
                    if (const auto& frames = pick (line.answers); ! frames.empty())
                        carry (pick (frames));
                    break;

                case 3: // the line repeats a frame it carried lately
                    if (! carried.empty())
                    {
                        const auto back = input.next() % std::min<size_t> (carried.size(), 8);
                        matcher.take (carried[carried.size() - 1 - back]);
                    }
                    break;

                case 4: // a frame of an answer that lost bytes on the way, or had one changed
                    if (const auto& frames = pick (line.answers); ! frames.empty() && frames[0].size() > 2)
                    {
                        auto frame = pick (frames);
                        const auto where = 1 + input.next() % (frame.size() - 2);
                        const auto end = std::min (frame.size() - 1, where + 1 + input.next() % 8);

                        if ((input.next() & 1) != 0)
                            frame.erase (frame.begin() + (std::ptrdiff_t) where, frame.begin() + (std::ptrdiff_t) end);
                        else
                            frame[where] = (uint8_t) ((frame[where] ^ (1 + input.next() % 0x7f)) & 0x7f);

                        carry (frame);
                    }
                    break;

                case 5: // the clocks move: time-outs by whole milliseconds, the line finer, real time apart
                    clock.advance (input.next());
                    lineClock.advance (input.next() / 16.0);
                    realClock.advance (input.next());
                    break;

                case 6: // the hub serves what has fallen due, as its thread does
                    for (int served = 0; served < 8 && matcher.serve() != AnswerMatcher::Served::nothing; ++served)
                    {
                    }
                    break;

                case 7: // the hub sleeps as long as it is told, and the line as long
                {
                    const auto wait = std::max (0.0, matcher.getWait (100).count());
                    clock.advance (wait);
                    lineClock.advance (wait);
                    realClock.advance (wait);
                    matcher.serve();
                    break;
                }

                case 8: // bytes that the line made up, as the port's reader cuts them into frames
                {
                    const size_t wanted = input.next() % 32;
                    const auto size = std::min (wanted, data.size() - std::min (input.position, data.size()));
                    parser.push (data.subspan (input.position, size));
                    input.position += size;
                    break;
                }

                case 9: // the link goes, or the port fails the request in flight
                    if ((input.next() & 1) != 0)
                        matcher.forgetLine();
                    else
                        matcher.finish (SysExTransaction::Status::timedOut);
                    break;
            }

            checks.check (matcher, inFlight);
        }

        matcher.stop();
        checks.check (matcher, inFlight);
    }

    /** A read answered, repeated while the same read is out again, held back and served; a dump with a frame lost;
        a silence that times out and a late answer that follows it.
    */
    Samples makeLineSamples()
    {
        return { { 0, 0, 20, 0, 5, 0, 16, 0, 1, 0, 0, 0, 20, 0, 3, 0, 6, 5, 20, 200, 20, 6 },
                 { 0, 6, 30, 1, 2, 6, 2, 6, 5, 5, 80, 5, 6, 7, 6 },
                 { 0, 2, 5, 0, 5, 255, 10, 10, 6, 5, 255, 10, 10, 6, 0, 2, 5, 0, 1, 2, 7, 6 },
                 { 0, 4, 10, 1, 4, 4, 7, 0, 3, 0, 6, 8, 5, 0xf0, 0, 1, 0xf7, 9, 1, 7 } };
    }

    const Target targets[] { { "line", driveMatcher, makeLineSamples } };
} // namespace

std::span<const Target> getLineTargets() { return targets; }

} // namespace qb7::fuzz
