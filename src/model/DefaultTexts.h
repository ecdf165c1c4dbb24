#pragma once

#include "model/TextId.h"

#include <span>

namespace qb7
{

struct DefaultText
{
    TextId id;
    const char* key; ///< The name under which a language file replaces the text.
    const char* text;
};

/** The built-in English texts, indexed by text id. */
std::span<const DefaultText> getDefaultTexts();

} // namespace qb7
