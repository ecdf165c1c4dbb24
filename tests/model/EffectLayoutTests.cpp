/*
 * Feeds small XML documents to the layout managers and checks what they make of them: the variant
 * chosen for a firmware, control positions, resolved names, reported problems and reading on
 * demand. The Layouts fixture runs QB7EffectLayoutManager itself, from loadFromXml to
 * findLayoutForEffectType. CountingLayouts supplies its own names and controls instead and notes
 * the controls it reads, which lets the LayoutReading tests tell when a block type's pages are
 * read, and how often.
 */
#include "model/layout/QB7EffectLayoutManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qb7
{
namespace
{

struct Layouts : testing::Test
{
    // juce::parseXML gives null for malformed text and the result is dereferenced at once, so the
    // snippets passed in must be well-formed.
    void load (const juce::String& effectLayouts, const juce::String& rest = {})
    {
        const auto xml =
            juce::parseXML ("<CONFIG><EffectLayouts>" + effectLayouts + "</EffectLayouts>" + rest + "</CONFIG>");
        layouts.loadFromXml (*xml);
    }

    // The returned reference points into the fixture's own manager, so it is good for the current
    // test only and should be taken again after another load.
    const EffectLayout& loadReverb (const juce::String& variants)
    {
        load ("<EditorControls name='Reverb'><EffectVariants>" + variants + "</EffectVariants></EditorControls>");
        return *layouts.findLayoutForEffectType (BlockType::reverb);
    }

    // The at calls throw if the variant or the page was dropped on loading, which fails the test
    // there instead of reading past the end of a vector.
    const EffectPage& loadPage (const juce::String& content)
    {
        return loadReverb ("<EffectVariant name='All'><Page name='Basic' layout='LAYOUT_MIXER1'>" + content
                           + "</Page></EffectVariant>").variants.at (0).pages.at (0);
    }

    QB7EffectLayoutManager layouts;
};

/** A reverb and a delay whose pages hold spacers, noting each control that it reads, by its name. A control named
    "Odd" is a problem.
*/
struct CountingLayouts final : EffectLayoutManager
{
    CountingLayouts()
    {
        // Just the names that blockElement is called with are registered here. "Toaster" is left
        // out on purpose in the tests' terms: it has to come out as an unknown block type.
        addEffectTypeName ("Reverb", BlockType::reverb);
        addEffectTypeName ("Delay", BlockType::delay);
        addLayoutTypeName ("LAYOUT_MIXER1", PageLayoutId::mixer1);
    }

    int getEffectType (int) const override { return BlockType::none; }
    int getParameterId (int, const juce::String&) const override { return -1; }

    std::optional<ZnEditorControl> createEditorControl (int, const juce::XmlElement& xml,
                                                        juce::StringArray* problems) const override
    {
        ZnEditorControl control;
        control.name = xml.getStringAttribute ("name");
        control.kind = ControlKind::spacer;
        controlsRead.add (control.name);

        // The caller may pass null for problems, so the pointer is tested before the name. The
        // control is still returned, so an odd control is reported but not left out by this
        // method.
        if (problems != nullptr && control.name == "Odd")
            problems->add ("odd control");

        return control;
    }

    // Mutable because createEditorControl is const. It is appended to without a lock here, so the
    // threaded test depends on the base class letting one reader in at a time.
    mutable juce::StringArray controlsRead;
};

/** A block type's element with one page of the given controls. */
juce::String blockElement (const char* name, const juce::String& controls)
{
    return juce::String ("<EditorControls name='") + name + "'><EffectVariants><EffectVariant name='All'>"
           + "<Page name='Main' layout='LAYOUT_MIXER1'>" + controls + "</Page></EffectVariant></EffectVariants>"
           + "</EditorControls>";
}

} // namespace

TEST_F (Layouts, TheFirmwareDecidesOnVariantPagesAndControls)
{
    // The markup mixes parameters, ROW and editorcontrol with EditorControl, and the empty problem
    // list at the end shows that the case of a tag does not matter.
    const auto& layout = loadReverb (R"(
        <EffectVariant name="Spring" value="3, 4,,3" version_gtet="2,01"><Page name="Tank" layout="LAYOUT_MIXER1"/></EffectVariant>
        <EffectVariant name="Other">
          <Page name="Basic" layout="LAYOUT_MIXER1"><parameters><ROW>
            <editorcontrol name="Time" type="knob" parameterName="REVERB_TIME"/>
            <EditorControl name="Size" type="knob" parameterName="REVERB_SIZE" version_lt="2,01"/>
          </ROW></parameters></Page>
          <Page name="Pitch" layout="LAYOUT_MIXER2" version_gtet="2,01"/>
        </EffectVariant>)");

    const auto describe = [&] (VersionControl::Version firmware, int selector)
    {
        const auto* variant = layout.chooseVariant (firmware, selector);
        auto text = variant->name;

        for (const auto& page : variant->pages)
        {
            // chooseVariant settles the variant only. Pages and controls outside the firmware's
            // range are still in the lists, so whoever walks them has to ask appliesTo at both
            // levels.
            if (! page.appliesTo (firmware))
                continue;

            text << " " << page.pageNum << ":" << page.name;

            for (const auto& control : page.parameterControls)
                if (control.appliesTo (firmware))
                    text << " " << control.name;
        }

        return text;
    };

    // From "3, 4,,3" the empty item and the repeated 3 leave no entry.
    EXPECT_EQ (layout.variants[0].values, std::vector ({ 3, 4 }));
    // Selector 4 is in Spring's list, but firmware 2.0 lies below 2,01, so the choice falls to
    // Other, where Size still applies. At 2.1 Spring qualifies. At 3.0 selector 0 is not in
    // Spring's list, so Other is chosen again, now without Size and with Pitch as page 1.
    EXPECT_EQ (describe ({ 2, 0 }, 4), "Other 0:Basic Time Size");
    // Taken as a plain 66, the major number 0x42 would lie past 2,01 and select Spring; the
    // expected text is that of 2.0.
    EXPECT_EQ (describe (VersionControl::withoutBetaFlag (0x42, 0), 4), "Other 0:Basic Time Size");
    EXPECT_EQ (describe ({ 2, 1 }, 4), "Spring 0:Tank");
    EXPECT_EQ (describe ({ 3, 0 }, 0), "Other 0:Basic Time 1:Pitch");
    EXPECT_EQ (layouts.getUnresolved(), juce::StringArray());
}

TEST_F (Layouts, RowsNumberTheirColumnsAndCarryOffsets)
{
    const auto& page = loadPage (R"(<Mixer><Row/><Row>
        <EditorControl type="spacer" offsetX="20"/> <EditorControl type="spacer" col="4"/>
        <EditorControl type="spacer" offsetX="0"/> <EditorControl type="spacer" row="3"/></Row></Mixer>)");

    juce::StringArray places;

    for (const auto& control : page.mixerControls)
        places.add (juce::String::formatted ("%d,%d+%d", control.row, control.column, control.offsetX.value_or (0)));

    // The empty Row counts as row 0, so the spacers start in row 1. An explicit col does not move
    // the running column: after 0 and the explicit 4 come 1 and 2. The offset 20 carries over to
    // the second spacer until offsetX="0" ends it, and row="3" overrides the row while the column
    // runs on.
    EXPECT_EQ (places.joinIntoString (" "), "1,0+20 1,4+20 1,1+0 3,2+0");
}

TEST_F (Layouts, TablesGiveTheirControlsExactPositions)
{
    const auto& table = loadPage (R"(<Parameters>
        <Table position="100,40" vSpacing="30" effectName="ID_CAB1" parameterName="CABINET_MODE" value="1 2">
          <EditorControl type="knob" parameterName="CABINET_AIR"/> <EditorControl type="spacer" row="5"/>
          <EditorControl type="spacer" positionExact="7,8"/> <EditorControl type="spacer" offsetX="5" offsetY="1"/>
        </Table></Parameters>)").tables.at (0);

    juce::StringArray places;

    for (const auto& control : table.controls)
        places.add (control.exactPosition->toString());

    // Positions start at 100,40 and go down 30 a row. Row 5 gives 40 + 5 * 30 = 190. Neither the
    // explicit row nor positionExact uses up a running row, so the last spacer is in row 1: 100 +
    // 5 across and 40 + 30 + 1 = 71 down.
    EXPECT_EQ (places.joinIntoString ("; "), "100, 40; 100, 190; 7, 8; 105, 71");
    EXPECT_EQ (table.effectId, EffectId::cab1);
    EXPECT_TRUE (table.accepts (2) && ! table.accepts (0));
}

TEST_F (Layouts, AControlOfAnotherBlockResolvesItsNamesThere)
{
    // The page belongs to the reverb, but effectName moves the knob to the amp, so its parameter,
    // lock and controlling names are looked up there. The Field has no effectName and names a
    // reverb parameter.
    const auto& page =
        loadPage (R"(<Field placement="1,2,30,40" strokeColor="ff102030" controllingParamName="REVERB_TYPE"/>
        <EditorControl type="knob" effectName="ID_DISTORT1" parameterName="DISTORT_BRIGHTCAP" parameterOffset="3"
          dynamicParamId="true" lock="DISTORT_TYPE, BLOCK_MIX" knobDirection="Reverse" knobColor="kvsAqua"
          message="MESSAGE_TOGGLE" seperator_height="9" controllingParamName="DISTORT_MID" controllingParamValue="1,,2"
          controllingParamStrValue="On, Off" controllingParamNot="yes"/>)");

    const auto& knob = page.pageControls.at (0);
    EXPECT_EQ (knob.effectId, EffectId::amp1);
    EXPECT_EQ (knob.dynamicParamId, 23);
    EXPECT_EQ (knob.lockParamIds, (std::vector<uint16_t> { 10, 1 }));
    EXPECT_EQ (knob.knobDirection, KnobDirection::reverse);
    EXPECT_EQ (knob.knobColour.getARGB(), 0xff00ffff);
    EXPECT_EQ (knob.messageCode, ControlMessage::toggle);
    // The markup spells this attribute seperator_height, and the reader has to look for that
    // spelling.
    EXPECT_EQ (knob.separatorHeight, 9);
    // An empty item becomes 0 here and keeps its place, whereas a variant's value list drops it.
    EXPECT_EQ (knob.controllingParameter->values, (std::vector<int16_t> { 1, 0, 2 }));
    // The texts are split at the comma but not trimmed, so " Off" keeps its leading space.
    EXPECT_EQ (knob.controllingParameter->stringValues, juce::StringArray ("On", " Off"));
    EXPECT_TRUE (knob.controllingParameter->inverted);

    EXPECT_TRUE (page.fields.at (0).placement == juce::Rectangle<float> (1, 2, 30, 40));
    EXPECT_EQ (page.fields[0].strokeColour.getARGB(), 0xff102030);
}

TEST_F (Layouts, WhatDoesNotResolveIsLeftOutAndReported)
{
    load (
        R"(<EditorControls name="Toaster"/>
        <EditorControls name="Input" parameters="INPUT_Z; INPUT_MODE,INPUT_Z"><EffectVariants>
          <EffectVariant name="All">
            <Page name="Lost" layout="NOWHERE"><EditorControl type="spacer"/></Page>
            <Page name="Gate" layout="LAYOUT_MIXER1">
              <EditorControl name="Time" type="knob" parameterName="REVERB_TIME"/> <EditorControl type="emptyControl"/>
              <EditorControl type="dial" parameterName="INPUT_Z"/> <EditorControl type="graph_eq"/>
            </Page>
          </EffectVariant>
          <EffectVariant name="All"/>
        </EffectVariants></EditorControls>)",
        R"(<ModifierAssignment><EffectParameter id="Amp" name="BLOCK_MIX"/><EffectParameter id="Amp" name="BLOCK_MIX"/>
             <EffectParameter id="Toaster" name="BLOCK_MIX"/></ModifierAssignment>)");

    const auto* layout = layouts.findLayoutForEffectType (BlockType::input3);
    ASSERT_NE (layout, nullptr);
    ASSERT_EQ (layout->variants.size(), 1u);
    // Both the semicolon and the comma separate names. INPUT_Z counts twice because repeats are
    // kept, and INPUT_MODE adds nothing.
    EXPECT_EQ (layout->parameters, (std::vector<uint16_t> { 14, 14 }));
    // A page with an unknown layout loses its spacer but stays in the list, so Gate is still at
    // index 1. The second variant named "All", by contrast, is dropped as a whole.
    EXPECT_TRUE (layout->variants[0].pages.at (0).pageControls.empty());
    EXPECT_EQ (layout->variants[0].pages.at (1).pageControls.size(), 1u);
    // The repeated Amp entry counts once and the one for Toaster is left out.
    EXPECT_EQ (layouts.getModifierParameters().size(), 1u);

    EXPECT_EQ (layouts.getUnresolved().size(), 8);
    // The message leads from the block type through variant and page to the element, so the place
    // can be found in a long document. The index ties the test to the order in which problems are
    // listed.
    EXPECT_EQ (layouts.getUnresolved()[2],
               R"(Input: variant "All": page "Gate": EditorControl "Time" has unknown parameterName "REVERB_TIME")");
}

