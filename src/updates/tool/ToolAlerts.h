#pragma once

#include "base/Prompts.h"
#include "base/Version.h"

namespace qb7
{

inline void showToolMessage (Prompts& prompts, const juce::String& text)
{
    prompts.showAlert (Prompts::Icon::info, applicationName, text);
}

inline void showToolWarning (Prompts& prompts, const juce::String& text)
{
    prompts.showAlert (Prompts::Icon::warning, applicationName, text);
}

/** Why a transfer has to end before its time. */
enum class Interruption
{
    linkLost,
    toolClosed,
    quitting ///< Nobody is left to read a message.
};

} // namespace qb7
