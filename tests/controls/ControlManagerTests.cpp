/*
 * Turns layout items into controls and checks the result: whether a control comes out at all,
 * where it lies, how it is set up and what it then shows for a record. An item carries the kind,
 * the parameter and the cell; createControl() combines it with the page layout, the effect
 * definitions and the user's settings, so a test sets those first and creates afterwards. Two
 * tests do without the shipped skin, one with small skins written inline and one with none. The
 * first test also lays its controls on two sheets and saves them as pictures.
 */
#include "controls/ControlTemplates.h"
#include "controls/dials/ZnRotaryKnob.h"
#include "controls/displays/ZnGraphCtrl.h"
#include "controls/displays/ZnMeterCtrl.h"
#include "skin/SkinDrawing.h"
#include "skin/SkinValues.h"
#include "support/ControlRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

using Kind = ControlKind;

struct ControlManager : testing::Test,
                        ControlRig
{
    ControlManager() : ControlRig (Start::fresh) {}
};

/** Lays controls out in rows, each under the name of its kind. */
class ContactSheet : public juce::Component
{
public:
    void add (std::unique_ptr<KVSEffectParam> control, const juce::String& kindName)
    {
        auto& component = *control->asComponent();
        const auto width = std::max (component.getWidth(), 7 * kindName.length());

        // The sheet's height already includes the lowest control and a gap, so a new row starts
        // clear of the tallest control above it.
        if (next.x + width > sheetWidth)
            next = { gap, getHeight() };

        names.emplace_back (kindName, next);
        component.setTopLeftPosition (next.translated (0, 18));
        addAndMakeVisible (component);
        next.x += width + gap;
        setSize (sheetWidth, std::max (getHeight(), component.getBottom() + gap));
        controls.push_back (std::move (control));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (Palette::panel);
        g.setColour (Palette::disabled);

        for (const auto& [name, place] : names)
            g.drawSingleLineText (name, place.x, place.y + 11);
    }

private:
    static constexpr int sheetWidth = 1500, gap = 14;

    juce::Point<int> next { gap, gap };
    std::vector<std::pair<juce::String, juce::Point<int>>> names;
    // The sheet owns the controls. As a member this is destroyed before the Component base, so the
    // controls can still leave their parent.
    std::vector<std::unique_ptr<KVSEffectParam>> controls;
};

// Gives a control something to show. Meters and graphs also take data through their own methods,
// so they are picked out by type. The record's last field becomes 1 or 0, which fits the two
// labels.
void showSampleValue (KVSEffectParam& control, bool on)
{
    control.setModifierAttached (true);
    control.setModifierEnabled (on);
    control.setValueLabels ({ "Sine", "Triangle" }, { 0, 1 });
    control.showRecord ({ control.effectId, control.parameterId, "-12.50 dB", on ? 0.7f : 0.0f, on });

    if (auto* meter = dynamic_cast<ZnMeterCtrl*> (&control))
        meter->setMeterValue (0.6f);

    if (auto* graph = dynamic_cast<ZnGraphCtrl*> (&control))
    {
        std::vector<float> wave;

        // One turn of the sine takes 2 pi x 14, about 88 points, so 128 points show nearly one and
        // a half waves, between -0.7 and 0.7.
        for (int i = 0; i < 128; ++i)
            wave.push_back (0.7f * std::sin ((float) i / 14.0f));

        graph->setLineData (0, wave);
        graph->setLineCursor (0, 0.3f);
    }
}

