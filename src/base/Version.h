/*
 * Holds the application's name and version numbers, and formats the version with its last two
 * parts padded to two digits.
 */
#pragma once

#include "base/Juce.h"

namespace qb7
{

inline constexpr auto applicationName = "QB7-Edit";
inline constexpr int editorMajorVersion = 1, editorMinorVersion = 0, editorRevision = 9;

/** As in "1.00.09". */
inline juce::String getEditorVersionText()
{
    return juce::String::formatted ("%d.%.2d.%.2d", editorMajorVersion, editorMinorVersion, editorRevision);
}

} // namespace qb7
