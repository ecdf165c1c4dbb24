/*
 * Makes one editor control from one layout item. build() picks a method by the item's kind or
 * family; the control starts from its skin template, except for the menu arrow, and the item's own
 * settings are then laid over it. The block type and parameter id steer a few special cases, such
 * as percentage fields and numbered drop-down items. The builder holds references to the
 * templates, context and item and a pointer to the page layout, so these must outlive it. Building
 * changes none of its members.
 */
#include "controls/ControlBuilder.h"

#include "controls/ControlTemplates.h"
#include "controls/QB7ControlManager.h"
#include "controls/TempoParameters.h"
#include "controls/cabinet/QB7CabNameLabel.h"
#include "device/protocol/ParameterNames.h"
#include "skin/SkinManager.h"
#include "widgets/dials/KVSSliderBar.h"

namespace qb7
{

namespace
{
    constexpr float knobSweepDegrees = 300.0f;

    /** The device brackets a value that follows the tempo. */
    constexpr juce::juce_wchar lockedValuePrefix = '(';

    /** The cabinet block's blends read "N/A" while they don't apply. */
    constexpr juce::juce_wchar notApplicablePrefix = 'N';

    // The block type is tested along with the id, so the two blends count only inside a cabinet
    // block. The free function paramId() turns a name into an id here; inside ControlBuilder's
    // methods the field of the same name hides it.
    bool mayBeNotApplicable (int blockType, int id)
    {
        return blockType == BlockType::cab && (id == paramId ("CABINET_BLEND1") || id == paramId ("CABINET_BLEND2"));
    }

    bool hasNumberedItems (int blockType, int id)
    {
        return blockType == BlockType::cab
               && (id == paramId ("CABINET_TAVIK_TYPE1") || id == paramId ("CABINET_TAVIK_TYPE2"));
    }

    /** The controllers' "set all" fields take the percentage that their steps and scene values are set to. */
    bool takesPercentage (int blockType, int id)
    {
        return blockType == BlockType::controllers
               && (id == paramId ("CONTROLLERS_SEQ_VAL_ALL") || id == paramId ("CONTROLLERS_SCENE1_VAL_ALL")
                   || id == paramId ("CONTROLLERS_SCENE2_VAL_ALL") || id == paramId ("CONTROLLERS_SCENE3_VAL_ALL")
                   || id == paramId ("CONTROLLERS_SCENE4_VAL_ALL"));
    }

    // Any direction other than reverse and bipolar fills forward.
    FillDirection toFillDirection (KnobDirection direction)
    {
        return direction == KnobDirection::reverse   ? FillDirection::reverse
               : direction == KnobDirection::bipolar ? FillDirection::bipolar
                                                     : FillDirection::forward;
    }

