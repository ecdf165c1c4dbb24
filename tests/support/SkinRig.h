/*
 * Loads a built-in skin while the rig is constructed and throws the loader's message on failure,
 * so no rig exists without its skin.
 */
#pragma once

#include "skin/BuiltInSkins.h"

namespace qb7
{

/** A shipped skin, loaded. */
struct SkinRig
{
    explicit SkinRig (BuiltInSkin which = BuiltInSkin::editor)
    {
        if (const auto result = loadBuiltInSkin (skin, which); result.failed())
            throw std::runtime_error (result.getErrorMessage().toStdString());
    }

    SkinManager skin;
};

} // namespace qb7
