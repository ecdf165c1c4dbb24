/*
 * Checks a preset dump as a whole before anything of it is kept, and builds a dump of the same
 * shape for an empty preset. Loading and creating both end by setting the same three members: the
 * raw frames, the name and the model. The conversion test needs only those, and a loaded dump is
 * kept byte for byte.
 */
#include "formats/PresetTranslator.h"

#include "device/protocol/DumpRequests.h"
#include "formats/DumpFrames.h"
#include "formats/NameField.h"

namespace qb7
{

namespace
{
constexpr size_t presetWordCount = 4096;
constexpr size_t nameOffset = 8;
constexpr std::string_view emptyPresetName = "<EMPTY>";

std::optional<PresetDumpImage> readImage (ByteSpan dump, uint8_t model)
{
    using enum SysExFunction;

    const auto frames = splitCheckedFrames (dump);

    if (! frames || getFrameModel (dump) != model
        || ! DumpFunctions { presetHeader, presetData, presetFooter }.describes (*frames))
        return std::nullopt;

    auto image = collectPresetDump (*frames);

    // A lost message of zeros leaves the checksum as it was, so the size counts too.
    if (! image || image->words.size() != image->header.wordCount
        || image->words.size() * sizeof (uint16_t) < nameOffset + nameFieldSize
        || (isQB7Family (model) && image->words.size() != presetWordCount))
        return std::nullopt;

    return image;
}

// Takes words 4 to 19, since the name starts at byte 8 and is 32 bytes long. The caller must pass
// at least 20 words, because subspan does not check; readImage() refuses anything shorter.
juce::String readName (std::span<const uint16_t> words)
{
    Bytes field;

    for (const auto word : words.subspan (nameOffset / sizeof (uint16_t), nameFieldSize / sizeof (uint16_t)))
        appendU16 (field, word);

    const auto name = readLatin1Name (field);
    return name.isEmpty() ? "EMPTY" : name;
}
} // namespace

bool PresetTranslator::loadSysexDump (ByteSpan dump, uint8_t model)
{
    const auto image = readImage (dump, model);

    // A failed load also drops what was loaded before, and the empty frames then make
    // convertToModel() false for every model.
    frames = image ? Bytes (dump.begin(), dump.end()) : Bytes();
    name = image ? readName (image->words) : juce::String();
    sourceModel = model;
    return image.has_value();
}

void PresetTranslator::createEmptyPreset (uint8_t model)
{
    Bytes start (nameOffset, 0);
    std::ranges::copy (emptyPresetName, std::back_inserter (start));

    std::vector<uint16_t> words (presetWordCount);

    for (size_t i = 0; i < words.size(); ++i)
        words[i] = readU16 (start, i * sizeof (uint16_t));

    frames = buildPresetDumpHeader ({ editBufferDumpLocation[0], editBufferDumpLocation[1], presetWordCount }, model);

    // The chunk size must divide 4096, as subspan may not reach past the end.
    for (size_t first = 0; first < words.size(); first += getPresetChunkWords (model))
        append (frames, buildPresetDumpChunk (std::span (words).subspan (first, getPresetChunkWords (model)), model));

    append (frames, buildPresetDumpFooter (xorOf16BitWords (words), model));
    name = readName (words);
    sourceModel = model;
}

bool PresetTranslator::convertToModel (uint8_t model) const
{
    return ! frames.empty() && model == sourceModel;
}

} // namespace qb7
