#include "skin/SkinManager.h"

#include "base/Files.h"
#include "base/Text.h"
#include "base/Xml.h"

#include <sstream>

namespace qb7
{

namespace
{
    constexpr double requiredEngineVersion = 2.0;
    constexpr auto missingFontName = "_missing_font.stf";
    constexpr int longestArchiveName = 256;

    juce::Result notASkin()
    {
        return juce::Result::fail ("Not a valid Skin file");
    }

    juce::String formatVersion (double version)
    {
        std::ostringstream text;
        text.imbue (std::locale::classic());
        text << version;
        return text.str();
    }

    /** JUCE's GIF reader writes past its tables for a code size that no GIF holds, and the skins have no GIF. */
    bool isReadablePicture (juce::ImageFileFormat& format)
    {
        return dynamic_cast<juce::GIFImageFormat*> (&format) == nullptr;
    }

    /** A skin's pictures are entries of their own. One inside a drawing would reach JUCE's readers of every kind
        unchecked, or be read from whatever file the drawing names.
    */
    void removePictures (juce::XmlElement& drawing)
    {
        for (auto* child = drawing.getFirstChildElement(); child != nullptr;)
        {
            auto* const next = child->getNextElement();

            if (child->getTagNameWithoutNamespace() == "image")
                drawing.removeChildElement (child, true);
            else
                removePictures (*child);

            child = next;
        }
    }

    bool isFontEntry (const juce::String& entryName)
    {
        return entryName.endsWithIgnoreCase (".ttf") || entryName.endsWithIgnoreCase (".otf");
    }

    // The shipped archives hold about 4 MB, none of their entries half a megabyte. An archive that says it holds more
    // than these is damaged, or made to exhaust the memory: each entry is read up to the size that it declares.
    constexpr juce::int64 maxEntryBytes = 16 << 20, maxArchiveBytes = 64 << 20;

    // The shipped pictures hold under a hundred thousand pixels in all. A picture is kept decoded, at four bytes a
    // pixel, and a few kilobytes of PNG or JPEG can hold one of the largest sides that the decoders take: a skin keeps
    // no more pixels than one such picture holds, which the entries' caps alone would let grow to gigabytes.
    constexpr juce::int64 maxSkinPixels = 4096 * 4096;

    /** True when the entries that readEntry() would read declare more than a skin may hold. */
    bool declaresTooMuch (const juce::ZipFile& archive)
    {
        juce::int64 total = 0;

        for (int i = 0; i < archive.getNumEntries(); ++i)
            if (const auto size = archive.getEntry (i)->uncompressedSize; size <= maxEntryBytes)
                total += size;

        return total > maxArchiveBytes;
    }

    /** The entry's content, or nothing when it declares too much or holds other than it declares. */
    juce::MemoryBlock readEntry (juce::ZipFile& archive, int index)
    {
        const auto* entry = archive.getEntry (index);

        if (entry == nullptr || entry->uncompressedSize > maxEntryBytes)
            return {};

        juce::MemoryBlock content;

        if (const std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (index) })
            stream->readIntoMemoryBlock (content, maxEntryBytes + 1);

        return (juce::int64) content.getSize() == entry->uncompressedSize ? content : juce::MemoryBlock();
    }
} // namespace

juce::MemoryBlock readArchiveEntry (juce::ZipFile& archive, const juce::String& entryName)
{
    return readEntry (archive, archive.getIndexOfFileName (entryName));
}

juce::String readArchiveText (juce::ZipFile& archive, const juce::String& entryName)
{
    return decodeText (asBytes (readArchiveEntry (archive, entryName)));
}

SkinManager::SkinManager() : juce::FileBasedDocument (".xml", "*.xml", "Load Skin", "Save Skin") {}

SkinManager::~SkinManager() = default;

juce::Result SkinManager::loadArchive (juce::ZipFile& archive, const std::function<void()>& beforeFonts,
                                       EntryReader reader)
{
    const auto result = loadSkinXml (readArchiveEntry (archive, documentEntryName));
    return result.wasOk() ? loadArchiveResources (archive, beforeFonts, std::move (reader)) : result;
}

