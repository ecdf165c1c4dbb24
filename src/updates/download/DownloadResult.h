#pragma once

#include "base/Bytes.h"

namespace qb7
{

enum class DownloadStatus { complete = 1, cancelled = 2, failed = 3 };

struct DownloadResult
{
    DownloadStatus status = DownloadStatus::failed;
    Bytes data;         ///< When complete: everything that the server announced, and never nothing.
    juce::String error; ///< What else the user should be told: why a download failed, for one.
};

} // namespace qb7