TEST_F (ControlManager, EveryKindIsBuiltFromTheShippedSkin)
{
    std::array<ContactSheet, 2> sheets;

    for (const auto& info : getControlKinds())
    {
        SCOPED_TRACE (info.name);

        auto item = makeItem (info.kind, info.kind == Kind::sliderMiniA ? "16" : "Low Cut");
        item.sectionLabelPixelCount = 212;
        item.separatorHeight = 60;
        item.minDb = -40.0f;
        item.maxDb = info.kind == Kind::meterOutputVuVert ? 20.0f : 6.0f;

        auto control = create (item);

        if (info.kind == Kind::spacer || info.kind == Kind::readoutLeftLabel)
        {
            EXPECT_EQ (control, nullptr);
            continue;
        }

        // Among the kinds that get this far, the menu arrow alone has no widget in the skin, and
        // it must be built all the same.
        EXPECT_EQ (findSkinWidget (skin.getSection ("GenericControls"), info.name) != nullptr,
                   info.kind != Kind::labelMenuArrow);
        EXPECT_NE (control, nullptr);

        if (control == nullptr)
            continue;

        EXPECT_FALSE (control->asComponent()->getBounds().isEmpty());
        showSampleValue (*control, (int) info.kind % 4 != 0);
        // The condition is used as an index: false is sheet 0, true is sheet 1 for graphs and
        // drop-downs.
        sheets[info.family == ControlFamily::graph || info.family == ControlFamily::dropDown].add (std::move (control),
                                                                                                   info.name);
    }

    saveSnapshot (sheets[0], "controls");
    saveSnapshot (sheets[1], "controls-lists-and-graphs");
}

TEST (ControlTemplates, AKindIsReadFromItsOwnWidgetsWhenFirstAskedForAndForgottenWithItsSkin)
{
    const auto makeSkin = [] (int knobWidth)
    {
        const auto document = juce::String ("<SKIN skinEngineVersion='2.0' skin='x.zip'><GenericControls>"
                                            "<Widget name='knobMini' bounds='0,0,10,60'/>"
                                            "<Widget name='knobMini' bounds='0,0,WIDTH,60'/>"
                                            "<Widget name='toggle' bounds='0,0,30,40'/>"
                                            "<Widget name='labelBold' bounds='0,0,90,16'/>"
                                            "<Widget name='readoutValueFloat' bounds='0,0,70,20'/>"
                                            "</GenericControls></SKIN>")
                                  .replace ("WIDTH", juce::String (knobWidth));
        auto skin = std::make_unique<SkinManager>();
        EXPECT_TRUE (skin->loadSkinXml ({ document.toRawUTF8(), document.getNumBytesAsUTF8() }).wasOk());
        return skin;
    };

    // Both skins outlive the templates, which get plain pointers, and differ just in the width of
    // the second knobMini, 50 against 80.
    const auto first = makeSkin (50), second = makeSkin (80);
    ControlTemplates templates;
    templates.load (first.get());

    // The last of a kind's Widgets is the one that counts, as the skin's readers each start afresh.
    EXPECT_EQ (templates.knobs[ControlKind::knobMini].bounds, juce::Rectangle (0, 0, 50, 60));
    EXPECT_EQ (templates.toggles[ControlKind::toggle].bounds, juce::Rectangle (0, 0, 30, 40));
    EXPECT_EQ (templates.labels[ControlKind::labelBold].bounds, juce::Rectangle (0, 0, 90, 16));
    EXPECT_EQ (templates.valueReadout.bounds, juce::Rectangle (0, 0, 70, 20));

    // A kind that the skin leaves out, or that belongs to another family, has the family's defaults.
    EXPECT_TRUE (templates.knobs[ControlKind::knob].bounds.isEmpty());
    EXPECT_TRUE (templates.knobs[ControlKind::toggle].bounds.isEmpty());
    EXPECT_TRUE (templates.toggles[ControlKind::knobMini].bounds.isEmpty());

    // The knobMini template was already read from the first skin, so a stale entry would still be
    // 50 wide.
    templates.load (second.get());
    EXPECT_EQ (templates.knobs[ControlKind::knobMini].bounds, juce::Rectangle (0, 0, 80, 60));
}

TEST_F (ControlManager, WithoutASkinNoKindCrashesAndThoseThatNeedATemplateAreLeftOut)
{
    const QB7ControlManager bare (controls.getContext());

    for (const auto& info : getControlKinds())
    {
        // The last two are null with a skin as well; the knobs, faders and labelCabName are
        // missing because they have no template.
        const bool leftOut = info.family == ControlFamily::knob || info.family == ControlFamily::fader
                             || info.kind == Kind::labelCabName || info.kind == Kind::spacer
                             || info.kind == Kind::readoutLeftLabel;

        EXPECT_EQ (bare.createControl (EffectId::amp1, makeItem (info.kind), nullptr, false) == nullptr, leftOut)
            << info.name;
    }
}

