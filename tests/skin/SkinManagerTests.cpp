/*
 * Feeds the skin loader and its value readers good, damaged and falsely declared input, and checks
 * what is refused and what stays usable beside it. The helpers build that input in memory: makeZip
 * packs named blocks, damagePicture and jpegPicture spoil a picture at a chosen place, and
 * declareSize rewrites a size in a finished archive. Tests load the result and then ask the
 * manager for images, drawings and fonts by name. The last ones pin the exact results of the
 * colour, justification, rectangle and drawing functions.
 */
#include "skin/SkinDrawing.h"
#include "skin/SkinValues.h"
#include "support/Pictures.h"
#include "support/SkinRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
    juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    juce::MemoryBlock makeZip (std::initializer_list<std::pair<const char*, juce::MemoryBlock>> entries)
    {
        juce::ZipFile::Builder builder;

        // The builder owns the streams and reads them only in writeToStream, so each stream keeps
        // its own copy of the content until then.
        for (const auto& [name, content] : entries)
            builder.addEntry (new juce::MemoryInputStream (content, true), 6, name, {});

        juce::MemoryOutputStream stream;
        builder.writeToStream (stream, nullptr);
        return stream.getMemoryBlock();
    }

    constexpr auto validDocument = R"(<skin skinEngineVersion="2.00" skin="resources.zip"><Panel/></skin>)";

    juce::MemoryBlock shippedPicture() { return readBuiltInEntry (BuiltInSkin::editor, "dialog/ok.png"); }

    /** A shipped picture with one byte changed, at an offset from the start of the first match of `where`. Every
        chunk's check is then mended, so that the change reaches the decoder, unless `failTheCheck`.
    */
    juce::MemoryBlock damagePicture (std::string_view where, size_t offset, bool failTheCheck = false)
    {
        auto png = shippedPicture();
        const std::span bytes { static_cast<uint8_t*> (png.getData()), png.getSize() };
        // `where` has to occur in the picture. The exclusive or with 0x55 changes the byte
        // whatever it held.
        std::ranges::search (bytes, where).begin()[(std::ptrdiff_t) offset] ^= 0x55;

        if (! failTheCheck)
            mendPngChecks (bytes);

        return png;
    }

    /** A small JPEG picture with `damage` done to it, which is given the picture and the place of a marker in it. */
    juce::MemoryBlock jpegPicture (const std::function<void (std::span<uint8_t>, size_t marker)>& damage,
                                   uint8_t marker, int skipped = 0)
    {
        juce::Image image (juce::Image::RGB, 8, 8, true);
        juce::MemoryOutputStream stream;
        juce::JPEGImageFormat().writeImageToStream (image, stream);
        auto jpeg = stream.getMemoryBlock();
        const std::span bytes { static_cast<uint8_t*> (jpeg.getData()), jpeg.getSize() };
        const std::array<uint8_t, 2> pattern { 0xff, marker };
        auto found = std::ranges::search (bytes, pattern).begin();

        // Each round moves on to the next place with this marker, so skipped = 1 gives the second.
        // Searching from one byte further avoids finding the same place again.
        while (skipped-- > 0)
            found = std::search (found + 1, bytes.end(), pattern.begin(), pattern.end());

        // The place handed over is that of the 0xff; the marker's own byte is one further. JPEG
        // has no checks like PNG's, so nothing needs mending.
        damage (bytes, (size_t) (found - bytes.begin()));
        return jpeg;
    }

    /** One black pixel, whose code size is 2 in a whole GIF. */
    juce::MemoryBlock gifPicture (uint8_t codeSize)
    {
        const uint8_t gif[] { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xff, 0xff,
                              0xff, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, codeSize, 2, 0x44, 1, 0, 0x3b };
        return { gif, sizeof (gif) };
    }

    /** The archive with the uncompressed size that its directory declares for this entry changed. */
    juce::MemoryBlock declareSize (juce::MemoryBlock zip, std::string_view entryName, uint32_t declared)
    {
        constexpr std::string_view directoryEntry { "PK\x01\x02", 4 };
        constexpr size_t sizeOffset = 24, nameOffset = 46;
        const std::span bytes { static_cast<uint8_t*> (zip.getData()), zip.getSize() };

        // Matching the directory's signature leaves the entry's data as it was, so that the
        // declared size and the content disagree. The size is written lowest byte first:
        // 0xfffffff0 becomes f0 ff ff ff.
        for (auto at = bytes.begin(); at + nameOffset + entryName.size() < bytes.end(); ++at)
            if (std::equal (directoryEntry.begin(), directoryEntry.end(), at)
                && std::equal (entryName.begin(), entryName.end(), at + nameOffset))
                for (size_t i = 0; i < 4; ++i)
                    at[sizeOffset + i] = (uint8_t) (declared >> (8 * i));

        return zip;
    }
} // namespace

