/*
 * Checks the skins built into the program and the block pictures that the image depot takes from
 * them. checkElement goes down a skin's element tree, lets findMistake judge the attributes that
 * have a value, and reports failures without stopping, so one run lists them together. Two tests
 * give the archive's memory back and compare what is read afterwards with the archive's own bytes.
 * findInk draws onto a clear canvas to tell whether a drawing leaves anything visible.
 */
#include "skin/ImageDepot.h"
#include "skin/SkinValues.h"
#include "support/SkinRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <regex>

namespace qb7::test
{

namespace
{
    bool matches (const juce::String& text, const std::regex& pattern)
    {
        // regex_match needs the whole text to fit, so a pattern that may start anywhere has to say
        // so with .* itself.
        return std::regex_match (text.toStdString(), pattern);
    }

    /** Where a drawing leaves anything visible on a clear canvas of that size. */
    juce::RectangleList<int> findInk (const juce::Drawable& drawing, juce::Point<int> size)
    {
        juce::Image image { juce::Image::ARGB, size.x, size.y, true };
        juce::Graphics g { image };
        drawing.draw (g, 1.0f);
        juce::RectangleList<int> ink;
        image.createSolidAreaMask (ink, 0.1f);
        return ink;
    }

    /** What is wrong with one attribute, or nothing. The readers accept all of these without a word. */
    juce::String findMistake (const SkinManager& skin, const juce::XmlElement& element, const juce::String& key,
                              const juce::String& value)
    {
        // Built once, as this runs for many attributes. The patterns are stricter than the
        // readers: 666666 has six digits and would be read with an alpha of 0, so it is refused
        // here, and "10, 20, 30, 40" is refused because its spaces would make it 10 0 20 0.
        static const std::regex resource { R"(.*\.(svg|png|ttf))" }, number { R"(-?[\d.]+)" },
            colourKey { "(.*Colou?r|colou?r[A-Z]|clr[A-Z]|gradient_clr|gradient(Top|Btm)).*|colou?r" },
            colour { "(0x)?[0-9a-fA-F]{8}|kvs[A-Za-z]+|black|white|0|true|false" },
            rectangleKey { "bounds.*|(?!pixelBuffer).*(Bounds|Placement|TextRect)|bgField" },
            rectangle { R"((-?[\d.]+,){3}-?[\d.]+)" };

        // A value may list several names, as in a.png;b.png. It is taken for such a list when it
        // ends like a file name, and each name is then looked up.
        if (matches (value, resource))
            for (const auto& name : juce::StringArray::fromTokens (value, ",;", {}))
                if (! skin.hasResource (name))
                    return "names nothing in the archive";

        // A key such as borderColourWidth fits the pattern too, so names with width in them are
        // passed over.
        if (matches (key, colourKey) && ! key.containsIgnoreCase ("width") && ! matches (value, colour))
            return "is not a colour of eight digits";

        if (matches (key, rectangleKey) && ! matches (value, rectangle))
            return "is not four numbers between bare commas";

        // 0 is what the parser gives for a word it does not know, such as center.
        if (key.endsWith ("Justify") && parseSkinJustification (value) == 0)
            return "is not a justification";

        if (key == "font" && ! element.hasAttribute ("fontSize") && element.hasTagName ("Widget"))
            return "has no fontSize";

        // This comes before the limit below, because getFloatValue reads a word as 0 and would
        // have it reported as merely too small.
        if (key.endsWithIgnoreCase ("fontSize") && ! matches (value, number))
            return "is not a size";

        // The line height. Roboto's letters are 0.85 of it, and under 13 pixels a label can no longer be read at
        // arm's length.
        if (key.endsWithIgnoreCase ("fontSize") && value.getFloatValue() < 16.0f)
            return "is smaller than text can be";

        if (key == "tooltip" && (element.hasAttribute ("labelText") || element.hasAttribute ("imageNormal")))
            return "is spelt toolTip for a button";

        return {};
    }

    // Checks the element's own attributes, then its children, and hands its path down for the
    // messages: an unnamed Panel in an unnamed skin element shows as /skin/Panel.
    void checkElement (const SkinManager& skin, const juce::XmlElement& element, const juce::String& parentPath)
    {
        const auto path = parentPath + "/" + element.getStringAttribute ("name", element.getTagName());

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto key = element.getAttributeName (i), value = element.getAttributeValue (i);

            // An empty value is let through, as it would otherwise fail the patterns for colours
            // and rectangles.
            if (const auto mistake = value.isEmpty() ? "" : findMistake (skin, element, key, value);
                mistake.isNotEmpty())
                ADD_FAILURE() << path << ": " << key << "=" << value.quoted() << " " << mistake;
        }

        for (const auto* child : element.getChildIterator())
            checkElement (skin, *child, path);
    }
} // namespace

TEST (ShippedSkins, NameOnlyResourcesThatExistAndHoldOnlyWellFormedValues)
{
    for (const auto which : { BuiltInSkin::editor, BuiltInSkin::tool })
    {
        const SkinRig rig { which };
        checkElement (rig.skin, *rig.skin.getSkinXml(), {});

        // These names are constants in the code, so the walk above would miss their absence if no
        // attribute mentions them.
        for (const auto* name : { SkinManager::missingImageName, SkinFonts::regular, SkinFonts::condensedItalic })
            EXPECT_TRUE (rig.skin.hasResource (name)) << name;
    }
}