juce::Result SkinManager::loadSkinXml (const juce::MemoryBlock& documentText)
{
    return adoptDocument (parseXml (decodeText (asBytes (documentText))));
}

juce::Result SkinManager::adoptDocument (std::unique_ptr<juce::XmlElement> root)
{
    skinXml.reset();

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("SKIN"))
        return notASkin();

    const auto version = readNumberAttribute (*root, "skinEngineVersion");

    if (! juce::exactlyEqual (version, requiredEngineVersion))
        return juce::Result::fail ("Wrong Skin Engine Version; " + formatVersion (version)
                                   + " != " + formatVersion (requiredEngineVersion));

    if (root->getStringAttribute ("skin").isEmpty())
        return notASkin();

    skinXml = std::move (root);
    return juce::Result::ok();
}

juce::Result SkinManager::loadArchiveResources (juce::ZipFile& archive, const std::function<void()>& beforeFonts,
                                                EntryReader reader)
{
    if (archive.getNumEntries() == 0 || declaresTooMuch (archive))
        return notASkin();

    fontReader = std::move (reader);
    std::vector<int> fonts;

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto& name = archive.getEntry (i)->filename;

        if (isFontEntry (name))
            fonts.push_back (i);
        else if (const auto content = readEntry (archive, i); ! content.isEmpty())
            loadEntry (name, content);
    }

    juce::NullCheckedInvocation::invoke (beforeFonts);

    for (const auto i : fonts)
    {
        const auto& name = archive.getEntry (i)->filename;

        if (fontReader != nullptr)
            typefaces[name] = { true, nullptr };
        else if (const auto content = readEntry (archive, i); ! content.isEmpty())
            loadEntry (name, content);
    }

    return juce::Result::ok();
}

void SkinManager::loadEntry (const juce::String& entryName, const juce::MemoryBlock& content)
{
    juce::MemoryInputStream stream { content, false };

    if (auto* format = juce::ImageFileFormat::findImageFormatForStream (stream))
    {
        const auto canDecode = isReadablePicture (*format) && decodedPixels < maxSkinPixels;

        if (const auto image = canDecode ? format->decodeImage (stream) : juce::Image(); image.isValid())
        {
            // Once a picture finds the skin full, the rest are not decoded at all.
            decodedPixels += (juce::int64) image.getWidth() * image.getHeight();

            if (decodedPixels > maxSkinPixels)
            {
                decodedPixels = maxSkinPixels;
                return;
            }

            // The cache drops pictures that nobody else holds, so the skin keeps each one too.
            images.emplace (entryName, image);
            juce::ImageCache::addImageToCache (image, entryName.hashCode64());
        }
    }
    else if (entryName.endsWithIgnoreCase (".svg"))
    {
        drawables[entryName] = { content, nullptr };
    }
    else if (isFontEntry (entryName))
    {
        if (auto typeface = juce::Typeface::createSystemTypefaceFor (content.getData(), content.getSize()))
            typefaces[entryName] = { false, std::move (typeface) };
    }
}

juce::Drawable* SkinManager::findDrawable (const juce::String& entryName) const
{
    const juce::ScopedLock decoding (decodingLock);
    const auto found = drawables.find (entryName);

    if (found == drawables.end())
        return nullptr;

    if (auto& [text, drawable] = found->second; ! text.isEmpty())
    {
        // Not createFromImageData(), whose own parse has none of parseXml()'s guards.
        if (const auto svg = parseXml (decodeText (asBytes (text))))
        {
            removePictures (*svg);
            drawable = juce::Drawable::createFromSVG (*svg);
        }

        text.reset();
    }

    return found->second.drawable.get();
}

