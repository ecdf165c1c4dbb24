/*
 * Feeds AnswerSilence a scripted timeline and checks its two verdicts: whether the levels last
 * read are stale, and whether the unit counts as not answering. Each case is a list of steps, held
 * as a variant, that one loop turns into calls on a new AnswerSilence. Askings, sound frames and
 * requests that ended unanswered build up its state, and Expect steps question it in between. Time
 * is only a number in the steps, so no clock, port or thread takes part.
 */
#include "device/link/AnswerSilence.h"

#include <gtest/gtest.h>

#include <variant>

namespace qb7::test
{

namespace
{
    // Handed to both questions as the request's time-out. Many steps spell out 2999, 3000 or 3001
    // around it, so a new value here means new times there.
    constexpr double timeoutMs = 3000;

    // One sending of a request. The answer is due dueMs after at: Ask { 910, 130 } is overdue from
    // 1040.
    struct Ask
    {
        double at, dueMs;
    };

    // A sound frame is noted without a time, so what counts is its place among the steps.
    struct Heard
    {
        double at;
    };

    // Ends a whole request, however many askings it had. The asking after it is then judged by the
    // grace, counted from that asking.
    struct EndedUnanswered
    {
        double at;
    };

    /** At this moment, what the judgement says. */
    struct Expect
    {
        double at;
        bool levelsStale, unitUnanswered;
    };

