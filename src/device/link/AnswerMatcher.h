#pragma once

#include "base/Clock.h"
#include "device/link/SysExTransaction.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>

namespace qb7
{

/** Pairs what the unit sends with the one request in flight, and keeps the line's repeats of frames from passing for
    answers: the hub's judgement of every frame, without its ports, its queue or its thread.

    It is told when a request goes out, handed each frame as it comes, and asked now and then to serve what has fallen
    due (a frame held back, a time-out, an answer gone quiet, a read to ask again). It reads three clocks: the one that
    times requests out, the finer one of the line, and real time, by which a spare answer passes. It sends nothing
    itself: asking a read again goes through the function it is given, which may let frames in meanwhile.
    It has no lock of its own: its owner serialises every call.
*/
class AnswerMatcher
{
public:
    using Status = SysExTransaction::Status;
    using FineMs = std::chrono::duration<double, std::milli>;

    /** How long a dump that has begun may go without a frame, at first, before it counts as cut short; and how many
        times the longest pause between its frames so far it may go.
    */
    static constexpr int64_t quietAnswerFloorMs = 50, quietAnswerGaps = 8;

    /** How long a read may go unanswered before it is asked again: this many times the slowest of the unit's recent
        answers to reads, and never less than the floor; then twice as long before each further asking, up to so many
        askings in all. Only once the unit has answered this many reads. After a read went unanswered however often
        it was asked, and until the unit answers again, so many askings are spread evenly over the time-out instead,
        never closer than the pace from before, as the line may come back at any moment.
        An answer to a read asked more than once counts for how long after the last asking it came, as it may be to
        any of them: a unit that answers later than it did at first is asked ever later.
    */
    static constexpr double earlyAskFloorMs = 0.5, earlyAskMultiple = 2;
    static constexpr size_t answersBeforeEarlyAsking = 1;
    static constexpr int maxAskings = 5;

    /** How long after a frame was taken an exact copy of it may be the line's repeat, rather than an answer that
        happens to be the same; and the longest that such a copy waits for another answer to come before it is taken.
        How long it waits within that is learnt from how fast the unit answers: twice the slowest of its last answers,
        so that an answer held up now and then on a busy computer still comes in time, and never less than the floor,
        which is low, as a unit that answers within a fraction of a millisecond does so every time and often alike.
    */
    static constexpr double lateRepeatWindowMs = 10, minRepeatWaitMs = 0.1, repeatWaitAnswers = 2;

    /** How often the clock is read while a request is in flight. Replies don't wait for it. */
    static constexpr int64_t timeoutCheckMs = 20;

    /** Sends the request in flight once more. */
    using AskAgain = std::function<void (const Bytes& request)>;

    /** Told of every request that it ends, and how, before anyone who waits for the request can see that it ended. */
    using Ending = std::function<void (const SysExTransaction&, Status)>;

    /** Time-outs follow the clock; the line's own timing, which is much finer, the line clock; how long a spare answer
        may take to come, real time.
    */
    AnswerMatcher (const Clock& clock, const Clock& lineClock, const Clock& realClock, AskAgain, Ending = {});

    //==============================================================================
    /** The request has just been taken to be sent: from now on it is the one in flight. */
    void begin (SysExTransaction::Ptr);

    /** Ends the request in flight, if there is one, with this status. */
    void finish (Status);

    bool isBusy() const { return inFlight != nullptr; }
    const SysExTransaction::Ptr& getInFlight() const { return inFlight; }

    /** Whether the one request goes before the other, were both waiting: it is of a higher rank, or it changes
        something and the other, of the same rank, only asks, as the user's edit before the read that follows the edit
        before it.
    */
    static bool goesBefore (const SysExTransaction&, const SysExTransaction& other);

    bool isOutrankedBy (const SysExTransaction& waiting) const
    {
        return inFlight != nullptr && goesBefore (waiting, *inFlight);
    }

    /** By the line clock: when the last request in flight ended, and how long it had been in flight; and whether
        anything of the unit's answer had come, so that how long it took tells how fast the unit answers.
    */
    struct Ended
    {
        double at, tookMs;
        bool heard = true;
    };

