#pragma once

#include "base/Juce.h"

#include <map>
#include <optional>

namespace qb7
{

class SkinManager;

/** A font held by name until it is first drawn or measured, so that a hidden panel's fonts cost nothing until it is
    shown. Its height is known at once. Without a skin it is the default typeface.
*/
class DeferredFont
{
public:
    DeferredFont() = default;
    DeferredFont (const SkinManager&, juce::String entryName, float height);
    explicit DeferredFont (const juce::Font& font) : resolved (font), height (font.getHeight()) {}

    const juce::Font& get() const;
    float getHeight() const noexcept { return height; }

    /** The same font at another height, still undecoded if this one is. */
    DeferredFont withHeight (float newHeight) const;

private:
    const SkinManager* skin = nullptr;
    juce::String entryName;
    mutable std::optional<juce::Font> resolved;
    float height = 14.0f;
};

/** A skin: the XML document that describes every panel, and the pictures, drawings and fonts that it names.

    The application owns the editor's skin for its whole life; KorvaneBot owns its own while it is open. A skin is
   loaded once and is read-only afterwards. What it lends by pointer dies with it. Message thread only.
*/
class SkinManager : public juce::FileBasedDocument
{
public:
    static constexpr auto documentEntryName = "__components.xml";
    static constexpr auto missingImageName = "missing_image_release.png";

    SkinManager();
    ~SkinManager() override;

    /** Reads one entry of the archive again: for a skin whose archive outlives it, so that its fonts are decoded only
        when they are first asked for. An empty block when there is no such entry.
    */
    using EntryReader = std::function<juce::MemoryBlock (const juce::String& entryName)>;

    /** Loads the document of an archive and then its resources. See BuiltInSkins.h for the shipped archives. */
    [[nodiscard]] juce::Result loadArchive (juce::ZipFile& archive, const std::function<void()>& beforeFonts = {},
                                            EntryReader fontReader = {});

    /** Parses and checks the document. After a failure the skin has no document. */
    [[nodiscard]] juce::Result loadSkinXml (const juce::MemoryBlock& documentText);

    /** Decodes every picture of the archive, PNG or JPEG. A drawing is parsed when it is first asked for, without the
        pictures that it may hold, and so is a font when there is a fontReader to read it again by then; without one,
        the fonts are decoded here. Decoded fonts come last: beforeFonts, when given, is called before the first of
        them, and at the latest before this returns. An archive that declares more than a skin may hold is refused, and
        a picture that would take the skin's pixels past what a skin may hold is left out.
    */
    [[nodiscard]] juce::Result loadArchiveResources (juce::ZipFile& archive,
                                                     const std::function<void()>& beforeFonts = {},
                                                     EntryReader fontReader = {});

    bool isLoaded() const noexcept { return skinXml != nullptr; }

    /** The root element, or null. */
    const juce::XmlElement* getSkinXml() const noexcept { return skinXml.get(); }

    /** The first section with this tag, ignoring case, or null. */
    const juce::XmlElement* getSection (juce::StringRef sectionName) const;

    /** The skin's own drawing of exactly this entry name, or a copy that the caller must delete. Null when absent. */
    juce::Drawable* getDrawable (const juce::String& entryName, bool makeCopy = false) const;

    /** A copy of a drawing, or null when absent. */
    std::unique_ptr<juce::Drawable> copyDrawable (const juce::String& entryName) const;

    /** The picture of any loaded skin, by juce::String::hashCode64 of its entry name, else the missing-image picture.
     */
    static juce::Image getImage (juce::int64 entryNameHash);

    /** As above, but this skin's own picture wins over another skin's of the same name. */
    juce::Image getImage (const juce::String& entryName) const;

    /** The typeface of a font entry, or null. */
    juce::Typeface::Ptr getTypeface (const juce::String& entryName) const;

    /** A font entry at a height; the default typeface when the entry is absent. */
    juce::Font getFont (const juce::String& entryName, float height = 14.0f) const;

    /** The same font, decoded only when it is first drawn or measured: for panels that may never be shown. */
    DeferredFont getDeferredFont (const juce::String& entryName, float height = 14.0f) const;

    /** True when the archive gave a usable picture, drawing or font of this name. */
    bool hasResource (const juce::String& entryName) const;

    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& xmlFile) override;
    juce::Result saveDocument (const juce::File&) override;
    juce::File getLastDocumentOpened() override { return {}; }
    void setLastDocumentOpened (const juce::File&) override {}

private:
    /** A drawing's text until it is first asked for, then what became of it. */
    struct Drawing
    {
        juce::MemoryBlock text;
        std::unique_ptr<juce::Drawable> drawable;
    };

    /** A font that is still to be read through the fontReader, or its typeface. */
    struct FontEntry
    {
        bool pending = false;
        juce::Typeface::Ptr typeface;
    };

    juce::Result adoptDocument (std::unique_ptr<juce::XmlElement> root);
    void loadEntry (const juce::String& entryName, const juce::MemoryBlock& content);
    juce::Drawable* findDrawable (const juce::String& entryName) const;
    juce::Typeface::Ptr findTypeface (const juce::String& entryName) const;

    std::unique_ptr<juce::XmlElement> skinXml;
    std::map<juce::String, juce::Image> images;
    juce::int64 decodedPixels = 0;

    // Most of the skin's drawings and some of its fonts serve panels that are seldom or never shown: each is decoded
    // on first use rather than kept decoded from the start.
    juce::CriticalSection decodingLock;
    mutable std::map<juce::String, Drawing> drawables;
    mutable std::map<juce::String, FontEntry> typefaces;
    EntryReader fontReader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinManager)
};

/** The whole content of the entry with exactly this name; empty when there is none, when it declares more than a
    skin's entry may hold, or when it holds other than it declares.
*/
juce::MemoryBlock readArchiveEntry (juce::ZipFile& archive, const juce::String& entryName);

/** The entry as text, read as decodeText() reads it: MemoryBlock::toString() would keep a malformed character, which
    JUCE's parsers step past the end of the text over.
*/
juce::String readArchiveText (juce::ZipFile& archive, const juce::String& entryName);

/** Entry names of the fonts that both shipped skins hold. */
namespace SkinFonts
{
    inline constexpr auto regular = "Fonts/Roboto-Regular.ttf";
    inline constexpr auto medium = "Fonts/Roboto-Medium.ttf";
    inline constexpr auto bold = "Fonts/Roboto-Bold.ttf";
    inline constexpr auto italic = "Fonts/Roboto-Italic.ttf";
    inline constexpr auto boldItalic = "Fonts/Roboto-BoldItalic.ttf";
    inline constexpr auto condensed = "Fonts/Roboto_SemiCondensed-Regular.ttf";
    inline constexpr auto condensedMedium = "Fonts/Roboto_SemiCondensed-Medium.ttf";
    inline constexpr auto condensedBold = "Fonts/Roboto_SemiCondensed-Bold.ttf";
    inline constexpr auto condensedItalic = "Fonts/Roboto_SemiCondensed-Italic.ttf";
} // namespace SkinFonts

} // namespace qb7