    using Step = std::variant<Ask, Heard, EndedUnanswered, Expect>;
} // namespace

// Limits are pinned by pairs of moments 1 ms apart, such as 1039 and 1040, so a limit that shifts
// by a millisecond fails.
TEST (AnswerSilence, WeighsTheAskingsThatTheLineLetGoByAndNeverASingleLostAnswerNorALongQuiet)
{
    // Some literal times lean on these: the unit is not yet given up at 600129, 129 ms after an
    // asking, so the grace must be longer than that; it still is at 4999, 1999 ms after a request
    // ended, so the quiet must be longer than that.
    constexpr auto floor = (double) AnswerSilence::levelsHeldFloorMs, grace = (double) AnswerSilence::lossGraceMs,
                   quiet = (double) AnswerSilence::quietLineMs;

    // A read asked again at a 65 ms unit's pace and never answered, until it times out at 3 s.
    const std::vector<Step> judgedSilent { Ask { 0, 130 },   Ask { 130, 130 },  Ask { 390, 130 },
                                           Ask { 910, 130 }, Ask { 1950, 130 }, Expect { 3000, true, true },
                                           EndedUnanswered { 3000 } };
    // Continues the silent read above on the same time scale, so the added steps start from 3000.
    const auto after = [&judgedSilent] (std::vector<Step> more)
    {
        auto steps = judgedSilent;
        steps.insert (steps.end(), more.begin(), more.end());
        return steps;
    };

    // The 1040 of several cases comes from askings whose gaps double: 130 + 260 + 520 puts the
    // fourth at 910, and it is due 130 later. An edit sent once has to wait the same 8 x 130.
    const struct
    {
        const char* story;
        std::vector<Step> steps;
    } cases[] {
        { "a read asked again at a 65 ms unit's pace and never answered: the levels wait once its fourth asking is "
          "overdue, and the unit is not answering a time-out after the first",
          { Ask { 0, 130 }, Ask { 130, 130 }, Ask { 390, 130 }, Ask { 910, 130 }, Expect { 1039, false, false },
            Expect { 1040, true, false }, Ask { 1950, 130 }, Expect { 2999, true, false },
            Expect { 3000, true, true } } },
        { "the same on a unit that answers within a millisecond: the levels are believed for the floor",
          { Ask { 0, 1 }, Ask { 1, 1 }, Ask { 3, 1 }, Ask { 7, 1 }, Ask { 15, 1 }, Expect { floor - 1, false, false },
            Expect { floor, true, false }, Expect { timeoutMs, true, true } } },
        { "one answer lost on a noisy cable, which holds the line for its whole time-out, and the next one heard: "
          "nothing is read meanwhile, yet the unit answers",
          { Ask { 0, 130 }, Expect { 2999, true, false }, EndedUnanswered { 3001 }, Ask { 3001, 130 },
            Expect { 3069, true, false }, Heard { 3070 }, Expect { 3070 + grace, false, false } } },
        { "an edit sent once as a knob is dragged, the polls held, and every answer lost: the levels wait once it has "
          "waited as long as a read's four askings would, and the unit is not answering once the next edit has "
          "waited the grace",
          { Ask { 0, 130 }, Expect { 1039, false, false }, Expect { 1040, true, false }, EndedUnanswered { 3000 },
            Ask { 3000, 130 }, Expect { 3000 + grace - 1, true, false }, Expect { 3000 + grace, true, true } } },
        { "such an edit on a unit that answers within a millisecond: the levels are believed for the floor",
          { Ask { 0, 1 }, Expect { floor - 1, false, false }, Expect { floor, true, false } } },
        { "three askings lost in a row, and the fourth answered",
          { Ask { 0, 130 }, Ask { 130, 130 }, Ask { 390, 130 }, Expect { 1000, false, false }, Ask { 910, 130 },
            Heard { 975 }, Expect { 4000, false, false } } },
        { "a request asked after one that ended unanswered goes without a sound frame for the grace, as when every "
          "answer comes damaged and each request ends at once",
          { Ask { 0, 130 }, EndedUnanswered { 5 }, Ask { 5, 130 }, Expect { 5 + grace - 1, false, false },
            Expect { 5 + grace, true, true } } },
        { "any sound frame ends it",
          { Ask { 0, 1 }, Ask { 1, 1 }, Ask { 3, 1 }, Ask { 7, 1 }, Expect { timeoutMs, true, true },
            Heard { timeoutMs + 1 }, Expect { timeoutMs + 1, false, false }, Ask { timeoutMs + 1, 1 },
            Expect { timeoutMs + floor, false, false }, Expect { 2 * timeoutMs, true, false } } },
        { "then nothing is asked, as while the polls are held: nothing tells any more that the unit has gone, yet the "
          "levels last read are no better for it; the first asking after, should the unit still be silent, says so "
          "once it has waited the grace",
          after ({ Expect { 3000 + quiet - 1, true, true }, Expect { 3000 + quiet, true, false },
                   Expect { 600000, true, false }, Ask { 600000, 130 }, Expect { 600000 + grace - 1, true, false },
                   Expect { 600000 + grace, true, true } }) },
        { "the same with the line back by then: the first asking is answered, and nothing is said before",
          after ({ Ask { 600000, 130 }, Expect { 600000, true, false }, Expect { 600129, true, false },
                   Heard { 600129 }, Expect { 600000 + grace, false, false } }) },
        { "a unit that stays silent, whose next asking after a time-out waits for the polls to make way, or for a press "
          "held still, and a write that is asked once: said all along",
          after ({ Expect { 4999, true, true }, Ask { 5000, 130 }, Ask { 5130, 3000 }, EndedUnanswered { 8000 },
                   Expect { 9999, true, true }, Ask { 10000, 130 }, Expect { 10000 + quiet, true, true } }) },
    };

    for (const auto& [story, steps] : cases)
    {
        SCOPED_TRACE (story);
        AnswerSilence silence;

        // Steps apply in the order listed, not by time: the Expect at 1000 ahead of the Ask at 910
        // judges three askings alone.
        for (const auto& step : steps)
        {
            // A new kind of step needs its own branch here, or it would be passed over without a
            // failure.
            if (const auto* ask = std::get_if<Ask> (&step))
                silence.noteAsked (ask->at, ask->dueMs);
            else if (std::holds_alternative<Heard> (step))
                silence.noteSoundFrame();
            else if (const auto* ended = std::get_if<EndedUnanswered> (&step))
                silence.noteRequestUnanswered (ended->at);
            else if (const auto* expect = std::get_if<Expect> (&step))
            {
                // The moment is printed on a failure, since one story can hold several Expects.
                EXPECT_EQ (silence.areLevelsStale (expect->at, timeoutMs), expect->levelsStale) << expect->at;
                EXPECT_EQ (silence.isUnitUnanswered (expect->at, timeoutMs), expect->unitUnanswered) << expect->at;
            }
        }
    }
}

} // namespace qb7::test
