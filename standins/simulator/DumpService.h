#pragma once

#include "simulator/UnitState.h"

namespace qb7::sim
{

/** Sends and takes the dumps: a header, data frames and a footer. An upload counts only once its footer is right. */
class DumpService
{
public:
    explicit DumpService (UnitState& stateToUse) : state (stateToUse) {}

    /** The answer to a dump request or to one frame of an upload; nothing for any other function. */
    Frames serve (int model, const ReceivedMessage&);

    Frames dumpPreset (int model, int number) const;
    Frames dumpCabinet (int model, int slot) const;

    void abandonUpload() { upload.reset(); }

    struct Format;

private:
    struct Upload
    {
        const Format* format;
        int target;
        std::size_t numWords;
        Bytes image;
    };

    Code beginUpload (const Format&, ByteView payload);
    Code continueUpload (const Format&, ByteView payload);
    Code finishUpload (const Format&, ByteView payload);

    UnitState& state;
    std::optional<Upload> upload;
};

} // namespace qb7::sim