juce::Typeface::Ptr SkinManager::findTypeface (const juce::String& entryName) const
{
    const juce::ScopedLock decoding (decodingLock);
    const auto found = typefaces.find (entryName);

    if (found == typefaces.end())
        return nullptr;

    if (auto& [pending, typeface] = found->second; pending)
    {
        pending = false;

        if (const auto content = fontReader (entryName); ! content.isEmpty())
            typeface = juce::Typeface::createSystemTypefaceFor (content.getData(), content.getSize());
    }

    return found->second.typeface;
}

const juce::XmlElement* SkinManager::getSection (juce::StringRef sectionName) const
{
    if (skinXml != nullptr)
        for (const auto* section : skinXml->getChildIterator())
            if (section->getTagName().equalsIgnoreCase (sectionName))
                return section;

    return nullptr;
}

juce::Drawable* SkinManager::getDrawable (const juce::String& entryName, bool makeCopy) const
{
    auto* drawable = findDrawable (entryName);

    if (drawable == nullptr)
        return nullptr;

    return makeCopy ? drawable->createCopy().release() : drawable;
}

std::unique_ptr<juce::Drawable> SkinManager::copyDrawable (const juce::String& entryName) const
{
    return std::unique_ptr<juce::Drawable> { getDrawable (entryName, true) };
}

juce::Image SkinManager::getImage (juce::int64 entryNameHash)
{
    const auto image = juce::ImageCache::getFromHashCode (entryNameHash);
    return image.isValid() ? image : juce::ImageCache::getFromHashCode (juce::String (missingImageName).hashCode64());
}

juce::Image SkinManager::getImage (const juce::String& entryName) const
{
    const auto found = images.find (entryName);
    return found != images.end() ? found->second : getImage (entryName.hashCode64());
}

juce::Typeface::Ptr SkinManager::getTypeface (const juce::String& entryName) const
{
    if (auto typeface = findTypeface (entryName))
        return typeface;

    return findTypeface (missingFontName);
}

juce::Font SkinManager::getFont (const juce::String& entryName, float height) const
{
    const auto typeface = getTypeface (entryName);
    return juce::Font { typeface != nullptr ? juce::FontOptions { typeface } : juce::FontOptions {} }.withHeight (
        height);
}

DeferredFont SkinManager::getDeferredFont (const juce::String& entryName, float height) const
{
    return { *this, entryName, height };
}

bool SkinManager::hasResource (const juce::String& entryName) const
{
    return images.contains (entryName) || findDrawable (entryName) != nullptr || findTypeface (entryName) != nullptr;
}

juce::String SkinManager::getDocumentTitle()
{
    return getFile().exists() ? getFile().getFileName() : "Unnamed";
}

juce::Result SkinManager::loadDocument (const juce::File& xmlFile)
{
    if (const auto result = adoptDocument (parseXml (loadTextFile (xmlFile).value_or (juce::String())));
        result.failed())
        return result;

    const auto archiveName = skinXml->getStringAttribute ("skin").substring (0, longestArchiveName);
    const juce::File archiveFile { xmlFile.getParentDirectory().getFullPathName() + "/" + archiveName };

    // Opening a pipe would wait for a writer.
    if (! isRegularFile (archiveFile))
        return notASkin();

    juce::ZipFile archive { archiveFile };
    return loadArchiveResources (archive);
}

juce::Result SkinManager::saveDocument (const juce::File&)
{
    return juce::Result::fail ("Couldn't create Skin file.");
}

//==============================================================================
DeferredFont::DeferredFont (const SkinManager& skinToUse, juce::String name, float fontHeight)
    : skin (&skinToUse), entryName (std::move (name)), height (fontHeight)
{
}

const juce::Font& DeferredFont::get() const
{
    if (! resolved.has_value())
        resolved = skin != nullptr ? skin->getFont (entryName, height) : juce::Font (juce::FontOptions {}).withHeight (height);

    return *resolved;
}

DeferredFont DeferredFont::withHeight (float newHeight) const
{
    auto copy = *this;
    copy.height = newHeight;

    if (copy.resolved.has_value())
        copy.resolved = copy.resolved->withHeight (newHeight);

    return copy;
}

} // namespace qb7