TEST (ShippedSkins, ReadTheSameAfterTheirMemoryIsGivenBack)
{
    for (const auto which : { BuiltInSkin::editor, BuiltInSkin::tool })
    {
        const auto before = readBuiltInEntry (which, SkinManager::documentEntryName);
        releaseBuiltInArchive (which);
        EXPECT_EQ (readBuiltInEntry (which, SkinManager::documentEntryName), before);
        // Without this, two reads that both came back empty would pass as equal.
        EXPECT_FALSE (before.isEmpty());

        const SkinRig rig { which };
        EXPECT_TRUE (rig.skin.hasResource (SkinFonts::regular));
    }
}

TEST (ShippedSkins, DecodeWhatIsFirstAskedForLongAfterLoadingAsTheArchiveHoldsIt)
{
    const SkinRig rig;
    // The rig has loaded its skin by now, so the fonts and the drawing below are asked for after
    // the archive's memory is given back.
    releaseBuiltInArchive (BuiltInSkin::editor);

    // Fonts that no panel asks for at start.
    for (const auto* name : { SkinFonts::condensedItalic, SkinFonts::condensed })
    {
        SCOPED_TRACE (name);
        const auto entry = readBuiltInEntry (BuiltInSkin::editor, name);
        const auto expected = juce::Typeface::createSystemTypefaceFor (entry.getData(), entry.getSize());
        const auto typeface = rig.skin.getTypeface (name);
        ASSERT_NE (typeface, nullptr);
        // The two typefaces are separate objects, so their names and styles are compared. The next
        // line expects a second request to return the very same object.
        EXPECT_EQ (typeface->getName() + " " + typeface->getStyle(), expected->getName() + " " + expected->getStyle());
        EXPECT_EQ (rig.skin.getTypeface (name), typeface);
    }

    // A drawing is parsed on first use, and still draws.
    auto* drawing = rig.skin.getDrawable ("icons/close.svg");
    ASSERT_NE (drawing, nullptr);
    EXPECT_EQ (rig.skin.getDrawable ("icons/close.svg"), drawing);

    EXPECT_FALSE (findInk (*drawing, { 24, 24 }).isEmpty());
}

TEST (ImageDepot, BindsEachBlockTypeToItsEffectIds)
{
    const SkinRig rig;
    QB7ImageDepot depot;
    depot.loadSkin (rig.skin);

    // Several ids can share a set: 210 and 273 both find shunt, while 274, one further, finds
    // none. A null result is compared as an empty name.
    const std::pair<int, const char*> cases[] { { 62, "Cab" },    { 118, "Drive" }, { 119, "Drive" }, { 210, "shunt" },
                                                { 273, "shunt" }, { 274, "" },      { 74, "" },       { 0, "" } };

    for (const auto& [id, name] : cases)
    {
        const auto* set = depot.findBlockImages (id);
        EXPECT_EQ (set != nullptr ? set->name : juce::String(), name) << id;
    }

    EXPECT_EQ (depot.colorFilterEntries.front().colour.getARGB(), 0u);
}

TEST (ImageDepot, EveryBlockIconFillsItsCanvasInPureBlack)
{
    const SkinRig rig;
    QB7ImageDepot depot;
    depot.loadSkin (rig.skin);

    // Room for 33 tiles, in 3 rows of 11 cells. A thirty-fourth would start at y = 192, below the
    // sheet, and leave no trace.
    juce::Image sheet { juce::Image::RGB, 11 * 64, 3 * 64, true };
    juce::Graphics onSheet { sheet };
    int index = 0;

    for (const auto& set : depot.blockImageSets)
    {
        SCOPED_TRACE (set.name);
        EXPECT_FALSE (set.effectIds.empty());
        ASSERT_NE (set.normalDrawing, nullptr);
        EXPECT_EQ (set.normalDrawing->getDrawableBounds().toNearestInt().toString(), "0 0 47 21");

        // As a tile recolours it: anything not pure black would stay behind.
        const auto icon = set.normalDrawing->createCopy();
        EXPECT_TRUE (icon->replaceColour (juce::Colours::black, juce::Colours::transparentWhite));

        EXPECT_TRUE (findInk (*icon, { 47, 21 }).isEmpty());

        const auto tile = juce::Rectangle<int> { index % 11 * 64, index / 11 * 64, 62, 62 }.toFloat();
        ++index;
        onSheet.setGradientFill (juce::ColourGradient::vertical (set.gradientColour1, set.gradientColour2, tile));
        onSheet.fillRoundedRectangle (tile, 6.0f);
        icon->replaceColour (juce::Colours::transparentWhite, set.gradientColour2);
        icon->drawAt (onSheet, tile.getX() + 7.0f, tile.getY() + 6.0f, 1.0f);
    }

    juce::ImageComponent picture;
    picture.setImage (sheet);
    picture.setBounds (sheet.getBounds());
    saveSnapshot (picture, "block-icons");
}

} // namespace qb7::test