TEST (SkinManager, RefusesDocumentsThatAreNotItsOwnAndKeepsNothingOfThem)
{
    const std::pair<const char*, const char*> cases[] {
        { "", "Not a valid Skin file" },
        { R"(<Other skinEngineVersion="2" skin="a"/>)", "Not a valid Skin file" },
        { R"(<SKIN skinEngineVersion="2"/>)", "Not a valid Skin file" },
        { R"(<SKIN skinEngineVersion="2.1" skin="a"/>)", "Wrong Skin Engine Version; 2.1 != 2" },
        { R"(<SKIN skin="a"/>)", "Wrong Skin Engine Version; 0 != 2" },
        // The parser would never return from the first, and would overflow reading the second's version.
        { R"(<skin skinEngineVersion="2.00" skin="a"><?x?> text</skin>)", "Not a valid Skin file" },
        { R"(<skin skinEngineVersion="2E5555555555" skin="a"/>)", "Wrong Skin Engine Version; inf != 2" }
    };

    for (const auto& [document, error] : cases)
    {
        SkinManager skin;
        // A good document goes in first, so that the empty lookup at the end shows that the
        // refused one has cleared it. PANEL finds Panel, as sections are looked up without regard
        // to case.
        ASSERT_TRUE (skin.loadSkinXml (bytesOf (validDocument)).wasOk());
        EXPECT_NE (skin.getSection ("PANEL"), nullptr);

        EXPECT_EQ (skin.loadSkinXml (bytesOf (document)).getErrorMessage(), error);
        EXPECT_EQ (skin.getSection ("Panel"), nullptr);
    }
}

TEST (SkinManager, SortsEntriesByContentAndFallsBackForWhatIsMissing)
{
    const SkinRig shipped;
    const auto entry = [] (const char* name) { return readBuiltInEntry (BuiltInSkin::editor, name); };
    // Names and contents partly disagree: picture.svg holds a PNG picture and loads as an image,
    // since the content decides. hanging.svg has the form on which the XML parser would never
    // return, so it must be turned away before parsing.
    const auto archive = makeZip ({ { "picture.svg", entry ("dialog/ok.png") },
                                    { "logo.png", entry ("dialog/ok.png") },
                                    { "broken.svg", bytesOf ("no drawing") },
                                    { "hanging.svg", bytesOf ("<svg><g/><?x?> text</svg>") },
                                    { "drawing.SVG", entry ("icons/close.svg") },
                                    { "old.stf", bytesOf ("x") },
                                    { "broken.ttf", bytesOf ("not a font") },
                                    { "font.ttf", entry (SkinFonts::bold) } });
    TempFolder folder;
    (folder / "skin.xml").replaceWithText (validDocument);

    SkinManager skin;
    // The document is good, but the archive it names is not there yet. The same manager loads it
    // once the archive exists, so a failed attempt does not stand in the way.
    EXPECT_EQ (skin.loadDocument (folder / "skin.xml").getErrorMessage(), "Not a valid Skin file");
    (folder / "resources.zip").replaceWithData (archive.getData(), archive.getSize());
    ASSERT_TRUE (skin.loadDocument (folder / "skin.xml").wasOk());

    EXPECT_EQ (skin.getImage ("picture.svg").getWidth(), 96);
    EXPECT_EQ (skin.getDrawable ("picture.svg"), nullptr);
    EXPECT_EQ (skin.getDrawable ("broken.svg"), nullptr);
    EXPECT_EQ (skin.getDrawable ("hanging.svg"), nullptr);
    // Resource names, unlike section names, are looked up with their exact case.
    EXPECT_EQ (skin.getDrawable ("drawing.svg"), nullptr);
    ASSERT_NE (skin.getDrawable ("drawing.SVG"), nullptr);
    EXPECT_NE (skin.copyDrawable ("drawing.SVG").get(), skin.getDrawable ("drawing.SVG"));
    EXPECT_NE (skin.getTypeface ("font.ttf"), nullptr);
    EXPECT_EQ (skin.getTypeface ("broken.ttf"), nullptr);

    EXPECT_EQ (skin.getImage ("nowhere.png").getBounds(),
               shipped.skin.getImage (SkinManager::missingImageName).getBounds());
    EXPECT_EQ (skin.getImage ("logo.png").getWidth(), 96);
    // This static lookup goes by the hash of the name and is not bound to the manager above, so it
    // is expected to match the shipped logo and not the one just loaded.
    EXPECT_EQ (SkinManager::getImage (juce::String ("logo.png").hashCode64()).getWidth(),
               shipped.skin.getImage ("logo.png").getWidth());
}