    std::optional<Ended> getLastEnded() const { return lastEnded; }

    enum class Taken
    {
        passed, ///< It answers no request, or is part of an answer that goes on.
        held,   ///< Held back as a possible repeat: what is due has changed.
        ended   ///< It ended the request in flight.
    };

    /** A frame as it came from the line. */
    Taken take (ByteSpan frame);

    enum class Served
    {
        nothing,
        tookHeld,
        timedOut,
        cutShort,
        askedAgain
    };

    /** Does whichever of these is due: takes what is held back, times out, cuts a quiet answer short, or asks again.
        One thing a call, in that order.
    */
    Served serve();

    /** Whether the read in flight should make way for a request that waits: the other goes before it (see
        goesBefore()), and it has gone unanswered past the moment at which it would first be asked again. Asking it
        again then would hold the other up behind what is, on the line, a second request that should go after it; and
        a unit that has stopped answering would hold it up for the whole of the read's time-out. So this goes by the
        unit's pace even once the read is no longer asked again for it (see earlyAskFloorMs): making way sends the unit
        nothing more.
    */
    bool shouldMakeWayFor (const SysExTransaction& waiting) const;

    /** Takes the read in flight off the line without ending it, for its owner to send again after the request that
        it makes way for. Whatever the unit still answers to it meanwhile goes by as owed, as for a time-out.
    */
    SysExTransaction::Ptr makeWay();

    /** How long its owner may sleep before serve() is due, at most; `idleWaitMs` while no request is in flight. With
        a request waiting, until the read in flight should make way for it, too.
    */
    FineMs getWait (int64_t idleWaitMs, const SysExTransaction* waiting = nullptr) const;

    /** The slowest of the unit's recent answers to reads, or of those before the last silence; none before any. */
    std::optional<double> getSlowestAnswerMs() const;

    /** See MidiProcessing::getStrayAnswerCount(). */
    int getStrayAnswerCount() const { return strayAnswers; }

    /** The link went: nothing that came before can be owed or repeated. */
    void forgetLine();

    /** Processing stopped: the line and the unit's pace are forgotten, and the request in flight ends as timed out. */
    void stop();

private:
    /** Hands a frame to the request in flight, if it answers it; true when that ended the request.
        The unit's pace goes by when the first copy of the frame came, and the line may repeat it from when it came.
    */
    bool takeFrame (ByteSpan, double arrivedAt, std::optional<double> firstCopyAt = {});
    bool holdsBackAsRepeat (ByteSpan, double arrivedAt);
    void noteIfStray (ByteSpan);
    void dropHeldFrames();
    /** Whether each copy of a frame held, and one more that came then, may be the repeat of its own frame taken
        within the window; and when the frames like it left over were taken, oldest first. */
    struct RepeatMatch
    {
        bool allMatched = true;
        std::vector<double> leftAt;
    };

    struct HeldFrame;
    RepeatMatch matchCopiesToFramesTaken (const HeldFrame&, std::optional<double> oneMoreAt = {}) const;
    void noteTakenFrame (ByteSpan, double arrivedAt, double firstCopyAt);
    void takeSpareAnswersHeld (ByteSpan answer);
    /** The last of its copies counted as a repeat was the unit's own answer after all. */
    void countCopyAsSent (HeldFrame&);
    void rememberFrame (ByteSpan, double arrivedAt);
    /** Its copies, each in place of the frame taken it was counted as the repeat of, as the line may repeat them. */
    void rememberCopies (const HeldFrame&);
    void takeHeldFrames();
    void takeHeldFrame (size_t index);
    double getRepeatWait() const;

