#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qb7
{

/** Judges whether the unit's answers still come through, from what is sent to it and the frames that pass their
    checksum: the hub's judgement for the levels shown live and for the words that the unit is not answering, without
    its ports, its queue or its thread. It reads no clock of its own: every call is given the time, in milliseconds of
    the clock that times requests out. It has no lock: its owner serialises every call.

    What it weighs is the askings that the line has let go by without a sound frame since the last one: each sending
    of a request, asked again or not, is one more chance for an answer to come through. On a noisy cable a frame is
    lost now and then, seldom several in a row; from a unit that has gone, or over a line that carries nothing of it,
    none comes at all. So a single lost answer, even one that holds the line for a whole time-out, is never a silent
    unit, and no judgement that it is goes by time alone; yet the levels go unread while such a one holds the line.
*/
class AnswerSilence
{
public:
    /** This many askings in a row, each left without a sound frame for as long as the unit takes to answer, are more
        than a noisy cable loses.
    */
    static constexpr int askingsOfASilentLine = 4;

    /** However fast the unit answers, the levels shown are believed for this long after the oldest asking that went
        unanswered: a busy computer may hold everything up for a moment.
    */
    static constexpr int64_t levelsHeldFloorMs = 300;

    /** How long a request asked after one that ended unanswered may wait for a sound frame before the unit counts as
        not answering, however few askings that was: ten round trips of a slow unit, and a read's askings again, yet
        well inside a time-out.
    */
    static constexpr int64_t lossGraceMs = 1000;

    /** How long the line may carry no asking at all, once a request ended unanswered, before what was asked last no
        longer speaks for the unit: while the polls are held, as behind Manage, nothing may be asked for minutes, and
        the unit may well answer again meanwhile. On a unit that stays silent, the next asking after a time-out waits
        at most for the polls to make way (a second) or for a press held still (another), well within this.
    */
    static constexpr int64_t quietLineMs = 3000;

    /** A request has gone out, or out again: its answer, should one come, is due within so long. */
    void noteAsked (double atMs, double answerDueMs);

    /** A frame that passed its checksum came: the unit's answers come through, whatever it said. */
    void noteSoundFrame();

    /** A request ended with nothing sound heard: silence, or only frames that failed their checksum. Until another
        is asked, the line is quiet from then.
    */
    void noteRequestUnanswered (double atMs);

    /** What was heard before tells nothing of what comes next: the link went, or processing stopped or paused. */
    void forget();

    /** Whether the levels last read can no longer be believed: enough askings in a row are overdue, or the line has
        gone without a sound frame for as long as so many askings take from the oldest, as when an edit that is sent
        once holds it, and the oldest has waited the floor; or the unit counts as not answering.
    */
    bool areLevelsStale (double nowMs, double timeoutMs) const;

    /** Whether the unit counts as not answering: enough askings in a row are overdue and the line has carried nothing
        of the unit for a request's whole time-out since the oldest of them; or a request ended unanswered and the one
        asked after it has waited lossGraceMs without a sound frame either, which tells sooner when every answer
        comes damaged and each request ends at once.
        Not once the line has been quiet for quietLineMs: nothing then tells either way. The first asking after such a
        quiet, should the unit still be silent, tells so again once it has waited lossGraceMs, as one asked after a
        loss does; the askings from before the quiet count for no more. The levels last read are no better for the
        quiet, and stay stale (see areLevelsStale()) until a sound frame.
    */
    bool isUnitUnanswered (double nowMs, double timeoutMs) const;

private:
    int countOverdue (double nowMs, double askedFromMs) const;
    bool isQuiet (double nowMs) const;

    /** Since the last sound frame: when each asking went out, and when its answer was due. */
    struct Asking
    {
        double at, dueAt;
    };

    std::vector<Asking> unanswered;
    bool requestLost = false;
    std::optional<double> askedSinceLoss;

    /** When the last request ended unanswered, while none has been asked since; and the first asking after a quiet
        of quietLineMs, from which the askings count anew.
    */
    std::optional<double> quietSince, askedAfterQuiet;
};

} // namespace qb7
