#pragma once

#include "base/Juce.h"

namespace qb7
{

/** The folder stored under a key. One that doesn't exist is replaced by the home folder, in the settings too. */
juce::File loadDownloadFolder (juce::PropertySet& settings, juce::StringRef key);

} // namespace qb7