    void finishInFlight (Status);
    void timeOutInFlight();
    void noteAnswerFrame();
    void noteHeldAnswerFrames (double answerFrameAt);
    /** When the answer in flight, if it has begun, counts as cut short should no frame come before. */
    std::optional<int64_t> getQuietAnswerEnd() const;
    void cutShortInFlight();
    void followCutAnswer (ByteSpan);
    void lateDumpOfInFlight();
    void endLateDump (bool anotherBegins);
    void noteReadAnswer (double answerMs);
    void askInFlightAgain();
    void oweSpareAnswers();
    bool isOwedToAnother (ByteSpan message, double arrivedAt);
    void owe (const SysExTransaction&, std::optional<double> passesAt);
    /** The request leaves the line unanswered: what the unit may still send for it. */
    void oweUnanswered (const SysExTransaction&);

    const Clock& clock;
    const Clock& lineClock;
    const Clock& realClock;
    const AskAgain askAgain;
    const Ending ending;

    SysExTransaction::Ptr inFlight;

    /** Requests whose answer the unit may still send, oldest first. Replies carry no number, so only the unit's order
        tells a late answer from the answer to a later request that asks the same of the same block: those that timed
        out without a word, and those that took an earlier asking's answer, whose own may follow it at once.
    */
    struct OwedAnswer
    {
        Bytes request;
        std::optional<double> passesAt; ///< In real time: an answer that follows another comes at once, or not at all.

        /** For a read that was asked more than once: the answer that it took, which the others repeat. */
        std::optional<Bytes> spareOf = {};
    };

    std::deque<OwedAnswer> owedAnswers;
    std::deque<OwedAnswer>::iterator findOwedAnswer (ByteSpan);

    /** The request in flight let by, as owed to an earlier one, an answer that it would have taken as its own. The
        unit answers in order: its own answer was that one, or is lost, so should it end unanswered it owes nothing,
        and nor does anything before it. Else, after a loss of answers, each answer to a request that asks the same as
        one owed (an edit of the knob that was dragged) would pass for that one's late answer, and the request, timed
        out, would owe its own in turn, for good.
    */
    bool inFlightLetByOwnLookalike = false;

    /** The spare answers of a read asked more than once that the unit may or may not still send, as a copy let by as
        another read's spare may have been its own answer to the first asking. Owing them would let the next read's own
        answer go by; but should one come after all, it shows no line that repeats frames.
    */
    std::deque<OwedAnswer> maybeSpares;
    bool takeMaybeSpare (ByteSpan);
    void excuseMaybeSpares();
    bool inFlightTookOwedAnswer = false;

    /** A line may send a frame again a moment later, on its own, when the next request may already be out. The copy
        passes every check of that request when it asks the same of the same block as the last, as the unit's answers
        of a kind often say no more than their address. So a frame just like one taken within the window, or let by as
        owed to another, that would begin the answer of the request in flight, is held back, as often as such frames
        came and no copy of them has come: another frame taken for that request drops those held; one more copy than
        can be repeats is taken, as is a held header when the rest of its dump comes; and once the unit has had time
        enough to answer, the one held that came when an answer would is taken, as the unit does answer alike twice
        (empty names, acknowledges). On a line that has shown that it repeats frames, a read is asked again instead,
        as what is held may be a repeat that came in place of an answer the line lost: an answer unlike it is taken at
        once, and a copy just like it is held too, as it may be a late repeat of another frame taken lately, ahead of
        the unit's answer or in place of it, however promptly the line has repeated so far: a busy computer now and
        then delivers a repeat far later. The read is asked again until its copies outnumber the frames like them
        taken within the window, and once more when those are longer ago than that; a copy that can't be a repeat is
        taken. Frames within an answer are the record's business, and a dump may hold alike frames in a row.
    */
    struct TakenFrame
    {
        Bytes frame;
        double at;
        uint64_t number;
        bool repeated = false; ///< A copy of it has come since.
    };

    /** One or more copies of a frame, each of them counted as the repeat of one taken. */
    struct HeldFrame
    {
        Bytes frame;
        double arrivedAt;
        std::vector<uint64_t> repeatOf;
        double lastCopyAt = arrivedAt;
        std::vector<double> copiesAt = { arrivedAt };

        /** Held when the read was last asked again, and a copy of it has come since: the unit answered alike. */
        bool askedAgainOver = false, sinceAskedAgain = false;
    };

