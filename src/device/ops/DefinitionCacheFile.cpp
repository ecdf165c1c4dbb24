#include "device/ops/DefinitionCacheFile.h"

namespace qb7
{

namespace
{
/** Each format adds one thing to the one before. */
enum Format : uint16_t
{
    textsOnly = 1,
    withFlags = 2,
    withValues = 3,
    withBuildText = 4
};

/** Once it has run off the end, it stays failed and gives zeros. */
class Reader
{
public:
    explicit Reader (ByteSpan data) : remaining (data) {}

    ByteSpan take (size_t size)
    {
        failed = failed || size > remaining.size();

        if (failed)
            return {};

        return std::exchange (remaining, remaining.subspan (size)).first (size);
    }

    uint16_t u16() { return readU16 (take (2), 0); }
    uint32_t u32() { return readU32 (take (4), 0); }
    float f32() { return readF32 (take (4), 0); }

    /** Reads a count, and then that many items. */
    template <typename ReadItem>
    void repeat (ReadItem&& readItem)
    {
        for (auto count = int32_t (u32()); count > 0 && ! failed; --count)
            readItem();
    }

    bool hasFailed() const { return failed; }

private:
    ByteSpan remaining;
    bool failed = false;
};

juce::String readText (Reader& reader)
{
    const auto bytes = reader.take (reader.u32());
    const std::string text (bytes.begin(), bytes.end());

    if (juce::CharPointer_UTF8::isValidString (text.c_str(), int (text.size())))
        return juce::String::fromUTF8 (text.c_str());

    constexpr juce::juce_wchar replacementCharacter = 0xfffd;
    juce::String mended;

    for (auto byte : bytes)
        mended += byte < 0x80 ? juce::juce_wchar (byte) : replacementCharacter;

    return mended;
}

ParamStringList readList (Reader& reader, uint16_t format)
{
    ParamStringList list;
    list.key = reader.u16();
    list.kind = reader.u32();
    list.minimum = reader.f32();
    list.maximum = reader.f32();
    list.displayScale = reader.f32();
    list.fourthValue = reader.u32();
    reader.repeat ([&] { list.texts.add (readText (reader)); });

    if (format >= withFlags)
        list.flags = reader.u16();

    if (format >= withValues)
        reader.repeat ([&] { list.values.push_back (reader.u32()); });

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
    Reader reader (data);
    CachedDefinitions definitions;
    definitions.major = int (reader.u32());
    definitions.minor = int (reader.u32());
    const auto format = reader.u16();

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

    if (reader.hasFailed())
        return std::nullopt;

    return definitions;
}

} // namespace qb7
