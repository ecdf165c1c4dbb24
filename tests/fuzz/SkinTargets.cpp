#include "fuzz/Targets.h"

#include "base/Xml.h"
#include "editors/pages/LayoutDocuments.h"
#include "model/layout/LayoutElement.h"
#include "model/layout/QB7EffectLayoutManager.h"
#include "skin/BuiltInSkins.h"
#include "support/Pictures.h"

namespace qb7::fuzz
{
namespace
{
    constexpr auto layoutDocumentName = "__block_layout.xml";

    juce::MemoryBlock toBlock (ByteSpan data) { return { data.data(), data.size() }; }

    Bytes zipOf (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries, int compression)
    {
        juce::ZipFile::Builder builder;

        for (const auto& [name, content] : entries)
            builder.addEntry (new juce::MemoryInputStream (content, false), compression, name, {});

        juce::MemoryOutputStream zip;
        builder.writeToStream (zip, nullptr);
        const auto block = zip.getMemoryBlock();
        const auto bytes = asBytes (block);
        return { bytes.begin(), bytes.end() };
    }

    /** All that the programs read of a skin archive: its document, its pictures, drawings and fonts, the page layouts
        of its document, and the layout document that the editor's archive holds.
    */
    void readSkin (juce::ZipFile& archive)
    {
        SkinManager skin;

        // A skin whose document lies beside its archive reads the archive's resources alone.
        if (skin.loadArchive (archive).failed())
            use (skin.loadArchiveResources (archive));

        for (int i = 0; i < archive.getNumEntries(); ++i)
        {
            const auto& name = archive.getEntry (i)->filename;
            use (skin.getDrawable (name), skin.getImage (name), skin.getTypeface (name));
        }

        QB7EffectLayoutManager layouts;
        use (loadLayoutDocument (layouts, readArchiveText (archive, layoutDocumentName)));
        use (layouts.getUnresolved()); // A block type's pages are read when first asked for: this reads them all.

        for (const auto* element : getChildren (skin.getSection ("PageLayouts"), "PageLayout"))
            use (readPageLayout (layouts, skin, *element));
    }

    void readSkinArchive (juce::ZipFile& archive)
    {
        readSkin (archive);

        // The cache lets go of the pictures that the skin held on a timer, which needs a message loop.
        juce::ImageCache::releaseUnusedImages();
    }

    void readArchive (ByteSpan data)
    {
        juce::ZipFile archive { new juce::MemoryInputStream (data.data(), data.size(), false), true };
        readSkinArchive (archive);
    }

    /** The input as every kind of entry at once, in an archive that is whole: a change almost never leaves one so.
        A picture is also read with the checks of its chunks mended, without which a change rarely gets past them.
    */
    void readEntry (ByteSpan data)
    {
        constexpr std::string_view pngSignature { "\x89PNG" };
        auto mended = toBlock (data);

        if (data.size() >= pngSignature.size() && std::equal (pngSignature.begin(), pngSignature.end(), data.begin()))
            test::mendPngChecks ({ static_cast<uint8_t*> (mended.getData()), mended.getSize() });

        const auto zip = zipOf ({ { SkinManager::documentEntryName, toBlock (data) },
                                  { "picture.png", toBlock (data) },
                                  { "mended.png", mended },
                                  { "drawing.svg", toBlock (data) },
                                  { layoutDocumentName, toBlock (data) } },
                                0);
        juce::ZipFile archive { new juce::MemoryInputStream (zip.data(), zip.size(), false), true };
        readSkinArchive (archive);
    }

    //==============================================================================
    /** A shipped document cut down to the first few children of each element, which keeps every kind of element that
        starts one.
    */
    juce::String cutDown (const juce::MemoryBlock& document, int childrenKept)
    {
        const auto root = parseXml (document.toString());

        const std::function<void (juce::XmlElement&)> cut = [&] (juce::XmlElement& element)
        {
            while (element.getNumChildElements() > childrenKept)
                element.removeChildElement (element.getChildElement (childrenKept), true);

            for (auto* child : element.getChildIterator())
                cut (*child);
        };

        cut (*root);
        return root->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    }

    juce::MemoryBlock blockOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    juce::String smallDocument()
    {
        const auto document = parseXml (readBuiltInEntry (BuiltInSkin::editor, SkinManager::documentEntryName).toString());
        juce::XmlElement small (document->getTagName());

        for (int i = 0; i < document->getNumAttributes(); ++i)
            small.setAttribute (document->getAttributeName (i), document->getAttributeValue (i));

        for (const auto* tag : { "PageLayouts", "AlertWindowSkin" })
            if (const auto* section = document->getChildByName (tag))
                small.addChildElement (new juce::XmlElement (*section));

        return small.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    }

    juce::MemoryBlock jpegPicture()
    {
        juce::Image image (juce::Image::RGB, 8, 8, true);
        image.setPixelAt (3, 4, juce::Colours::orange);
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat().writeImageToStream (image, jpeg);
        return jpeg.getMemoryBlock();
    }

    juce::MemoryBlock gifPicture()
    {
        // One black pixel: a table of two colours, and an image of a single code.
        constexpr uint8_t gif[] { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff,
                                  0xff, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b };
        return { gif, sizeof (gif) };
    }

    std::vector<std::pair<juce::String, juce::MemoryBlock>> sampleEntries()
    {
        const auto shipped = [] (const char* name) { return readBuiltInEntry (BuiltInSkin::editor, name); };
        return { { SkinManager::documentEntryName, blockOf (smallDocument()) },
                 { layoutDocumentName, blockOf (cutDown (shipped (layoutDocumentName), 2)) },
                 { "controls/clear.png", shipped ("controls/clear.png") },
                 { "controls/clear.svg", shipped ("controls/clear.svg") },
                 { "picture.jpg", jpegPicture() },
                 { "picture.gif", gifPicture() } };
    }

    Samples sampleArchives()
    {
        const auto entries = sampleEntries();
        const auto tool = [] (const char* name) { return readBuiltInEntry (BuiltInSkin::tool, name); };
        const std::vector<std::pair<juce::String, juce::MemoryBlock>> toolSkin {
            { SkinManager::documentEntryName, tool (SkinManager::documentEntryName) },
            { "btn-window-min.png", tool ("btn-window-min.png") },
            { "btn-window-min.svg", tool ("btn-window-min.svg") }
        };

        return { zipOf (entries, 0), zipOf (entries, 6), zipOf (toolSkin, 6) };
    }

    Samples sampleEntry()
    {
        Samples samples;

        for (const auto& [name, content] : sampleEntries())
        {
            const auto bytes = asBytes (content);
            samples.emplace_back (bytes.begin(), bytes.end());
        }

        return samples;
    }

    constexpr Target targets[] {
        { "skin", readArchive, sampleArchives },
        { "skinentry", readEntry, sampleEntry },
    };
} // namespace

std::span<const Target> getSkinTargets() { return targets; }

} // namespace qb7::fuzz
