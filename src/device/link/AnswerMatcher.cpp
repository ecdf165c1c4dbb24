#include "device/link/AnswerMatcher.h"

#include "device/protocol/ReplyPairing.h"
#include "device/protocol/SysExCodec.h"

#include <functional>

namespace qb7
{

/** Beyond these, the oldest request that the unit may still answer is taken as lost. */
static constexpr size_t maxOwedAnswers = 16;

/** How long, in real time, an answer that follows one just like it may take to come. */
static constexpr double followingAnswerMs = 200;

/** How many of the unit's recent answers to reads set the pace at which an unanswered read is asked again. */
static constexpr size_t readAnswersKept = 32;

/** Whether the request only asks the unit for something, so that asking it twice changes nothing there. */
static bool isRead (ByteSpan request)
{
    return SysExCodec::isRead (request) || hasFunction (request, SysExFunction::firmwareVersion)
           || hasFunction (request, SysExFunction::deviceStatus);
}

/** Whether the message repeats the answer, be it with a damaged checksum. */
static bool repeatsAnswer (ByteSpan message, ByteSpan answer)
{
    const auto checksumAt = answer.size() - 2;

    return message.size() == answer.size() && answer.size() >= SysExFrame::minimumSize
           && std::ranges::equal (message.first (checksumAt), answer.first (checksumAt))
           && message.back() == answer.back();
}

/** Far more frames than the unit can send in the time a repeat may lag. */
static constexpr size_t maxFramesTakenInAWindow = 512;

AnswerMatcher::AnswerMatcher (const Clock& clockToUse, const Clock& lineClockToUse, const Clock& realClockToUse,
                              AskAgain askAgainToUse, Ending endingToUse)
    : clock (clockToUse), lineClock (lineClockToUse), realClock (realClockToUse), askAgain (std::move (askAgainToUse)),
      ending (std::move (endingToUse))
{
}

//==============================================================================
void AnswerMatcher::begin (SysExTransaction::Ptr record)
{
    inFlight = std::move (record);
    inFlightTookOwedAnswer = askedAgainOverHeld = inFlightLetByOwnLookalike = false;
    inFlightSentAt = lineClock.preciseNowMs();
    inFlightAnswered = false;
    answerPace = {};
    lastActivity = clock.nowMs();
    const auto& request = inFlight->getRequest();
    const auto oneAnswer = inFlight->getExpectedReplyCount() == 1;
    const auto asksOnly = oneAnswer && (isRead (request) || inFlight->mayBeAskedAgain);
    asking = { .firstSentAt = clock.preciseNowMs(),
               .lastSentAt = clock.preciseNowMs(),
               .isRead = asksOnly,
               .mayAskAgain = asksOnly || (oneAnswer && SysExCodec::isValueWrite (request)) };

    // The probe only asks too, and its answer shows the unit's pace to the version query after it; but it is sent to
    // find out what a port leads to, as often as its sender means to, and is asked again on the hub's account only
    // when its sender says it may be.
    asking.setsPace = asking.mayAskAgain || hasFunction (request, SysExFunction::probe);

    makesWayAt.reset();
    const auto knowsPace = readAnswerMs.size() >= answersBeforeEarlyAsking;
    const auto slowest = knowsPace ? std::optional (std::ranges::max (readAnswerMs)) : slowestBeforeSilenceMs;

    if (! asking.mayAskAgain || ! slowest)
        return;

    const auto intervalMs = std::max (earlyAskFloorMs, earlyAskMultiple * *slowest);

    if (asking.isRead)
        makesWayAt = asking.firstSentAt + intervalMs;

    // Since the last silence the unit has answered nothing, so its pace tells nothing of when the line comes back: a
    // read is asked again at even intervals over its time-out, no closer than that pace, so that a line that is clean
    // again is not left waiting for the rest of it. Each asking that goes unanswered is owed an answer, which the next
    // asking of the same read takes as its own; the next edit of a knob, whose answer only looks alike, would let it
    // go by as the one owed, so an edit waits for the unit to answer again before it is asked twice.
    if (! knowsPace && ! asking.isRead)
        return;

    asking.spreadOut = ! knowsPace;
    asking.intervalMs = knowsPace ? intervalMs
                                  : std::max (intervalMs, (double) inFlight->getTimeoutMs() / maxAskings);

    if (asking.intervalMs < (double) inFlight->getTimeoutMs())
        asking.againAt = asking.firstSentAt + asking.intervalMs;
}

bool AnswerMatcher::goesBefore (const SysExTransaction& waiting, const SysExTransaction& other)
{
    const auto rank = waiting.rank.load(), otherRank = other.rank.load();
    return rank < otherRank || (rank == otherRank && ! isRead (waiting.getRequest()) && isRead (other.getRequest()));
}

bool AnswerMatcher::shouldMakeWayFor (const SysExTransaction& waiting) const
{
    // Once anything of the answer has come, or a frame is held back that may be it, the unit has answered.
    return isOutrankedBy (waiting) && makesWayAt && clock.preciseNowMs() >= *makesWayAt
           && inFlight->getNumReplies() == 0 && ! inFlight->hadDamagedReply() && ! heldFramesDue
           && clock.nowMs() - lastActivity <= (int64_t) inFlight->getTimeoutMs();
}

SysExTransaction::Ptr AnswerMatcher::makeWay()
{
    auto record = std::exchange (inFlight, nullptr);

    if (record == nullptr)
        return nullptr;

    // The unit answers in order: should its answers to this come late, they come before those to what goes next.
    oweUnanswered (*record);

    const auto now = lineClock.preciseNowMs();
    lastEnded = Ended { now, now - inFlightSentAt, false };
    makesWayAt.reset();
    return record;
}

void AnswerMatcher::finish (Status status) { finishInFlight (status); }

AnswerMatcher::Taken AnswerMatcher::take (ByteSpan message)
{
    const auto now = lineClock.preciseNowMs();

    // The rest of a dump that a frame held back opens has come, and the line repeats no more than a frame.
    if (continuesADump (message))
        if (const auto header =
                std::ranges::find_if (heldFrames, [] (const HeldFrame& held)
                                      { return isDumpFrame (held.frame) && ! continuesADump (held.frame); });
            header != heldFrames.end())
            takeHeldFrame ((size_t) (header - heldFrames.begin()));

    if (holdsBackAsRepeat (message, now))
        return Taken::held;

    // A copy of a frame held back: one of them is the answer, and it came when the first did.
    const auto held = std::ranges::find_if (heldFrames, [&] (const HeldFrame& candidate)
                                            { return std::ranges::equal (candidate.frame, message); });
    return takeFrame (message, now, held != heldFrames.end() ? std::optional (held->arrivedAt) : std::nullopt)
               ? Taken::ended
               : Taken::passed;
}

AnswerMatcher::Served AnswerMatcher::serve()
{
    const auto now = clock.nowMs();
    const auto preciseNow = clock.preciseNowMs();
    const auto quietAnswerEnd = getQuietAnswerEnd();

    // The unit has answered a request with a frame held back for it, though which frame is its answer is not told
    // yet: it is neither timed out nor asked again meanwhile.
    const auto isAnswerHeld = heldFramesDue.has_value();

    if (isAnswerHeld && *heldFramesDue - lineClock.preciseNowMs() <= 0)
    {
        takeHeldFrames();
        return Served::tookHeld;
    }

    if (! isAnswerHeld && inFlight != nullptr && now - lastActivity > (int64_t) inFlight->getTimeoutMs())
    {
        timeOutInFlight();
        return Served::timedOut;
    }

    if (quietAnswerEnd && now > *quietAnswerEnd)
    {
        cutShortInFlight();
        return Served::cutShort;
    }

    if (! isAnswerHeld && inFlight != nullptr && asking.againAt && preciseNow >= *asking.againAt)
    {
        askInFlightAgain();
        return Served::askedAgain;
    }

    return Served::nothing;
}

AnswerMatcher::FineMs AnswerMatcher::getWait (int64_t idleWaitMs, const SysExTransaction* waiting) const
{
    const auto now = clock.nowMs();
    const auto quietAnswerEnd = getQuietAnswerEnd();

    // An answer that has gone quiet is asked again the moment it counts as cut short.
    auto waitMs = inFlight != nullptr ? timeoutCheckMs : idleWaitMs;

    if (quietAnswerEnd)
        waitMs = std::clamp (*quietAnswerEnd + 1 - now, int64_t (1), waitMs);

    auto wait = FineMs (waitMs);

    // Within a millisecond, if the unit answers that fast.
    if (inFlight != nullptr && asking.againAt)
        wait = std::clamp (FineMs (*asking.againAt - clock.preciseNowMs()), FineMs (0.05), wait);

    if (waiting != nullptr && isOutrankedBy (*waiting) && makesWayAt)
        wait = std::clamp (FineMs (*makesWayAt - clock.preciseNowMs()), FineMs (0.05), wait);

    // A frame held back is due within the millisecond, often.
    if (heldFramesDue)
        wait = std::min (wait, FineMs (*heldFramesDue - lineClock.preciseNowMs()));

    return wait;
}

std::optional<double> AnswerMatcher::getSlowestAnswerMs() const
{
    return readAnswerMs.empty() ? slowestBeforeSilenceMs : std::optional (std::ranges::max (readAnswerMs));
}

void AnswerMatcher::forgetLine()
{
    owedAnswers.clear();
    maybeSpares.clear();
    recentlyTaken.clear();
    lastAnsweredRequest.reset();
}

void AnswerMatcher::stop()
{
    forgetLine();
    readAnswerMs.clear();
    slowestBeforeSilenceMs.reset();
    finishInFlight (Status::timedOut);
    lineRepeats = false;
}

//==============================================================================

bool AnswerMatcher::takeFrame (ByteSpan message, double arrivedAt, std::optional<double> firstCopyAt)
{
    const auto answeredAt = firstCopyAt.value_or (arrivedAt);

    // A header opens a dump that is nobody's until the request in flight takes it, and a closing frame ends it.
    const auto isHeader = isDumpFrame (message) && ! continuesADump (message);

    // The rest of a late answer to the very request in flight, asked again, is the same dump as its own answer.
    const auto isLateToAnother =
        lateDumpArriving && ! (inFlight != nullptr && lateDumpOf && *lateDumpOf == inFlight->getRequest());
    const auto closesLateAnswer =
        closesADump (message) && isLateToAnother && ! (cutAnswer && cutAnswer->framesOwed == 0);

    if (isHeader || closesADump (message))
        endLateDump (isHeader);

    if (isHeader)
        cutAnswer.reset();
    else if (cutAnswer && continuesADump (message))
        followCutAnswer (message);

    if (isOwedToAnother (message, arrivedAt))
        return false;

    if (inFlight == nullptr || inFlight->hasAllReplies())
    {
        noteIfStray (message);
        return false;
    }

    auto match = matchReply (inFlight->getRequest(), message);

    // The rest of a late answer is not the start of another. Without a late answer under way, though, data frames
    // that pair with the request are its own answer, whose header was lost on the way: the unit has answered, nothing
    // of it is owed, and the request ends at the closing frame as one damaged would, be it the first frame that came.
    if (match && inFlight->getNumReplies() == 0 && ! inFlight->hadDamagedReply() && continuesADump (message))
    {
        if (closesADump (message) ? closesLateAnswer : lateDumpArriving && isLateToAnother)
            return false;

        inFlight->addDamagedReply();
        noteHeldAnswerFrames (arrivedAt);
        noteTakenFrame (message, arrivedAt, answeredAt);
        noteAnswerFrame();

        if (! closesADump (message))
            return false;

        finishInFlight (Status::timedOut);
        return true;
    }

    if (match ? ! inFlight->addReply (message) : ! isDamagedReply (inFlight->getRequest(), message))
    {
        if (! match)
            noteIfStray (message);

        return false;
    }

    endLateDump (false);
    noteTakenFrame (message, arrivedAt, answeredAt);
    asking.againAt.reset();

    // How long the unit took, not how long the frame was held back as a possible repeat; to a read asked more than
    // once, at least.
    if (match && asking.setsPace && inFlight->getNumReplies() == 1)
        noteReadAnswer (clock.preciseNowMs() - asking.lastSentAt - (lineClock.preciseNowMs() - answeredAt));

    if (! match)
        inFlight->addDamagedReply();
    else if (match->expectedReplies)
        inFlight->setExpectedReplyCount (*match->expectedReplies);

    // Damaged or not, nothing more of the dump is coming.
    if (closesADump (message) && (inFlight->getNumReplies() > 0 || inFlight->hadDamagedReply()))
        inFlight->closeDump();

    // The unit answers in order, so whatever it still owed before this answer is not coming.
    if (match && ! inFlightTookOwedAnswer)
    {
        owedAnswers.clear();
        maybeSpares.clear();
    }

    lastActivity = clock.nowMs();
    noteAnswerFrame();

    if (! inFlight->hasHeardAllReplies())
        return false;

    if (inFlightTookOwedAnswer && inFlight->hasAllReplies())
        owe (*inFlight, realClock.preciseNowMs() + followingAnswerMs);

    if (inFlight->hasAllReplies())
        lastAnsweredRequest = inFlight->getRequest();

    if (asking.times > 1)
        oweSpareAnswers();

    // With part of it damaged, the whole answer is in all the same: nothing more is coming, so the request ends now
    // rather than waiting out its time, and whoever sent it can try again at once.
    finishInFlight (inFlight->hasAllReplies() ? Status::complete : Status::timedOut);
    return true;
}

bool AnswerMatcher::holdsBackAsRepeat (ByteSpan message, double arrivedAt)
{
    std::erase_if (recentlyTaken, [&] (const TakenFrame& taken) { return arrivedAt - taken.at > lateRepeatWindowMs; });

    if (inFlight == nullptr || inFlight->hasAllReplies() || inFlight->getNumReplies() > 0
        || inFlight->hadDamagedReply())
        return false;

    // The spare answers of a read asked more than once are told by the unit's order, as those of a request that
    // timed out are.
    if (! continuesADump (message) && findOwedAnswer (message) != owedAnswers.end())
        return false;

    // The line repeats a frame once, so there are no more repeats of it to come than it was taken.
    const auto taken =
        std::ranges::find_if (recentlyTaken, [&] (const TakenFrame& candidate)
                              { return ! candidate.repeated && std::ranges::equal (candidate.frame, message); });

    if (taken == recentlyTaken.end())
        return false;

    // Once the read has been asked again over a frame held, a copy of it that can't be the repeat of a frame taken
    // within the window is the answer to one of its askings. That the line has repeated promptly so far says nothing
    // of the next repeat: a busy computer now and then delivers one far later.
    if (const auto held = std::ranges::find_if (heldFrames, [&] (const HeldFrame& candidate)
                                                { return candidate.askedAgainOver
                                                         && std::ranges::equal (candidate.frame, message); });
        held != heldFrames.end() && ! matchCopiesToFramesTaken (*held, arrivedAt).allMatched)
        return false;

    const auto& request = inFlight->getRequest();

    if (! matchReply (request, message) && ! isDamagedReply (request, message))
        return false;

    taken->repeated = true;

    if (const auto held = std::ranges::find_if (heldFrames, [&] (const HeldFrame& candidate)
                                                { return std::ranges::equal (candidate.frame, message); });
        held != heldFrames.end())
    {
        held->repeatOf.push_back (taken->number);
        held->lastCopyAt = arrivedAt;
        held->copiesAt.push_back (arrivedAt);

        // An answer unlike it comes, if it comes, within the unit's time to answer the read asked again.
        if (held->askedAgainOver && ! std::exchange (held->sinceAskedAgain, true))
            heldFramesDue = std::min (heldFramesDue.value_or (askedAgainOverHeldAt + getRepeatWait()),
                                      askedAgainOverHeldAt + getRepeatWait());
    }
    else
        heldFrames.push_back ({ .frame = Bytes (message.begin(), message.end()),
                                .arrivedAt = arrivedAt,
                                .repeatOf = { taken->number },
                                .copiesAt = { arrivedAt } });

    if (! heldFramesDue)
        heldFramesDue = inFlightSentAt + getRepeatWait();

    return true;
}

void AnswerMatcher::dropHeldFrames()
{
    excuseMaybeSpares();

    // A frame held back and never taken was the line's repeat, or else the unit's own answer to a request that took
    // something else: the same doubt as a stray answer.
    strayAnswers += (int) heldFrames.size();
    lineRepeats = lineRepeats || ! heldFrames.empty();
    heldFrames.clear();
    heldFramesDue.reset();
}

void AnswerMatcher::noteIfStray (ByteSpan message)
{
    // Dumps name what they hold, and the rest of a late one is followed as such.
    if (isDumpFrame (message))
        return;

    // A spare answer that a read asked more than once may still have owed is just like the answer it took.
    if (takeMaybeSpare (message))
        return;

    // A unit that is not asked again answers once, so a copy of a frame taken lately that nothing takes shows a line
    // that repeats frames, as a frame held back that turns out not to be the answer does.
    if (std::ranges::any_of (recentlyTaken, [&] (const TakenFrame& taken)
                             { return std::ranges::equal (taken.frame, message); }))
        lineRepeats = true;

    if (! lastAnsweredRequest || ! matchReply (*lastAnsweredRequest, message))
        return;

    // A copy of a frame just taken counts too: it may be the line's repeat, but it may as well be the unit's own
    // answer, late behind a repeat taken in its place, when the two answers are alike (runs of empty names).
    ++strayAnswers;
}

AnswerMatcher::RepeatMatch AnswerMatcher::matchCopiesToFramesTaken (const HeldFrame& held,
                                                                    std::optional<double> oneMoreAt) const
{
    // The frames like it taken that the line may still repeat, those counted for its copies included.
    std::vector<double> takenAt;

    for (const auto& taken : recentlyTaken)
        if (std::ranges::equal (taken.frame, held.frame)
            && (! taken.repeated || std::ranges::find (held.repeatOf, taken.number) != held.repeatOf.end()))
            takenAt.push_back (taken.at);

    auto copiesAt = held.copiesAt;

    if (oneMoreAt)
        copiesAt.push_back (*oneMoreAt);

    std::ranges::sort (takenAt);
    std::ranges::sort (copiesAt);

    // Each copy, in the order they came, counts as the repeat of the oldest frame it may repeat: the line repeats a
    // frame once, and those older are the first to be too long ago for the copies still to come.
    const auto reach = lateRepeatWindowMs;
    std::vector<bool> counted (takenAt.size());
    RepeatMatch match;

    for (const auto copyAt : copiesAt)
    {
        size_t i = 0;

        while (i < takenAt.size() && (counted[i] || takenAt[i] > copyAt || copyAt - takenAt[i] > reach))
            ++i;

        if (i < takenAt.size())
            counted[i] = true;
        else
            match.allMatched = false;
    }

    for (size_t i = 0; i < takenAt.size(); ++i)
        if (! counted[i])
            match.leftAt.push_back (takenAt[i]);

    return match;
}

double AnswerMatcher::getRepeatWait() const
{
    const auto slowest = std::ranges::max (answerTimes);
    return std::clamp (repeatWaitAnswers * slowest, minRepeatWaitMs, lateRepeatWindowMs);
}

void AnswerMatcher::noteTakenFrame (ByteSpan message, double arrivedAt, double firstCopyAt)
{
    // A read asked again over a frame held back may have had the unit send both that frame and the copy taken now, and
    // not the frame the held one was counted as a repeat of: the line may repeat any of them.
    if (askedAgainOverHeld)
        for (const auto& held : heldFrames)
            if (std::ranges::equal (held.frame, message))
                rememberCopies (held);

    // Otherwise copies of it may have been the unit's answers to the askings the hub made itself.
    if (! askedAgainOverHeld)
        takeSpareAnswersHeld (message);

    dropHeldFrames();

    // An answer to a request asked more than once may be to any of the askings, and tells nothing of the pace.
    if (! std::exchange (inFlightAnswered, true) && asking.times == 1)
    {
        answerTimes[nextAnswerTime] = std::max (0.0, firstCopyAt - inFlightSentAt);
        nextAnswerTime = (nextAnswerTime + 1) % answerTimes.size();
    }

    rememberFrame (message, arrivedAt);
}

void AnswerMatcher::takeSpareAnswersHeld (ByteSpan answer)
{
    // The unit answers every asking it hears, so of the copies held of the answer taken, as many as the read was asked
    // more than once are the answers the hub itself brought about: no repeats, and owed no longer. Nothing is asked
    // while a frame is held, so every copy came after the last asking.
    const auto held = std::ranges::find_if (heldFrames, [&] (const HeldFrame& candidate)
                                            { return std::ranges::equal (candidate.frame, answer); });

    if (held == heldFrames.end())
        return;

    for (; asking.sparesCome < asking.times - 1 && ! held->repeatOf.empty(); ++asking.sparesCome)
        countCopyAsSent (*held);

    if (held->repeatOf.empty())
        heldFrames.erase (held);
}

void AnswerMatcher::countCopyAsSent (HeldFrame& held)
{
    if (const auto counted = std::ranges::find (recentlyTaken, held.repeatOf.back(), &TakenFrame::number);
        counted != recentlyTaken.end())
        counted->repeated = false;

    held.repeatOf.pop_back();

    // The unit did send it, so the line may repeat it as it does the answers taken.
    rememberFrame (held.frame, held.copiesAt[std::min (held.repeatOf.size(), held.copiesAt.size() - 1)]);
}

void AnswerMatcher::rememberCopies (const HeldFrame& held)
{
    for (const auto number : held.repeatOf)
    {
        if (const auto counted = std::ranges::find (recentlyTaken, number, &TakenFrame::number);
            counted != recentlyTaken.end())
            counted->repeated = false;

        rememberFrame (held.frame, held.lastCopyAt);
    }
}

void AnswerMatcher::rememberFrame (ByteSpan message, double arrivedAt)
{
    if (recentlyTaken.size() >= maxFramesTakenInAWindow)
        recentlyTaken.pop_front();

    recentlyTaken.push_back ({ Bytes (message.begin(), message.end()), arrivedAt, nextTakenNumber++ });
}

void AnswerMatcher::takeHeldFrames()
{
    // Frames from within a dump, alike to the last dump's (empty cabinets in a row): the line's repeats of those, or
    // this answer, whose header was lost. Either way no whole answer is here: the request ends as damaged, to be asked
    // again at once, rather than waiting out its time for a rest that has come, and the rest of it belongs to none,
    // unless its closing frame is among them: then the frames of the answer asked again are that answer's own.
    if (std::ranges::all_of (heldFrames, [] (const HeldFrame& held) { return continuesADump (held.frame); }))
    {
        if (std::ranges::none_of (heldFrames, [] (const HeldFrame& held) { return closesADump (held.frame); }))
            lateDumpOfInFlight();
        else
            endLateDump (false);

        dropHeldFrames();
        inFlight->addDamagedReply();
        return finishInFlight (Status::timedOut);
    }

    // On a line that repeats frames, what is held may be a repeat that came in place of an answer the line lost. A read
    // is asked again rather than take it: an answer unlike it shows it for a repeat, and is taken when it comes. A copy
    // just like it is held in turn, as it may be the line's late repeat of another frame taken lately, which may come
    // ahead of the unit's answer, or in place of it when that is lost too, however promptly the line has repeated so
    // far. Once a copy has come since the read was asked again, a frame held with more copies than frames like it were
    // taken within the window is an answer; until then, the read is asked again at once while the askings it has left
    // can outnumber the frames like those held that are left over, each copy counted as the repeat of one, and
    // otherwise once enough of those are longer ago than the window. A copy that answers it and can't be a repeat is
    // taken. A read that may be asked no more takes none of them: it ends as damaged, to be asked again by whoever
    // sent it. In a run of like answers, a few reads go by in the window.
    const auto cameSinceAskedAgain = askedAgainOverHeld && std::ranges::any_of (heldFrames, &HeldFrame::sinceAskedAgain);
    const auto answered = cameSinceAskedAgain
                              ? std::ranges::find_if (heldFrames, [&] (const HeldFrame& held)
                                                      { return ! matchCopiesToFramesTaken (held).allMatched; })
                              : heldFrames.end();

    // A read that has no pace to go by, as the last one went unanswered, or that has used its askings on answers that
    // were lost, is no surer of what is held: it is asked again all the same, from the floor, while it may be.
    if (lineRepeats && asking.isRead && ! asking.againAt && answered == heldFrames.end() && asking.times < maxAskings
        && clock.preciseNowMs() + earlyAskFloorMs - asking.firstSentAt < (double) inFlight->getTimeoutMs())
    {
        asking.intervalMs = std::max (asking.intervalMs, earlyAskFloorMs);
        asking.againAt = clock.preciseNowMs();
    }

    if (lineRepeats && asking.againAt && answered == heldFrames.end())
    {
        // A copy more than the frames like it that are left within the window is an answer. The askings left bring
        // one copy each, so the read is asked again at once while they can outnumber those frames, and otherwise
        // once enough of them are longer ago than the window.
        const auto askingsLeft = (size_t) std::max (1, maxAskings - asking.times);
        std::optional<double> outnumberedAt;

        for (const auto& held : heldFrames)
            if (const auto leftAt = matchCopiesToFramesTaken (held).leftAt; leftAt.size() >= askingsLeft)
            {
                const auto at = leftAt[leftAt.size() - askingsLeft] + lateRepeatWindowMs;
                outnumberedAt = std::max (outnumberedAt.value_or (at), at);
            }

        if (cameSinceAskedAgain && outnumberedAt && *outnumberedAt > lineClock.preciseNowMs())
        {
            heldFramesDue = *outnumberedAt;
            return;
        }

        // Each frame held may be the first asking's answer, and then no other is owed when one like it completes the
        // read.
        for (auto& held : heldFrames)
        {
            asking.letBy.push_back (held.frame);
            held.askedAgainOver = true;
            held.sinceAskedAgain = false;
        }

        // A copy that answers the asking may come while it is being sent, and is then due before the next asking.
        const auto record = inFlight;
        askedAgainOverHeld = true;
        askedAgainOverHeldAt = lineClock.preciseNowMs();
        heldFramesDue.reset();
        askInFlightAgain();

        if (inFlight == record && ! heldFrames.empty())
            heldFramesDue = std::min (heldFramesDue.value_or (lineClock.preciseNowMs() + asking.intervalMs),
                                      lineClock.preciseNowMs() + asking.intervalMs);

        return;
    }

    // Each of them may be a repeat of an answer to another request, and one of them the unit's answer to this one,
    // which the line may repeat in turn: the next read of a run of like things counts them all.
    if (lineRepeats && asking.isRead && answered == heldFrames.end())
    {
        for (const auto& held : heldFrames)
            rememberCopies (held);

        dropHeldFrames();
        inFlight->addDamagedReply();
        return finishInFlight (Status::timedOut);
    }

    // The frames held back are like frames taken lately, and the answer is one of them: the one that came when an
    // answer would, as repeats come whenever they come. Where that does not tell them apart, as when the unit answers
    // faster than the line repeats, the one like the latest frame taken, as like answers come in runs. Once the read
    // has been asked again, the answer is among the copies that came since, timed from that asking.
    auto typical = answerTimes;
    std::ranges::nth_element (typical, typical.begin() + typical.size() / 2);
    const auto answerTime = typical[typical.size() / 2];
    const auto answerExpectedAt = (cameSinceAskedAgain ? askedAgainOverHeldAt : inFlightSentAt) + answerTime;
    const auto resolution = std::max (answerTime / 2, minRepeatWaitMs / 2);

    const auto timely =
        std::ranges::min_element (heldFrames, {},
                                  [&] (const HeldFrame& held)
                                  {
                                      const auto cameAt = cameSinceAskedAgain ? held.lastCopyAt : held.arrivedAt;
                                      const auto distance =
                                          std::floor (std::abs (cameAt - answerExpectedAt) / resolution);
                                      return std::tuple (cameSinceAskedAgain && ! held.sinceAskedAgain, distance,
                                                         -(double) std::ranges::max (held.repeatOf));
                                  });
    const auto chosen = answered != heldFrames.end() ? answered : timely;

    // On a line that repeats frames, the one taken may be a repeat that came in place of an answer the line lost; and
    // on any line, when no more copies came than a read before may still have owed, the late spare answer of that one.
    const auto mayBeSpare = std::ranges::count_if (maybeSpares, [&] (const OwedAnswer& spare)
                                                   { return repeatsAnswer (chosen->frame, *spare.spareOf); })
                            >= (std::ptrdiff_t) chosen->repeatOf.size();

    if (lineRepeats || mayBeSpare)
    {
        ++strayAnswers;

        if (answered == heldFrames.end())
            inFlight->answerInDoubt = true;
    }

    takeHeldFrame ((size_t) (chosen - heldFrames.begin()));
}

void AnswerMatcher::takeHeldFrame (size_t index)
{
    auto& chosen = heldFrames[index];
    const auto frame = chosen.frame;
    const auto cameAt = chosen.lastCopyAt;

    // It came when its first copy did, or, when taken as the answer to the read asked again, when its last did.
    const auto firstCopyAt = chosen.sinceAskedAgain ? std::nullopt : std::optional (chosen.arrivedAt);

    // Taken as the answer after all, it was not the repeat of one of the frames it was like.
    if (const auto counted = std::ranges::find (recentlyTaken, chosen.repeatOf.back(), &TakenFrame::number);
        counted != recentlyTaken.end())
        counted->repeated = false;

    chosen.repeatOf.pop_back();

    if (chosen.repeatOf.empty())
        heldFrames.erase (heldFrames.begin() + (std::ptrdiff_t) index);

    // With the read asked again, the others held may have been the unit's answers to its other askings, which the line
    // may repeat in turn: taking the frame remembers them as such. Otherwise they were repeats, but for the answers to
    // the askings the hub made itself.
    if (! askedAgainOverHeld)
    {
        takeSpareAnswersHeld (frame);
        dropHeldFrames();
    }

    std::ignore = takeFrame (frame, cameAt, firstCopyAt);
    dropHeldFrames();
}

std::deque<AnswerMatcher::OwedAnswer>::iterator AnswerMatcher::findOwedAnswer (ByteSpan message)
{
    return std::ranges::find_if (owedAnswers, [&] (const OwedAnswer& candidate)
    {
        if (candidate.spareOf)
            return repeatsAnswer (message, *candidate.spareOf);

        return matchReply (candidate.request, message).has_value() || isDamagedReply (candidate.request, message);
    });
}

bool AnswerMatcher::takeMaybeSpare (ByteSpan message)
{
    // Once the line has shown that it repeats frames, a copy may as well be that.
    if (lineRepeats)
        return false;

    const auto now = realClock.preciseNowMs();
    std::erase_if (maybeSpares, [now] (const OwedAnswer& spare) { return now >= *spare.passesAt; });

    const auto spare = std::ranges::find_if (maybeSpares, [&] (const OwedAnswer& candidate)
                                             { return repeatsAnswer (message, *candidate.spareOf); });

    if (spare == maybeSpares.end())
        return false;

    maybeSpares.erase (spare);
    return true;
}

void AnswerMatcher::excuseMaybeSpares()
{
    // Copies held that the unit may still have owed as spare answers were no repeats of the frames they were like.
    for (auto& held : heldFrames)
        while (! held.repeatOf.empty() && takeMaybeSpare (held.frame))
            countCopyAsSent (held);

    std::erase_if (heldFrames, [] (const HeldFrame& held) { return held.repeatOf.empty(); });
}

bool AnswerMatcher::isOwedToAnother (ByteSpan message, double arrivedAt)
{
    const auto now = realClock.preciseNowMs();
    std::erase_if (owedAnswers, [now] (const OwedAnswer& owed) { return owed.passesAt && now >= *owed.passesAt; });

    if (continuesADump (message))
        return false;

    const auto owed = findOwedAnswer (message);

    if (owed == owedAnswers.end())
        return false;

    // The same request, sent again, takes the first asking's answer, which is as good as its own.
    const auto askedAgain = inFlight != nullptr && inFlight->getNumReplies() == 0 && ! inFlight->hadDamagedReply()
                            && owed->request == inFlight->getRequest();

    // Reads of a run of like things (names of empty slots) have answers alike, so what went by may have been the
    // answer to the read in flight, should its own be just like it.
    if (owed->spareOf && ! askedAgain && inFlight != nullptr)
        asking.letBy.emplace_back (message.begin(), message.end());

    // The unit answers again, and this may have been the answer to the request in flight.
    if (! askedAgain && inFlight != nullptr && ! owed->spareOf && matchReply (inFlight->getRequest(), message))
        inFlightLetByOwnLookalike = true;

    // Those owed before it are lost.
    owedAnswers.erase (owedAnswers.begin(), std::next (owed));
    inFlightTookOwedAnswer = inFlightTookOwedAnswer || askedAgain;

    // The unit did send it, so the line may repeat it as it does the answers taken.
    if (! askedAgain)
        rememberFrame (message, arrivedAt);

    return ! askedAgain;
}

void AnswerMatcher::owe (const SysExTransaction& record, std::optional<double> passesAt)
{
    if (owedAnswers.size() >= maxOwedAnswers)
        owedAnswers.pop_front();

    owedAnswers.push_back ({ record.getRequest(), passesAt });
}

void AnswerMatcher::oweUnanswered (const SysExTransaction& record)
{
    if (inFlightLetByOwnLookalike)
    {
        owedAnswers.clear();
        maybeSpares.clear();
        return;
    }

    // A unit that heard nothing of it owes nothing; one that was only slow answers it yet, once for each asking.
    if (record.getNumReplies() == 0 && ! record.hadDamagedReply())
        for (int i = 0; i < asking.times; ++i)
            owe (record, std::nullopt);
}

void AnswerMatcher::oweSpareAnswers()
{
    const auto answer = inFlight->hasAllReplies() ? std::optional (inFlight->getReply (0)) : std::nullopt;

    // An earlier read's spare answer that went by while this one was in flight was not this one's unless this one's
    // is just like it: then whether this one still owes its own is left open, or every read of a run of like things
    // would be asked twice; should they come, they only show no repeats. Otherwise its own spare answers would answer
    // the next read.
    const auto mayHaveBeenOwn = [&] (const Bytes& spare) { return ! answer || repeatsAnswer (*answer, spare); };
    const auto mayNotCome = std::ranges::any_of (asking.letBy, mayHaveBeenOwn);

    if (mayNotCome && ! answer)
        return;

    // The answer that came may be to any of the askings, so what the unit sends next may be the others', but for those
    // that came while it was in flight. Those of an answer that came whole repeat it; those of a damaged one are what
    // the request, asked again, may take.
    const auto passesAt = realClock.preciseNowMs() + followingAnswerMs;
    const OwedAnswer spare { inFlight->getRequest(), passesAt, answer };
    auto& spares = mayNotCome ? maybeSpares : owedAnswers;

    for (int i = 1 + asking.sparesCome; i < asking.times; ++i)
    {
        if (spares.size() >= maxOwedAnswers)
            spares.pop_front();

        spares.push_back (spare);
    }
}

void AnswerMatcher::noteReadAnswer (double answerMs)
{
    if (readAnswerMs.size() >= readAnswersKept)
        readAnswerMs.pop_front();

    readAnswerMs.push_back (std::max (0.0, answerMs));
}

void AnswerMatcher::askInFlightAgain()
{
    const auto record = inFlight;
    ++asking.times;

    if (! asking.spreadOut)
        asking.intervalMs *= 2;

    asking.lastSentAt = clock.preciseNowMs();
    asking.againAt = asking.lastSentAt + asking.intervalMs;

    // One that would come after its time-out is not asked, and a unit that has let so many go unanswered is busy
    // rather than losing frames: it is not asked more.
    if (*asking.againAt - asking.firstSentAt >= (double) record->getTimeoutMs() || asking.times >= maxAskings)
        asking.againAt.reset();

    askAgain (record->getRequest());
}

void AnswerMatcher::finishInFlight (Status status)
{
    dropHeldFrames();

    if (const auto record = std::exchange (inFlight, nullptr))
    {
        const auto now = lineClock.preciseNowMs();
        lastEnded = Ended { now, now - inFlightSentAt, record->getNumReplies() > 0 || record->hadDamagedReply() };
        if (ending)
            ending (*record, status);

        record->finish (status);
    }
}

void AnswerMatcher::timeOutInFlight()
{
    // The unit answers in order: a late answer owed from before would have come while this one waited its whole time
    // with nothing heard. Still owed, it would pass the answer to the next request that asks the same for its own,
    // which would then wait out a time-out on a line that has come back. Those that ask what this one asks are kept:
    // which of a run of them the unit answers late is for the run's own rule to tell.
    if (inFlight->getNumReplies() == 0 && ! inFlight->hadDamagedReply())
    {
        const auto address = SysExCodec::parseParamAddress (inFlight->getRequest());
        const auto asksTheSame = [&address] (const OwedAnswer& owed)
        {
            const auto other = SysExCodec::parseParamAddress (owed.request);
            return address && other && other->effectId == address->effectId && other->paramId == address->paramId
                   && other->action == address->action;
        };

        std::erase_if (owedAnswers, std::not_fn (asksTheSame));
        std::erase_if (maybeSpares, std::not_fn (asksTheSame));
    }

    oweUnanswered (*inFlight);

    // It has not been answering fast: reads are asked once until it has answered a few again.
    if (asking.times > 1 && ! readAnswerMs.empty())
    {
        slowestBeforeSilenceMs = std::ranges::max (readAnswerMs);
        readAnswerMs.clear();
    }

    finishInFlight (Status::timedOut);
}

void AnswerMatcher::noteAnswerFrame()
{
    const auto now = clock.nowMs();

    if (answerPace.frames++ > 0)
        answerPace.longestGap = std::max (answerPace.longestGap, now - answerPace.lastFrameAt);

    answerPace.lastFrameAt = now;
}

void AnswerMatcher::noteHeldAnswerFrames (double answerFrameAt)
{
    // Frames of the dump held back as like the last dump's came before this one of the same answer, or were the
    // line's repeats that came among its frames: either way they show how fast the unit sends the answer, which
    // matters most when no more of it comes.
    std::vector<double> cameAt;

    for (const auto& held : heldFrames)
        if (continuesADump (held.frame))
        {
            answerPace.frames += (int) held.repeatOf.size();
            cameAt.insert (cameAt.end(), { held.arrivedAt, held.lastCopyAt });
        }

    if (cameAt.empty())
        return;

    cameAt.push_back (answerFrameAt);
    std::ranges::sort (cameAt);

    for (size_t i = 1; i < cameAt.size(); ++i)
        answerPace.longestGap = std::max (answerPace.longestGap, (int64_t) std::ceil (cameAt[i] - cameAt[i - 1]));

    // This frame is counted next, as the one after them.
    answerPace.lastFrameAt = clock.nowMs();
}

std::optional<int64_t> AnswerMatcher::getQuietAnswerEnd() const
{
    // An answer already damaged loses nothing by being asked again, so one frame of it is enough.
    if (inFlight == nullptr || answerPace.frames < (inFlight->hadDamagedReply() ? 1 : 2))
        return {};

    const auto quietMs =
        std::min ((int64_t) inFlight->getTimeoutMs(), std::max (quietFloorMs, quietAnswerGaps * answerPace.longestGap));
    return answerPace.lastFrameAt + quietMs;
}

void AnswerMatcher::cutShortInFlight()
{
    // What is missing is the rest of an answer that did come: a damaged one, not a silence.
    inFlight->addDamagedReply();

    // Only a header tells how long the answer is; without it, the request's guess may be far too long, and all that
    // is sure to be missing is the closing frame.
    const auto first = inFlight->getReply (0);
    const auto framesOwed = isDumpFrame (first) && ! continuesADump (first)
                                ? std::max (0, inFlight->getExpectedReplyCount() - answerPace.frames)
                                : 1;
    cutAnswer = CutAnswer { answerPace.lastFrameAt, framesOwed };

    // Should the rest come after all, it belongs to no later request.
    lateDumpOfInFlight();
    finishInFlight (Status::timedOut);
}

void AnswerMatcher::followCutAnswer (ByteSpan message)
{
    // More frames than the answer lacked are another answer, whose header was lost: the request in flight takes them
    // as that.
    if (cutAnswer->framesOwed-- == 0)
    {
        cutAnswer.reset();
        endLateDump (false);
        return;
    }

    if (! cutAnswer->pause)
        cutAnswer->pause = clock.nowMs() - cutAnswer->lastFrameAt;

    if (! closesADump (message))
        return;

    // The rest came after all, so the unit was only slow: from now on it may pause at least twice as long, and twice
    // as long as it did, before an answer of its counts as cut short, and is not cut the same way twice.
    quietFloorMs =
        std::min ((int64_t) SysExTransaction::defaultTimeoutMs, std::max (2 * quietFloorMs, 2 * *cutAnswer->pause));
    cutAnswer.reset();
}

void AnswerMatcher::lateDumpOfInFlight()
{
    lateDumpArriving = true;
    lateDumpOf = inFlight->getRequest();
}

void AnswerMatcher::endLateDump (bool anotherBegins)
{
    // Whose the dump is that a header opens is told only when a request takes it.
    lateDumpArriving = anotherBegins;
    lateDumpOf.reset();
}

} // namespace qb7
