#pragma once

#include "simulator/SimulatedUnit.h"
#include "device/protocol/ParamMessage.h"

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

} // namespace qb7::test