TEST (SkinManager, RefusesDamagedPicturesAndKeepsTheRest)
{
    auto cutShort = shippedPicture();
    cutShort.setSize (cutShort.getSize() / 2);

    // libpng takes sides of up to a million pixels, and the reader allocates the whole picture before reading it.
    auto huge = shippedPicture();
    const std::span hugeBytes { static_cast<uint8_t*> (huge.getData()), huge.getSize() };
    // The signature takes 8 bytes and the first chunk's length and type 4 each, so the width
    // starts at 16 and the height 4 bytes later.
    constexpr size_t widthAt = 16, heightAt = 20;

    // The sides are stored highest byte first. A width of 96 is 00 00 00 60 and becomes 00 0f 00
    // 60, or 983136, just under libpng's limit.
    for (const auto side : { widthAt, heightAt })
        hugeBytes[side + 1] = 0x0f;

    mendPngChecks (hugeBytes);

    // Offsets count from the start of the chunk's type: 4 bytes of type and 8 of sides put the bit
    // depth at 12, and 4 of type and 13 of data put the check at 17. In the JPEG picture the
    // height and width start 5 bytes after the marker's 0xff, and 0x13 0x88 is 5000.
    const std::pair<const char*, juce::MemoryBlock> pictures[] {
        { "a check that fails", damagePicture ("IHDR", 17, true) },
        { "a bit depth that is none", damagePicture ("IHDR", 12) },
        { "compressed data that is damaged", damagePicture ("IDAT", 4) },
        { "line ends changed as in text", damagePicture ("\r\n", 0) },
        { "cut short", cutShort },
        { "sides of about a million pixels", huge },
        { "a JPEG picture whose second table is a comment",
          jpegPicture ([] (auto bytes, auto at) { bytes[at + 1] = 0xfe; }, 0xdb, 1) },
        { "a JPEG picture 5000 pixels square",
          jpegPicture ([] (auto bytes, auto at) { std::ranges::copy (std::array<uint8_t, 4> { 0x13, 0x88, 0x13, 0x88 },
                                                                     bytes.begin() + (std::ptrdiff_t) at + 5); },
                       0xc0) },
        { "a GIF picture whose code size no GIF has", gifPicture (20) } };

    for (const auto& [damage, picture] : pictures)
    {
        const auto zip = makeZip ({ { SkinManager::documentEntryName, bytesOf (validDocument) },
                                    { "damaged.png", picture },
                                    { "whole.png", shippedPicture() } });
        juce::ZipFile archive { new juce::MemoryInputStream (zip, true), true };

        SkinManager skin;
        // One bad picture does not fail the load. It is dropped while loading, so hasResource
        // already denies it, and its neighbour stays.
        ASSERT_TRUE (skin.loadArchive (archive).wasOk()) << damage;
        EXPECT_FALSE (skin.hasResource ("damaged.png")) << damage;
        EXPECT_EQ (skin.getImage ("whole.png").getWidth(), 96) << damage;
    }
}

