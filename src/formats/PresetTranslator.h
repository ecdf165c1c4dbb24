#pragma once

#include "base/Bytes.h"
#include "base/Juce.h"

namespace qb7
{

/** Holds one preset dump, checked, and reads its name. Cheap: make one where it is needed.

    The editor knows nothing of a preset image but its name, so a preset converts to its own model only, and is
    written back exactly as it was loaded.
*/
class PresetTranslator
{
public:
    /** Loads the 0x77, 0x78 and 0x79 frames of one preset of this model.
        False, with nothing loaded, on any error of framing, checksum, model or size.
    */
    [[nodiscard]] bool loadSysexDump (ByteSpan dump, uint8_t model);

    /** Loads a preset with no blocks, named "<EMPTY>" and addressed to the edit buffer. */
    void createEmptyPreset (uint8_t model);

    /** False when nothing is loaded or the preset is another model's. */
    [[nodiscard]] bool convertToModel (uint8_t model) const;

    /** Trimmed; "EMPTY" for a blank name, and an empty text when nothing is loaded. */
    juce::String getPresetName() const { return name; }

    /** The contents of the preset's .syx file; empty when nothing is loaded. */
    Bytes writeSysexDump() const { return frames; }

private:
    Bytes frames;
    juce::String name;
    uint8_t sourceModel = 0;
};

} // namespace qb7
