#include "device/link/AnswerSilence.h"

#include <algorithm>

namespace qb7
{

void AnswerSilence::noteAsked (double atMs, double answerDueMs)
{
    // A line that carries nothing piles up askings for as long as it lasts; beyond those that are weighed, only the
    // oldest tells more.
    if (unanswered.size() > (size_t) askingsOfASilentLine * 4)
        unanswered.erase (unanswered.begin() + 1);

    // What was asked before a long quiet tells too little of the unit now to say that it has gone, yet enough that
    // the first asking after it need not wait for as many as a judgement from nothing would: it is one asked after a
    // loss.
    if (isQuiet (atMs))
        askedAfterQuiet = askedSinceLoss = atMs;

    quietSince.reset();
    unanswered.push_back ({ atMs, atMs + answerDueMs });

    if (requestLost && ! askedSinceLoss)
        askedSinceLoss = atMs;
}

void AnswerSilence::noteSoundFrame()
{
    unanswered.clear();
    requestLost = false;
    askedSinceLoss.reset();
    quietSince.reset();
    askedAfterQuiet.reset();
}

void AnswerSilence::noteRequestUnanswered (double atMs)
{
    if (! std::exchange (requestLost, true))
        askedSinceLoss.reset();

    quietSince = atMs;
}

void AnswerSilence::forget() { noteSoundFrame(); }

bool AnswerSilence::isQuiet (double nowMs) const
{
    return quietSince && nowMs - *quietSince >= (double) quietLineMs;
}

int AnswerSilence::countOverdue (double nowMs, double askedFromMs) const
{
    return (int) std::ranges::count_if (unanswered, [=] (const Asking& asking)
                                        { return asking.at >= askedFromMs && nowMs >= asking.dueAt; });
}

bool AnswerSilence::areLevelsStale (double nowMs, double timeoutMs) const
{
    if (isUnitUnanswered (nowMs, timeoutMs))
        return true;

    if (unanswered.empty() || nowMs - unanswered.front().at < (double) levelsHeldFloorMs)
        return false;

    // An asking that is not asked again, as an edit is sent once, holds the line alone until its time-out, and
    // nothing is read meanwhile: once the line has gone without a sound frame for as long as a read's askings of a
    // silent line take, each waiting twice as long as the one before, the levels are as little to be believed.
    const auto& oldest = unanswered.front();
    const auto askingsTakeMs = (double) (1 << (askingsOfASilentLine - 1)) * (oldest.dueAt - oldest.at);

    return countOverdue (nowMs, oldest.at) >= askingsOfASilentLine || nowMs - oldest.at >= askingsTakeMs;
}

bool AnswerSilence::isUnitUnanswered (double nowMs, double timeoutMs) const
{
    if (isQuiet (nowMs))
        return false;

    if (requestLost && askedSinceLoss && nowMs - *askedSinceLoss >= (double) lossGraceMs)
        return true;

    if (unanswered.empty())
        return false;

    const auto countedFrom = askedAfterQuiet.value_or (unanswered.front().at);
    return countOverdue (nowMs, countedFrom) >= askingsOfASilentLine && nowMs - countedFrom >= timeoutMs;
}

} // namespace qb7
