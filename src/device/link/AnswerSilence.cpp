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

    unanswered.push_back ({ atMs, atMs + answerDueMs });

    if (requestLost && ! askedSinceLoss)
        askedSinceLoss = atMs;
}

void AnswerSilence::noteSoundFrame()
{
    unanswered.clear();
    requestLost = false;
    askedSinceLoss.reset();
}

void AnswerSilence::noteRequestUnanswered()
{
    if (! std::exchange (requestLost, true))
        askedSinceLoss.reset();
}

void AnswerSilence::forget() { noteSoundFrame(); }

int AnswerSilence::countOverdue (double nowMs) const
{
    return (int) std::ranges::count_if (unanswered, [nowMs] (const Asking& asking) { return nowMs >= asking.dueAt; });
}

bool AnswerSilence::areLevelsStale (double nowMs, double timeoutMs) const
{
    if (isUnitUnanswered (nowMs, timeoutMs))
        return true;

    return countOverdue (nowMs) >= askingsOfASilentLine
           && nowMs - unanswered.front().at >= (double) levelsHeldFloorMs;
}

bool AnswerSilence::isUnitUnanswered (double nowMs, double timeoutMs) const
{
    if (requestLost && askedSinceLoss && nowMs - *askedSinceLoss >= (double) lossGraceMs)
        return true;

    return countOverdue (nowMs) >= askingsOfASilentLine && nowMs - unanswered.front().at >= timeoutMs;
}

} // namespace qb7
