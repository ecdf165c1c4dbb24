#pragma once

#include "base/Http.h"
#include "base/Launcher.h"
#include "base/Prompts.h"

namespace qb7
{

/** The outside world, as the update classes need it. They keep a copy; what it refers to must outlive them. */
struct UpdateContext
{
    Http& http;
    Prompts& prompts;
    Launcher& launcher;
};

/** The maker's support page, as it is shown and as it is opened. */
inline constexpr auto supportPageName = "korvane.example/support";
inline constexpr auto supportPageAddress = "https://korvane.example/support";

} // namespace qb7
