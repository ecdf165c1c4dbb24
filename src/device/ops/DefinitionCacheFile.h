#pragma once

#include "model/EffectManager.h"

namespace qb7
{

/** The content of a definition cache file. */
struct CachedDefinitions
{
    int major = 0, minor = 0;
    std::optional<EffectManager::BuildText> buildText; ///< Files of the older formats have none.
    std::vector<EffectStringSet> sets;
};

Bytes encodeDefinitionCache (const CachedDefinitions&);

/** Nothing for a file that is cut short or of an unknown format: part of the definitions is worse than none. */
[[nodiscard]] std::optional<CachedDefinitions> decodeDefinitionCache (ByteSpan);

} // namespace qb7
