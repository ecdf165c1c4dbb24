#pragma once

#include "updates/feeds/FirmwareFeed.h"

namespace qb7
{

/** A downloaded release that consists of several files, to be installed one by one. */
struct FirmwarePackage
{
    KVSFirmwareReleaseInfo release;
    Bytes archive;

    bool isReadable() const;

    /** Nothing unless the archive has an entry of exactly this name, of a size that a firmware file could have, that
        can be read to its end. */
    std::optional<Bytes> readZipEntry (const juce::String& entryName) const;

    juce::String getProductName() const;

    /** What the package holds and how to install it. */
    juce::String getDescription() const;
};

} // namespace qb7