TEST (SkinManager, DrawsADrawingWithoutThePicturesInIt)
{
    // 35 is the length of the array in gifPicture and has to change with it.
    const auto inside = juce::Base64::toBase64 (gifPicture (20).getData(), 35);
    const auto drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)"
                         R"(<rect width="4" height="4"/><g><image x="6" width="8" height="8" xlink:href=)"
                         "\"data:image/png;base64,"
                         + inside + "\"/></g></svg>";
    const auto zip = makeZip ({ { SkinManager::documentEntryName, bytesOf (validDocument) },
                                { "drawing.svg", bytesOf (drawing) } });
    juce::ZipFile archive { new juce::MemoryInputStream (zip, true), true };

    SkinManager skin;
    ASSERT_TRUE (skin.loadArchive (archive).wasOk());
    ASSERT_NE (skin.getDrawable ("drawing.svg"), nullptr);
    // The image would reach from x = 6 to 14, so bounds of 4 by 4 show that just the rectangle is
    // left.
    EXPECT_EQ (skin.getDrawable ("drawing.svg")->getDrawableBounds(), juce::Rectangle<float> (0, 0, 4, 4));
}

TEST (SkinManager, ReadsAPictureNoFurtherThanItsFileGoes)
{
    struct CountingStream final : juce::MemoryInputStream
    {
        using MemoryInputStream::MemoryInputStream;

        int read (void* destination, int size) override
        {
            ++reads;
            return MemoryInputStream::read (destination, size);
        }

        int reads = 0;
    };

    // The last chunk replaced by one that declares 2 GB, and the file ends.
    auto png = shippedPicture();
    // A last chunk holds no data: 4 bytes each for length, type and check.
    constexpr size_t lastChunkSize = 12;
    png.setSize (png.getSize() - lastChunkSize);
    // The length is 0x7ffffff0, or 2147483632 bytes, and a type that starts in lower case marks a
    // chunk that a PNG reader may skip. The literal is in two parts because the letters are hex
    // digits and would otherwise run on from \xf0.
    png.append ("\x7f\xff\xff\xf0" "abCd", 8);

    CountingStream stream { png, false };
    EXPECT_FALSE (juce::PNGImageFormat().decodeImage (stream).isValid());
    EXPECT_LT (stream.reads, 100);
}

TEST (SkinManager, RefusesEntriesThatDeclareTooMuchOrOtherThanTheyHold)
{
    const auto picture = shippedPicture();
    const auto honest = makeZip ({ { SkinManager::documentEntryName, bytesOf (validDocument) },
                                   { "declared.png", picture },
                                   { "a.png", picture }, { "b.png", picture }, { "c.png", picture },
                                   { "d.png", picture }, { "e.png", picture } });
    const auto megabytes = [] (uint32_t count) { return count << 20; };
    // Five entries of 15 MB declare 75 MB together. That fails the whole load, whereas a single
    // entry of 17 MB is merely left out.
    const auto declareFive = [&] (uint32_t each)
    {
        auto zip = honest;

        for (const auto* name : { "a.png", "b.png", "c.png", "d.png", "e.png" })
            zip = declareSize (zip, name, each);

        return zip;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock zip;
        bool loads, keepsDeclared;
    };

    // One byte more than the entry really holds is enough to drop it. A false size for the
    // document fails the load, as there is no skin without it.
    const Case cases[] {
        { "as it holds", honest, true, true },
        { "about 4 GB", declareSize (honest, "declared.png", 0xfffffff0), true, false },
        { "more than an entry may hold", declareSize (honest, "declared.png", megabytes (17)), true, false },
        { "more than it holds", declareSize (honest, "declared.png", (uint32_t) picture.getSize() + 1), true, false },
        { "a document of about 4 GB", declareSize (honest, SkinManager::documentEntryName, 0xfffffff0), false, false },
        { "more than a skin may hold, in all", declareFive (megabytes (15)), false, false },
    };

    for (const auto& [what, zip, loads, keepsDeclared] : cases)
    {
        juce::ZipFile archive { new juce::MemoryInputStream (zip, true), true };
        SkinManager skin;
        EXPECT_EQ (skin.loadArchive (archive).wasOk(), loads) << what;
        EXPECT_EQ (skin.hasResource ("declared.png"), keepsDeclared) << what;
        EXPECT_EQ (skin.hasResource ("a.png"), loads) << what;
    }
}