TEST_F (ControlManager, ControlsGoToTheirCellUnlessTheyHaveAPlaceOfTheirOwn)
{
    ZnPageLayout layout;
    std::tie (layout.parametersX, layout.parametersY, layout.parametersSpacingX, layout.parametersSpacingY)
        = std::tuple (140, 28, 110, 174);
    std::tie (layout.mixerX, layout.mixerY, layout.mixerSpacingX, layout.mixerSpacingY) = std::tuple (900, 10, 50, 100);
    layout.btnBypassPosition = { 1059, 290 };

    auto item = makeItem (Kind::knob);
    item.column = 3;
    item.row = 1;
    item.offsetX = 20;

    const auto bounds = [&] (bool inMixer = false)
    { return controls.createControl (EffectId::amp1, item, &layout, inMixer)->asComponent()->getBounds(); };

    // x is 140 + 3 x 110 + 20 = 490 and y is 28 + 174 = 202. In the mixer x is 900 + 3 x 50 + 20 =
    // 1070 and y is 10 + 100 = 110.
    EXPECT_EQ (bounds(), juce::Rectangle (490, 202, 102, 140));
    EXPECT_EQ (bounds (true).getPosition(), juce::Point (1070, 110));

    item.kind = Kind::sectionLabel;
    item.sectionLabelColumnCount = 2;
    EXPECT_EQ (bounds().getWidth(), 220);

    item.kind = Kind::btnBypass;
    EXPECT_EQ (bounds().getPosition(), juce::Point (1059, 290));

    // The item is still a bypass button, so its exact position beats the layout's place for that
    // button, which in turn beat the cell.
    item.exactPosition = { 140, 130 };
    EXPECT_EQ (bounds().getPosition(), juce::Point (140, 130));
}

TEST_F (ControlManager, AKnobTakesItsDefinitionItsItemAndThePreferences)
{
    // Stored under 12, since the item's parameter 10 and offset 2 add up to that. The upper end of
    // the range becomes 8 x 1000 = 8000.
    effects.editParamStringList (EffectId::delay1, 12, EffectManager::IfMissing::create, [] (ParamStringList& list)
    {
        list.kind = DisplayKind::firstInteger << 4;
        list.maximum = 8.0f;
        list.displayScale = 1000.0f;
        list.flags = ParamStringList::modifiableFlag;
    });

    settings.knobTracking = KnobTracking::circular;
    settings.mouseScrolling = MouseScrolling::disabled;

    auto item = makeItem (Kind::knob, "Time", 10);
    item.effectId = EffectId::delay1;
    item.parameterOffset = 2;
    item.lockParamIds = { 19, 19 };
    item.knobDirection = KnobDirection::bipolar;

    const auto control = create (item);
    auto& knob = dynamic_cast<ZnRotaryKnob&> (*control);

    EXPECT_EQ (knob.effectId, EffectId::delay1);
    EXPECT_EQ (knob.parameterId, 12);
    EXPECT_EQ (knob.modifierParameterId, 12);
    EXPECT_EQ (knob.rangeHigh, 8000.0f);
    EXPECT_EQ (knob.valueKind, KVSEffectParam::integerValueKind);
    EXPECT_TRUE (knob.modifierAttached);
    EXPECT_EQ (knob.lockParameterIds, std::vector<uint16_t> { 19 });
    EXPECT_EQ (knob.dragMode, KVSRotaryKnob::DragMode::circular);
    EXPECT_FALSE (knob.wheelEnabled);

    // The brackets in the text mark a value that the tempo sets, so the knob is disabled with a
    // hint. Being bipolar, its arc starts at 0, the middle, and reaches 150 degrees at the full
    // value of 1.
    knob.showRecord ({ EffectId::delay1, 12, "(500 ms)", 1.0f, 0 });
    EXPECT_FALSE (knob.isEnabled());
    EXPECT_EQ (knob.getTooltip(), "Set Tempo to 'NONE' to adjust this setting.");
    EXPECT_EQ (knob.getValueArc().first, 0.0f);
    EXPECT_FLOAT_EQ (knob.getValueArc().second, juce::degreesToRadians (150.0f));

    settings.knobTracking = KnobTracking::linear;
    settings.mouseScrolling = MouseScrolling::reversed;
    // Brings a knob that already exists up to date with changed settings, without building it
    // again.
    applyInputPreferences (knob, settings);
    EXPECT_EQ (knob.dragMode, KVSRotaryKnob::DragMode::linear);
    EXPECT_TRUE (knob.wheelEnabled && knob.wheelReversed);
}

