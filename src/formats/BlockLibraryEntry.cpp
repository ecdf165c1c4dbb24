/*
 * Copies dump frames into bytes that the entry owns, and carries sound data over from one entry to
 * another.
 */
#include "formats/BlockLibraryEntry.h"

#include <algorithm>

namespace qb7
{

void BlockLibraryEntry::addChannelData (ByteSpan frames, bool allChannels)
{
    channelData.emplace_back (frames.begin(), frames.end());
    // Once set the flag stays, so a later dump added with false doesn't take it back.
    holdsAllChannels = holdsAllChannels || allChannels;
}

void BlockLibraryEntry::addAuxData (int controlledEffectId, uint32_t paramId, ByteSpan frames)
{
    auxData.push_back ({ controlledEffectId, paramId, Bytes (frames.begin(), frames.end()) });
}

void BlockLibraryEntry::copyDataFrom (const BlockLibraryEntry& source)
{
    furtherTypes = source.furtherTypes;
    holdsAllChannels = source.holdsAllChannels;
    channelData = source.channelData;
    auxData = source.auxData;
}

bool BlockLibraryEntry::hasFurtherType (int type) const
{
    return std::ranges::find (furtherTypes, type) != furtherTypes.end();
}

} // namespace qb7
