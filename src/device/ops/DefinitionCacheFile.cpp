/*
 * Turns cached definitions into bytes and back. A file holds the version, a format number, the
 * build text, and then counted sets of counted lists. Writing always uses the newest format, while
 * reading accepts the older ones and passes over the fields they lack. Fields have no tags, so
 * both directions must keep exactly the same order.
 */
#include "device/ops/DefinitionCacheFile.h"

#include "base/ByteReader.h"
#include "base/Text.h"

namespace qb7
{

namespace
{
/** Each format adds one thing to the one before. */
enum Format : uint16_t
{
    // These numbers are stored in the files and compared by size, so they must stay as they are
    // and a new format needs a higher one. Format 2, for example, has flags but no values.
    textsOnly = 1,
    withFlags = 2,
    withValues = 3,
    withBuildText = 4
};

juce::String readText (ByteReader& reader)
{
    const auto bytes = reader.takeSized();
    const std::string text (bytes.begin(), bytes.end());

    // Text that is not valid UTF-8 is kept as far as possible: the bytes 41 E9 42 become an A, one
    // replacement character and a B.
    if (juce::CharPointer_UTF8::isValidString (text.c_str(), int (text.size())))
        return decodeText ({ reinterpret_cast<const uint8_t*> (text.data()), text.size() });

    constexpr juce::juce_wchar replacementCharacter = 0xfffd;
    juce::String mended;

    for (auto byte : bytes)
        mended += byte < 0x80 ? juce::juce_wchar (byte) : replacementCharacter;

    return mended;
}

ParamStringList readList (ByteReader& reader, uint16_t format)
{
    ParamStringList list;
    list.key = reader.u16();
    list.kind = reader.u32();
    list.minimum = reader.f32();
    list.maximum = reader.f32();
    list.displayScale = reader.f32();
    list.fourthValue = reader.u32();
    reader.repeat ([&] { list.texts.add (readText (reader)); });

    // In older formats the flags and values keep the defaults of a new list.
    if (format >= withFlags)
        list.flags = reader.u16();

    if (format >= withValues)
        reader.repeat ([&] { list.values.push_back (reader.u32()); });

    // What was just read equals the file, so it does not count as a change to be saved.
    list.changed = false;
    return list;
}

void appendList (Bytes& data, const ParamStringList& list)
{
    appendU16 (data, list.key);
    appendU32 (data, list.kind);
    appendF32 (data, list.minimum);
    appendF32 (data, list.maximum);
    appendF32 (data, list.displayScale);
    appendU32 (data, list.fourthValue);
    appendU32 (data, uint32_t (list.texts.size()));

    for (const auto& text : list.texts)
    {
        // The size counts bytes, not characters: an é is written with size 2. The reader needs
        // this to find the start of the next text.
        const std::string_view utf8 (text.toRawUTF8());
        appendU32 (data, uint32_t (utf8.size()));
        data.insert (data.end(), utf8.begin(), utf8.end());
    }

    appendU16 (data, list.flags);
    appendU32 (data, uint32_t (list.values.size()));

    for (auto value : list.values)
        appendU32 (data, value);
}
} // namespace

Bytes encodeDefinitionCache (const CachedDefinitions& definitions)
{
    Bytes data;
    appendU32 (data, uint32_t (definitions.major));
    appendU32 (data, uint32_t (definitions.minor));
    appendU16 (data, withBuildText);
    // This field has a fixed size and is always read in this format, so a missing build text is
    // written as a default one rather than left out.
    append (data, definitions.buildText.value_or (EffectManager::BuildText()));
    appendU32 (data, uint32_t (definitions.sets.size()));

    for (const auto& set : definitions.sets)
    {
        appendU32 (data, uint32_t (set.blockType));
        appendU32 (data, uint32_t (set.lists.size()));

        for (const auto& list : set.lists)
            appendList (data, list);
    }

    return data;
}

std::optional<CachedDefinitions> decodeDefinitionCache (ByteSpan data)
{
    ByteReader reader (data);
    CachedDefinitions definitions;
    definitions.major = int (reader.u32());
    definitions.minor = int (reader.u32());
    const auto format = reader.u16();

    // Checked before the rest, whose layout depends on it: 0 and 5 are both refused.
    if (format < textsOnly || format > withBuildText)
        return std::nullopt;

    if (format >= withBuildText)
    {
        auto& buildText = definitions.buildText.emplace();
        std::ranges::copy (reader.take (buildText.size()), buildText.begin());
    }

    reader.repeat ([&]
    {
        auto& set = definitions.sets.emplace_back();
        set.blockType = int (reader.u32());
        reader.repeat ([&] { set.lists.push_back (readList (reader, format)); });
    });

    // One check after all reading is enough, since the sets gathered so far are local and are
    // dropped with a failed read.
    if (reader.hasFailed())
        return std::nullopt;

    return definitions;
}

} // namespace qb7