TEST (LayoutReading, ABlockTypesPagesAreReadWhenFirstAskedFor)
{
    CountingLayouts layouts;
    const auto reverbControls = "<EditorControl name='Time'/><EditorControl name='Mix'/>";
    layouts.loadFromXml (*juce::parseXML ("<CONFIG><EffectLayouts><EditorControls name='Toaster'/>"
                                          + blockElement ("Reverb", reverbControls)
                                          + blockElement ("Delay", "<EditorControl name='Odd'/>")
                                          + "</EffectLayouts></CONFIG>"));
    // Loading alone reads no control, not even to look for problems.
    EXPECT_EQ (layouts.controlsRead, juce::StringArray());

    const auto* reverb = layouts.findLayoutForEffectType (BlockType::reverb);
    ASSERT_NE (reverb, nullptr);
    // The second lookup must give the same object, and the two names noted below, once each, show
    // that it read nothing again.
    EXPECT_EQ (reverb, layouts.findLayoutForEffectType (BlockType::reverb));
    EXPECT_EQ (reverb->variants.at (0).pages.at (0).pageControls.size(), 2u);
    EXPECT_EQ (layouts.controlsRead, juce::StringArray ("Time", "Mix"));

    // The problems of every block type are listed, in the order of the document, as if all had been read at once.
    EXPECT_EQ (layouts.getUnresolved(), juce::StringArray ("unknown block type \"Toaster\"",
                                                           "Delay: variant \"All\": page \"Main\": odd control"));
    // Listing the problems had to read the delay, which adds "Odd"; the reverb was not read a
    // second time.
    EXPECT_EQ (layouts.controlsRead, juce::StringArray ("Time", "Mix", "Odd"));
}

