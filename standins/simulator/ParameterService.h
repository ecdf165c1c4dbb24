#pragma once

#include "simulator/Signals.h"

namespace qb7::sim
{

/** The status and data that answer a parameter message. */
struct ParameterReply
{
    ParameterReply (Code code) : status (code) {}
    ParameterReply (Bytes bytes) : data (std::move (bytes)) {}

    Code status = ok;
    Bytes data;
};

/** Carries out one parameter message (function 0x01). */
ParameterReply serveParameterMessage (const ReceivedMessage&, UnitState&, const Signals&, float cpuLoad);

} // namespace qb7::sim