TEST_F (ControlManager, ACabinetKnobIsDisabledWhileItDoesNotApply)
{
    const auto knob = create (makeItem (Kind::knob, "Spread", 75), EffectId::cab1);

    knob->showRecord ({ EffectId::cab1, 75, "N/A" });
    EXPECT_FALSE (knob->asComponent()->isEnabled());
    knob->showRecord ({ EffectId::cab1, 75, "50 %" });
    EXPECT_TRUE (knob->asComponent()->isEnabled());
}

TEST (ControlManagerWithADevice, ADropDownListsTheValuesOfItsParameter)
{
    // Uses the rig's default start, not the fresh one of the fixture, as the parameter's
    // definition with its texts must be there already.
    ControlRig rig;
    const auto control = rig.create (rig.makeItem (Kind::dropdown2, "Type", ParamId::ampType));
    const auto definition = rig.effects.findParamStringList (EffectId::amp1, ParamId::ampType);
    ASSERT_NE (definition, nullptr);
    EXPECT_EQ ((int) control->getValueLabels().size(), definition->texts.size());

    control->showRecord ({ EffectId::amp1, ParamId::ampType, "", 2.0f, 2 });
    EXPECT_TRUE (control->getValueText().equalsIgnoreCase (definition->texts[2])) << control->getValueText();
}

TEST_F (ControlManager, MetersShowDecibelsWithinTheirRange)
{
    auto item = makeItem (Kind::meterGainVert);
    item.minDb = -20.0f;
    const auto control = create (item);
    auto& meter = dynamic_cast<ZnMeterCtrl&> (*control);

    // A level of 0.31623 is -10 dB by 20 log10, half way between -20 and 0. Level 0 has no finite
    // decibel value and is held at -20; level 2, about +6 dB, is held at 0.
    for (const auto& [level, text, proportion] : { std::tuple { 0.0f, "-20.0 dB", 0.0f },
                                                   std::tuple { 0.31623f, "-10.0 dB", 0.5f },
                                                   std::tuple { 2.0f, "0.0 dB", 1.0f } })
    {
        meter.showRecord ({ .value = level });
        EXPECT_EQ (meter.getReadoutText(), text);
        EXPECT_NEAR (meter.getProportion(), proportion, 0.001f);
    }
}

TEST_F (ControlManager, AGraphKeepsItsLinesSoundWhateverArrives)
{
    auto item = makeItem (Kind::graphFilter);
    item.graphIndices = { 0, 2, 5, -1 };
    item.graphMarkerX = 30;
    const auto control = create (item);
    auto& graph = dynamic_cast<ZnGraphCtrl&> (*control);
    auto& curves = graph.getDisplay().curves;

    EXPECT_TRUE (graph.showsLine (0) && graph.showsLine (2));
    EXPECT_FALSE (graph.showsLine (1) || graph.showsLine (5));

    EXPECT_TRUE (graph.storeStamp (0, 7));
    EXPECT_FALSE (graph.storeStamp (2, 7)) << "linked lines share their stamp";

    const float values[] { 1.0f, NAN, INFINITY, -2.5f };
    // Line -1 does not exist. These calls come before any real data, so that the empty list proves
    // they stored nothing.
    graph.setLineData (-1, values);
    graph.setLineCursor (-1, 0.5f);
    EXPECT_TRUE (curves.isEmpty());

    graph.setLineData (0, values);
    // NaN and infinity become 0, which leaves finite points to draw; -2.5 is kept.
    EXPECT_EQ (curves[0]->values, (std::vector { 1.0f, 0.0f, 0.0f, -2.5f }));

    EXPECT_FALSE (graph.showMarkerRecord ({ .paramId = 31, .value = 1.0f }));
    EXPECT_TRUE (graph.showMarkerRecord ({ .paramId = 30, .value = 1.0f }));
    EXPECT_EQ (curves[0]->cursorIndex, 3);
    EXPECT_EQ (curves[2]->cursorIndex, -1);
}

} // namespace
} // namespace qb7::test
