#pragma once

#include "base/Juce.h"

#include <vector>

namespace qb7
{

/** The presets most recently seen on the device, newest first. */
class MostRecentPresetList
{
public:
    static constexpr size_t maxLength = 10;

    /** Moves the preset to the front, dropping the oldest one when the list is full. */
    void addPreset (int presetNumber);
    void clear() { presets.clear(); }

    const std::vector<int>& getPresets() const { return presets; }

    /** The comma-separated form kept in the settings. */
    juce::String toString() const;
    void restoreFromString (const juce::String& text);

private:
    std::vector<int> presets;
};

} // namespace qb7
