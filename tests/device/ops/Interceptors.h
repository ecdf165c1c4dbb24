#pragma once

#include "simulator/SimulatedUnit.h"
#include "device/protocol/ParamMessage.h"

#include <atomic>
#include <memory>

namespace qb7::test
{

inline constexpr int anything = -1, refusal = 5;

/** Answers the matching parameter messages with a code (or SimulatedUnit::noAnswer), and serves all others. */
inline sim::SimulatedUnit::Interceptor intercept (int effect, int parameter, ParamAction action, int code = refusal)
{
    return [=] (const sim::ReceivedMessage& message) -> std::optional<int>
    {
        const auto matches = (effect == anything || message.effect == effect)
                             && (parameter == anything || message.parameter == parameter)
                             && message.action == int (action);
        return matches ? std::optional (code) : std::nullopt;
    };
}

/** Refuses only the nth of the matching parameter messages, and serves all others. */
inline sim::SimulatedUnit::Interceptor interceptNth (int nth, int effect, int parameter, ParamAction action,
                                                    int code = refusal)
{
    auto seen = std::make_shared<int> (0);

    return [=, matches = intercept (effect, parameter, action, code)] (const sim::ReceivedMessage& message)
    {
        return matches (message) && ++*seen == nth ? std::optional (code) : std::nullopt;
    };
}

/** While `holds` is set, answers nothing of the effect's parameters from `first` on, `count` of them, whatever is asked
    of them; serves all others. */
inline sim::SimulatedUnit::Interceptor leaveUnansweredWhile (const std::atomic<bool>& holds, int effect, int first,
                                                             int count)
{
    return [&holds, effect, first, count] (const sim::ReceivedMessage& message) -> std::optional<int>
    {
        const auto matches = message.effect == effect && message.parameter >= first && message.parameter < first + count;
        return holds && matches ? std::optional (sim::SimulatedUnit::noAnswer) : std::nullopt;
    };
}

} // namespace qb7::test