TEST (SkinValues, KeepTheirQuirks)
{
    // Text that is no known name is read as hex digits, and other characters are skipped: Black
    // leaves b, a and c, hence 0xbac. The last eight digits count, so 1FF666666 loses its 1, while
    // six digits leave the alpha at 0.
    const std::pair<const char*, juce::uint32> colours[] {
        { "kvsYellow", 0xffffbc00 }, { "Black", 0xbac },          { "0xFF666666", 0xff666666 },
        { "666666", 0x666666 },      { "1FF666666", 0xff666666 }, { "", 0 }
    };

    for (const auto& [text, argb] : colours)
        EXPECT_EQ (parseSkinColour (text).getARGB(), argb) << text;

    EXPECT_EQ (readHexColour ("black").getARGB(), 0xbacu);

    // JUCE's flags add up: centred is 4 + 32 and topRight is 2 + 8. An unknown word gives 0, and
    // leading digits are taken as the flags themselves.
    for (const auto& [text, flags] :
         { std::pair { "centred", 36 }, { "center", 0 }, { "12abc", 12 }, { "topRight", 10 } })
        EXPECT_EQ (parseSkinJustification (text), flags) << text;

    // A comma, semicolon, space or tab ends a number, so a comma followed by a space leaves an
    // empty one that reads as 0: "10, 20" starts with 10 0 20. Fractions are cut off, missing
    // numbers are 0 and a fifth is ignored.
    const std::pair<const char*, const char*> rectangles[] {
        { "0,-43,300,50", "0 -43 300 50" }, { "10;20 30\t40", "10 20 30 40" }, { "10, 20, 30, 40", "10 0 20 0" },
        { "  5,6,", "5 6 0 0" },            { "1.5,2.75,3,4,5", "1 2 3 4" },   { "+7", "7 0 0 0" },
        { "", "0 0 0 0" }
    };

    for (const auto& [text, expected] : rectangles)
        EXPECT_EQ (parseSkinRectangle (text).toString(), expected) << text;

    EXPECT_EQ (parseSkinRectangleFloat ("1.5,2.75,10,20"), juce::Rectangle<float> (1.5f, 2.75f, 10.0f, 20.0f));
}

TEST (SkinDrawing, MeasuresLineBreaksAsSpacesAndPlacesDrawingsAtTheirOwnSize)
{
    const SkinRig rig;
    const auto font = rig.skin.getFont (SkinFonts::regular, 16.0f);
    // A line break is as wide as a space here, and a space at the end counts towards the width.
    EXPECT_EQ (getTextWidth (font, "Low\nCut"), getTextWidth (font, "Low Cut"));
    EXPECT_GT (getTextWidth (font, "Low "), getTextWidth (font, "Low"));

    const auto element = juce::parseXML (R"(<Widget image="icons/close.svg" positionX="30" positionY="7"/>)");
    const auto drawing = createSkinDrawable (rig.skin, element.get());
    ASSERT_NE (drawing, nullptr);
    // The position comes from the element; the size is the drawing's own, as the element gives
    // none.
    EXPECT_EQ (drawing->getBoundsInParent().toString(), "30 7 24 24");
}

} // namespace qb7::test
