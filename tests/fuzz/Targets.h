#pragma once

#include "base/Bytes.h"

#include <span>

/*  The fuzz targets, in groups by what they read. Each reads one input in a way that must neither crash, run into
    undefined behaviour, nor hang, and brings well-formed samples that start the search where the reader gets going.
*/
namespace qb7::fuzz
{

using Samples = std::vector<Bytes>;

struct Target
{
    const char* name;
    void (*read) (ByteSpan);
    Samples (*makeSamples)();
};

/** The results don't matter, only getting them. */
void use (const auto&...) {}

inline Bytes toBytes (const juce::String& text)
{
    return { text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8() };
}

/** What the fuzzed files may write: a folder of its own, which stands for the user's home. */
juce::File getSandbox();

std::span<const Target> getFileTargets();     // FileTargets.cpp: what the user opens or downloads
std::span<const Target> getUnitTargets();     // UnitTargets.cpp: what the unit sends
std::span<const Target> getSettingsTargets(); // SettingsTargets.cpp: what the editor and the tool keep for themselves
std::span<const Target> getBrowserTargets();  // BrowserTargets.cpp: the manager's browser and the block library
std::span<const Target> getDeviceTargets();   // DeviceTargets.cpp: the device manager's work with a unit
std::span<const Target> getSkinTargets();     // SkinTargets.cpp: skin archives and the layout documents
std::span<const Target> getLineTargets();     // LineTargets.cpp: the hub's pairing of what the line carries

} // namespace qb7::fuzz