    std::deque<TakenFrame> recentlyTaken;
    std::optional<Bytes> lastAnsweredRequest;
    int strayAnswers = 0;
    uint64_t nextTakenNumber = 0;
    std::vector<HeldFrame> heldFrames;
    std::optional<double> heldFramesDue;

    /** A frame held back has turned out not to be the answer, or a copy of an answer came that nothing asked for:
        this line repeats frames. */
    bool lineRepeats = false;

    /** The read in flight was asked again rather than take a frame held back for it: by the line clock, when last. */
    bool askedAgainOverHeld = false;
    double askedAgainOverHeldAt = 0;

    /** By the line clock: when the request in flight went out, and how long the last ones took to be answered. */
    double inFlightSentAt = 0;
    bool inFlightAnswered = false;
    std::array<double, 32> answerTimes {};
    size_t nextAnswerTime = 0;

    /** Set from the header of a late answer to its closing frame: the frames between belong to no request but the
        one that the answer is to, when that is known and it is asked again.
    */
    bool lateDumpArriving = false;
    std::optional<Bytes> lateDumpOf;

    /** A dump that has begun to arrive and then goes quiet has lost its closing frame, and perhaps more: the unit
        did answer, so the request ends as damaged, to be asked again at once, rather than waiting out the time-out
        that is meant for silence. How quiet is too quiet is learnt from the unit: several times the longest pause
        between frames of the answer so far, and never less than a floor that grows whenever the rest of an answer
        that was cut short turns up after all. A single frame shows no pace yet, so it keeps the time-out, unless the
        answer is damaged already, as one whose header was lost.
    */
    struct AnswerPace
    {
        int64_t lastFrameAt = 0, longestGap = 0;
        int frames = 0;
    };

    AnswerPace answerPace;
    int64_t quietFloorMs = quietAnswerFloorMs;

    /** The answer that was cut short last, until the next answer begins: when its last frame came, how many more
        frames it lacked, and how long the unit paused before the first of them, if they are coming.
    */
    struct CutAnswer
    {
        int64_t lastFrameAt;
        int framesOwed;
        std::optional<int64_t> pause = {};
    };

    std::optional<CutAnswer> cutAnswer;

    /** A lost frame would cost a read the whole of its time-out, which is meant for a unit that is busy or gone. A
        unit that has been answering fast is asked a read again long before that: asking twice changes nothing on it,
        whichever answer comes first completes the request, and the other goes by as spare. The same goes for a write
        of a value given in full (SysExCodec::isValueWrite()), as the user's edit of a knob: the second leaves the unit
        as the first did, and both answers tell the value it holds. The time-out still counts from the first asking,
        and anything else is sent once.
    */
    struct Asking
    {
        /** To a fraction of a millisecond: a unit may answer far quicker. */
        double firstSentAt = 0, lastSentAt = 0, intervalMs = 0;
        std::optional<double> againAt;
        int times = 1;

        /** It only asks; or it may be asked again all the same, as a write of a value given in full. */
        bool isRead = false, mayAskAgain = false, setsPace = false;

        /** Asked while the unit is silent: at even intervals, rather than ever longer ones. */
        bool spreadOut = false;

        /** The answers to its other askings that came while it was in flight, beside the one it took. */
        int sparesCome = 0;

        /** The spare answers of earlier reads that went by while this one was in flight. */
        std::vector<Bytes> letBy = {};
    };

    Asking asking;

    /** How long the unit took over its recent answers to reads, newest last: to one asked more than once, at least. */
    std::deque<double> readAnswerMs;

    /** The slowest of those when they were last forgotten for a read that went unanswered however often it was asked,
        and by the clock, when the read in flight has gone unanswered long enough to make way (see shouldMakeWayFor()).
    */
    std::optional<double> slowestBeforeSilenceMs, makesWayAt;

    /** By the clock: when the request in flight was sent, or last had a frame of its answer. */
    int64_t lastActivity = 0;

    std::optional<Ended> lastEnded;
};

} // namespace qb7