    // A default-constructed colour, which is transparent black, stands for "not set", so a layout
    // item can't ask for exactly that colour.
    bool isGiven (juce::Colour colour) { return colour != juce::Colour(); }
} // namespace

ControlBuilder::ControlBuilder (const ControlTemplates& templatesToUse, const ControlContext& contextToUse,
                                const ZnEditorControl& itemToBuild, const PageLayout* pageLayout, uint16_t effectId,
                                uint16_t boundParamId)
    : templates (templatesToUse),
      context (contextToUse),
      item (itemToBuild),
      layout (pageLayout),
      blockType (effectIdToType (effectId)),
      paramId (boundParamId)
{
}

// The result is null for a family without a case below, for a knob whose template yields nothing,
// and for a readout that is neither the cabinet number nor the float value, so a caller has to
// test it before use.
std::unique_ptr<KVSEffectParam> ControlBuilder::build() const
{
    // These three kinds are settled before the family switch, as each is made differently from the
    // rest of its family: the switch would send a label to buildLabel() and a readout to
    // buildReadout().
    if (item.kind == ControlKind::labelMenuArrow)
        return buildMenuArrow();

    if (item.kind == ControlKind::labelCabName)
        return createCabNameLabelFromSkin (templates.labels[item.kind], context);

    if (item.kind == ControlKind::readoutCabNumber)
        return createCabNumReadoutFromSkin (templates.cabNumber, context);

    // clang-format off
    switch (getControlFamily (item.kind))
    {
        case ControlFamily::knob:        return buildKnob();
        case ControlFamily::fader:       return ZnSliderComponent::createFromSkin (templates.faders[item.kind], item.name);
        case ControlFamily::toggle:      return createToggleFromSkin (templates.toggles[item.kind]);
        case ControlFamily::button:      return isImageButton (item.kind) ? buildImageButton() : buildButton();
        case ControlFamily::dropDown:    return buildDropDown();
        case ControlFamily::meter:       return buildMeter();
        case ControlFamily::label:
        case ControlFamily::placeholder: return buildLabel();
        case ControlFamily::graph:       return buildGraph();
        case ControlFamily::readout:     return buildReadout();
        case ControlFamily::sliderBar:   return buildSliderBar();
        case ControlFamily::dynamicCab:  return createTavikControlFromSkin (templates.dynamicCabs[item.kind]);
        default:                         return nullptr;
    }
    // clang-format on
}

//==============================================================================
void ControlBuilder::setUpDisabling (DisablingPrefix& control) const
{
    control.disableOnPrefix = true;
    // A control has a single disabling prefix. For the two cabinet blends it is 'N', so a
    // bracketed value doesn't disable them; for every other parameter it is '('.
    control.disablePrefixChar = mayBeNotApplicable (blockType, paramId) ? notApplicablePrefix : lockedValuePrefix;

    // One tempo parameter among the item's locks is enough for this hint. An item without locks
    // keeps the tooltip it has.
    if (std::ranges::any_of (item.lockParamIds, [this] (int id) { return isTempoParameter (blockType, id); }))
        control.disabledTooltip = "Set Tempo to 'NONE' to adjust this setting.";
}

ControlBuilder::Control ControlBuilder::buildKnob() const
{
    auto knob = createKnobFromSkin (templates.knobs[item.kind], item.name);

    // The setters below dereference the knob, so this test has to stay ahead of them.
    if (knob == nullptr)
        return nullptr;

    knob->setSweepAngle (knobSweepDegrees);
    knob->setArcDirection (toFillDirection (item.knobDirection));
    setUpDisabling (*knob);

    // The template's arc colour stays unless the item gives one.
    if (isGiven (item.knobColour))
        knob->setArcColour (item.knobColour);

    // This colour is tested for presence rather than against the default colour, so any colour can
    // be given here.
    if (item.controlLabelColour)
        knob->setCaptionColour (*item.controlLabelColour);

    return knob;
}

ControlBuilder::Control ControlBuilder::buildSliderBar() const
{
    auto bar = createSliderBar (templates.sliderBars[item.kind]);
    // A bar shares the knob's layout fields: knobDirection sets which way it fills and knobColour
    // colours its track.
    bar->setFillDirection (toFillDirection (item.knobDirection));
    setUpDisabling (*bar);

    if (isGiven (item.knobColour))
        bar->setTrackColour (item.knobColour);

    return bar;
}

//==============================================================================
ControlBuilder::Control ControlBuilder::buildButton() const
{
    auto button = QB7RectTextBtn::createFromSkin (templates.buttons[item.kind], true);
    button->setClickingTogglesState (item.toggleButton);

    // The other kinds carry the skin's own text.
    for (auto kind : { ControlKind::btnRectangle, ControlKind::btnRectangleToggle, ControlKind::btnSquare,
                       ControlKind::btnMute, ControlKind::btnKillDry })
        if (item.kind == kind)
            button->setText (item.name);

    return button;
}

ControlBuilder::Control ControlBuilder::buildImageButton() const
{
    auto button = createImageButtonFromSkin (templates.imageButtons[item.kind]);
    // Clicking the image leaves the keyboard focus where it was.
    button->setWantsKeyboardFocus (false);
    button->setClickingTogglesState (item.toggleButton);
    button->sendsClickCode = true;
    // An empty colour is transparent, so neither the on nor the off state paints a background
    // behind the image.
    button->setColour (juce::DrawableButton::backgroundColourId, {});
    button->setColour (juce::DrawableButton::backgroundOnColourId, {});
    return button;
}

ControlBuilder::Control ControlBuilder::buildMenuArrow() const
{
    auto button = QB7ControlManager::createMenuArrowButton();
    // The item's name serves as the tooltip here, not as button text.
    button->setTooltip (item.name);
    button->setClickingTogglesState (item.toggleButton);
    button->SetBtnClickedChangeCode (PARAM_CHANGE_CODE::clicked);
    return button;
}

//==============================================================================
ControlBuilder::Control ControlBuilder::buildDropDown() const
{
    auto dropDown = QB7DropDownCtrl::createFromSkin (templates.dropDowns[item.kind], context.prompts);
    dropDown->numberedItems = hasNumberedItems (blockType, paramId);

    if (item.kind == ControlKind::dropdownConfigurable)
    {
        // One dimension other than 0 is enough, and then both are passed on: width 120 with height
        // 0 calls setControlSize (120, 0). With both at 0 the template's size stays.
        if (item.dropDownWidth != 0 || item.dropDownHeight != 0)
            dropDown->setControlSize (item.dropDownWidth, item.dropDownHeight);

        if (item.dropDownEditable)
            dropDown->enableTextEntry();
    }

    return dropDown;
}

ControlBuilder::Control ControlBuilder::buildMeter() const
{
    auto meter = createMeterCtrlFromSkin (templates.meters[item.kind]);

    // This one kind ignores the item's decibel limits and keeps the range it was created with.
    if (item.kind != ControlKind::meterRelHorzNoReadout)
        meter->setDecibelRange (item.minDb, item.maxDb);

    return meter;
}

ControlBuilder::Control ControlBuilder::buildGraph() const
{
    auto graph = createGraphCtrlFromSkin (templates.graphs[item.kind]);
    graph->linkedLines = item.kind == ControlKind::graphFilter || item.kind == ControlKind::graphManytap;
    graph->oscilloscope = item.graphOscilloscope;

    for (const auto index : item.graphIndices)
    {
        // Valid indices run from 0 to numGraphLines - 1. Others are skipped, as they would reach
        // outside the array of lines.
        if (! juce::isPositiveAndBelow (index, numGraphLines))
            continue;

        auto& line = graph->lines[(size_t) index];
        line.shown = true;

        // The X parameter decides for both: without it the Y parameter is ignored. Each line shown
        // gets the same marker pair.
        if (item.graphMarkerX != ParamId::none)
        {
            line.markerXParamId = item.graphMarkerX;
            line.markerYParamId = item.graphMarkerY;
        }
    }

    return graph;
}

ControlBuilder::Control ControlBuilder::buildReadout() const
{
    constexpr int maxTypedLength = 8;

    // The cabinet number readout never gets here, as build() returns it earlier.
    if (item.kind != ControlKind::readoutValueFloat)
        return nullptr;

    auto readout = createReadoutFromSkin (templates.valueReadout);
    readout->cornerSize = 4.0f;
    readout->setText ("0");
    readout->setInputRestrictions (maxTypedLength, numberCharacters);

    // What it holds is set into other parameters as it stands, so a sign or a point alone must not pass for 0, and
    // a percentage beyond the ends must show what will be set.
    readout->numberCheck = { .enabled = true, .allowDecimalPoint = true, .allowSign = true };

    // This assigns a whole new check instead of adjusting the one above. allowDecimalPoint isn't
    // named, so it goes back to the struct's own default and doesn't keep the true set before.
    if (takesPercentage (blockType, paramId))
        readout->numberCheck = {
            .enabled = true, .allowSign = false, .clamp = true, .minimum = 0.0f, .maximum = 100.0f
        };

    return readout;
}

//==============================================================================
ControlBuilder::Control ControlBuilder::buildLabel() const
{
    auto label = createLabelFromSkin (templates.labels[item.kind]);
    // A label bound to no parameter doesn't report, except for the two kinds below that switch it
    // on again.
    label->reportsToParameter = paramId != ParamId::none;

    switch (item.kind)
    {
        case ControlKind::sectionLabel:
        case ControlKind::sectionLabelMix:
            shapeSectionLabel (*label);
            break;

        case ControlKind::labelConfigurable:
            shapeConfigurableLabel (*label);
            break;

        // These two report even when unbound, then fall through to take their text and width as a
        // bold label does.
        case ControlKind::labelModifier:
        case ControlKind::labelExpertHeader:
            label->reportsToParameter = true;
            [[fallthrough]];

        case ControlKind::labelBold:
            label->setText (item.name, juce::dontSendNotification);
            label->fitWidthToText();
            break;

        case ControlKind::labelSeparator:
            // Only the height comes from the item; the width stays the template's.
            label->setSize (label->getWidth(), item.separatorHeight);
            break;

        default:
            break;
    }

    return label;
}

void ControlBuilder::shapeSectionLabel (KVSLabelComponent& label) const
{
    // Without a page layout a column is 0 wide, so a label measured in columns gets no width. With
    // a spacing of 80, a count of 3 gives 240; a count of 0 uses the pixel width instead.
    const auto columnWidth = layout != nullptr ? layout->parametersSpacingX : 0;

    label.setText (item.name, juce::dontSendNotification);
    label.setSize (item.sectionLabelColumnCount > 0 ? item.sectionLabelColumnCount * columnWidth
                                                    : item.sectionLabelPixelCount,
                   label.getHeight());

    // The mix label takes text and size only; its group lines stay as the template has them.
    if (item.kind != ControlKind::sectionLabel)
        return;

    if (item.sectionLabelLineWidth > 0.0f)
        label.groupLinesWidth = item.sectionLabelLineWidth;

    if (isGiven (item.sectionLabelLineColour))
        label.groupLinesColor = item.sectionLabelLineColour;
}

void ControlBuilder::shapeConfigurableLabel (KVSLabelComponent& label) const
{
    label.setText (item.name, juce::dontSendNotification);

    if (isGiven (item.labelFontColour))
        label.setTextColour (item.labelFontColour);

    // The typeface is looked up first, so a font the skin lacks leaves the label with the
    // template's.
    if (templates.skin != nullptr && templates.skin->getTypeface (item.labelFont) != nullptr)
        label.setTypeface (templates.skin->getFont (item.labelFont));

    if (item.labelFontSize > 0.0f)
        label.setFontHeight (item.labelFontSize);

    // A width of 0 means fit to the text. This has to come last, because the fitted width depends
    // on the text, typeface and height set above.
    if (item.labelWidth != 0)
        label.setSize (item.labelWidth, label.getHeight());
    else
        label.fitWidthToText();
}

} // namespace qb7