// Any thread may ask first. Run under the thread sanitizer, this shows a read that is not guarded.
TEST (LayoutReading, ThreadsThatAskAtOnceShareOneReadingOfEachBlockType)
{
    juce::String controls;

    for (int i = 0; i < 200; ++i)
        controls << "<EditorControl name='c" << i << "'/>";

    CountingLayouts layouts;
    layouts.loadFromXml (*juce::parseXML ("<CONFIG><EffectLayouts>" + blockElement ("Reverb", controls)
                                          + blockElement ("Delay", controls)
                                          + "<EditorControls name='Toaster'/></EffectLayouts></CONFIG>"));

    // Half ask for the reverb and half for the delay; some ask for the problems, which reads both.
    std::array<const EffectLayout*, 6> found {};
    // Threads 0 and 3 ask for the problems and should find one, the unknown Toaster. The others
    // store 1 themselves, so that a single check serves the whole array.
    std::array<int, 6> problems {};
    std::vector<std::thread> threads;

    // The index is captured by value, since the loop goes on changing it while the threads run.
    // Each thread writes only its own elements of found and problems, so those arrays need no
    // lock.
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back (
            [&, i]
            {
                found[i] = layouts.findLayoutForEffectType (i % 2 == 0 ? BlockType::reverb : BlockType::delay);
                problems[i] = i % 3 == 0 ? layouts.getUnresolved().size() : 1;
            });

    // The results and controlsRead are read without a lock below, which is allowed only after the
    // threads have been joined.
    for (auto& thread : threads)
        thread.join();

    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto* layout = layouts.findLayoutForEffectType (i % 2 == 0 ? BlockType::reverb : BlockType::delay);
        ASSERT_EQ (found[i], layout) << i;
        EXPECT_EQ (layout->variants.at (0).pages.at (0).pageControls.size(), 200u) << i;
        EXPECT_EQ (problems[i], 1) << i;
    }

    // Two block types of 200 controls make 400 when each is read once; a second reading of either
    // would give 600.
    EXPECT_EQ (layouts.controlsRead.size(), 400);
}

TEST (ControlKinds, EveryKindIsFoundByItsNameAndCode)
{
    int code = 0;

    for (const auto& info : getControlKinds())
    {
        // The kinds have to be listed in the order of their codes, from 1 and without gaps, so a
        // new kind belongs at the place its code gives it.
        EXPECT_EQ ((int) info.kind, ++code);
        // Two kinds with the same name would fail here, as the lookup can return only one of them.
        EXPECT_EQ (findControlKind (info.name), info.kind);
    }

    EXPECT_EQ (code, 93);
}

} // namespace qb7
