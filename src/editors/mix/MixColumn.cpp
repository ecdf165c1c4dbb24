/*
 * Builds one slot's strip of the mix page: channel buttons, four meters and parameter controls.
 * LinkedControls reads the control descriptions from the skin once and makes live controls from
 * copies of them at each rebuild, registering each with the link. MixColumn rebuilds them when its
 * slot gets another block, and adapts or leaves out items to suit that block. Levels are stored
 * whether or not they can be shown, so that the meters can resume with the latest.
 */
#include "editors/mix/MixColumn.h"

#include "editors/EditorContext.h"
#include "editors/block/BlockEditorLink.h"
#include "editors/block/ChannelSelector.h"
#include "model/EffectManager.h"
#include "model/layout/EffectLayoutManager.h"
#include "widgets/buttons/ChannelButtons.h"
#include "widgets/dials/KVSRotaryKnob.h"

namespace qb7
{

namespace
{
constexpr float emptySlotOpacity = 0.3f, clipLevel = 0.95f;

/** The drive has a level and a mix of its own, in place of those that all blocks share. */
constexpr uint16_t driveLevel = 13, driveMix = 14;

// Relies on the order of the BlockType values: a type placed between reverb and weaveDelay is
// included without further change.
bool hasKillDry (int type)
{
    return (type >= BlockType::reverb && type <= BlockType::weaveDelay) || type == BlockType::pitch;
}
} // namespace

LinkedControls::LinkedControls (juce::Component& owner, const SkinSection& page, const EditorContext& editorContext,
                                BlockEditorLink& deviceLink)
    : parent (owner), context (editorContext), link (deviceLink)
{
    if (page.exists())
        for (const auto* element : page.getElement()->getChildWithTagNameIterator ("EditorControl"))
            if (auto item = context.layouts.createEditorControl (BlockType::none, *element))
                items.push_back (std::move (*item));
}

LinkedControls::~LinkedControls() { clear(); }

// Each control leaves the link before it is destroyed, since the link was given references to the
// control and its component.
void LinkedControls::clear()
{
    for (auto& control : controls)
    {
        control->hideEditor();
        link.removeControl (*control);
    }

    controls.clear();
}

void LinkedControls::rebuild (const std::function<bool (ZnEditorControl&)>& prepare)
{
    clear();

    // Taken by value on purpose: prepare writes effect and parameter ids into its copy, and the
    // originals must stay unchanged for the next rebuild.
    for (auto item : items)
    {
        auto control = prepare (item) ? context.controls.createControl (EffectId::none, item, nullptr, false) : nullptr;

        if (control == nullptr)
            continue;

        // Modifiers are edited on the block's own pages.
        control->setModifierAttached (false);

        const auto channel = context.device.getCurrentChannel (control->effectId);

        // A value already known is shown at once. Otherwise the control waits for one, unless it
        // has no effect or parameter to get it from.
        if (const auto known = context.effects.getParamValue (control->effectId, control->parameterId, channel))
            control->takeRecord (*known);
        else if (control->effectId != EffectId::none && control->parameterId != ParamId::none)
            control->awaitValue();

        auto& component = *control->asComponent();
        component.setHasFocusOutline (true);
        parent.addAndMakeVisible (component);
        link.addControl (*control, component);
        controls.push_back (std::move (control));
    }
}

//==============================================================================
MixColumn::MixColumn (const SkinSection& page, const EditorContext& context, BlockEditorLink& link)
    : controls (*this, page, context, link)
{
    channelField = page.addField (*this, "fieldChannels");
    menuArrow = addMenuArrow (*this, page, "btnChannelArrow", "Channel Context Menu");
    channelButtons = buildChannelButtons (&page.getSkin(), page.find ("btnChannel"),
                                          [this] (int channel) { onChannelClicked (channel); });

    for (auto& button : channelButtons)
        channelField->addAndMakeVisible (*button);

    menuArrow->alphaDisabled = emptySlotOpacity;
    menuArrow->onClick = [this] { onMenuClicked (*menuArrow); };

    juce::Rectangle<int> metersArea;

    for (const auto* name : { "meterInL", "meterInR", "meterOutL", "meterOutR" })
    {
        const auto meter = page[name];
        meters.push_back (
            { meter.getBounds(), meter.getColour ("clrOff"), meter.getColour ("clrOn"), meter.getColour ("clrClip") });
        // The first meter replaces the empty rectangle, as a union with that would stretch the
        // area to the corner at 0, 0.
        metersArea = metersArea.isEmpty() ? meter.getBounds() : metersArea.getUnion (meter.getBounds());
    }

    // From column coordinates to those of levelMeters: with the area at (10, 40), a meter at (10,
    // 50) moves to (0, 10).
    for (auto& meter : meters)
        meter.bounds -= metersArea.getPosition();

    levelMeters.setBounds (metersArea);
    addAndMakeVisible (levelMeters);

    // The column already counts as empty, so this sets the channel widgets but makes no controls;
    // those come with the owner's first call to rebuild.
    showBlock ({});
}

void MixColumn::showBlock (const BlockStateRecord& block)
{
    const auto hasBlock = block.effectId != EffectId::none;

    channelField->setEnabled (hasBlock);
    menuArrow->setEnabled (hasBlock);

    for (int channel = 0; auto& button : channelButtons)
    {
        // A block with 4 channels, on channel 2, lights the third button and enables the first
        // four; an empty slot does neither. The count moves on in setEnabled below, so that line
        // must stay last.
        button->setToggleState (hasBlock && channel == block.channel && channel < block.numChannels,
                                juce::dontSendNotification);
        button->setEnabled (channel++ < block.numChannels);
    }

    // The new id has to be stored before rebuild, which reads it through prepareItem. An unchanged
    // block keeps its controls, so a mere channel change doesn't replace them.
    if (std::exchange (effectId, block.effectId) != block.effectId)
    {
        rebuild();
        repaint();
        levelMeters.repaint();
    }
}

void MixColumn::rebuild()
{
    controls.rebuild ([this] (ZnEditorControl& item) { return prepareItem (item); });

    if (effectId != EffectId::none)
        return;

    for (const auto& control : controls)
    {
        if (auto* knob = dynamic_cast<KVSRotaryKnob*> (control.get()))
            knob->showDeviceValue (0.5f, {});

        control->alphaDisabled = emptySlotOpacity;
        control->asComponent()->setEnabled (false);
    }
}

bool MixColumn::prepareItem (ZnEditorControl& item) const
{
    const auto type = effectIdToType (effectId);
    item.effectId = effectId;

    // Done before the tests below, so that the drive's mix, now under its own number, is not taken
    // for the shared one.
    if (type == BlockType::drive && (item.paramId == ParamId::mix || item.paramId == ParamId::level))
        item.paramId = item.paramId == ParamId::mix ? driveMix : driveLevel;

    if (item.paramId == ParamId::mix)
        return effectId != EffectId::amp1;

    return item.paramId != ParamId::killDry || hasKillDry (type);
}

void MixColumn::showLevels (const Levels& newLevels)
{
    // The exchange stands first in the condition so that levels are stored even while waiting;
    // only the repaint is held back, and then limited to the bars that changed.
    for (size_t i = 0; i < levels.size(); ++i)
        if (! juce::exactlyEqual (std::exchange (levels[i], newLevels[i]), newLevels[i]) && ! levelsWait)
            levelMeters.repaint (meters[i].bounds);
}

void MixColumn::showLevelsKnown (bool known)
{
    // Nothing to do if the state stays the same. The first call with false turns levelsWait from
    // false to true and goes on.
    if (std::exchange (levelsWait, ! known) == ! known)
        return;

    levelMeters.setComponentEffect (known ? nullptr : &getWaitingLook (false));
    levelMeters.repaint();
}

void MixColumn::LevelMeters::paint (juce::Graphics& g)
{
    const auto opacity = column.effectId != EffectId::none ? 1.0f : emptySlotOpacity;
    const auto shown = column.getShownLevels();

    for (size_t i = 0; i < column.meters.size(); ++i)
    {
        const auto& meter = column.meters[i];
        g.setColour (meter.off.withAlpha (opacity));
        g.fillRect (meter.bounds);
        // A level of exactly 0.95 already takes the clip colour. The lit part lies over the full
        // bar, rounded to the nearest pixel: 0.75 of 50 pixels is 37.5, drawn as 38. Levels above
        // 1 would run past the bar, so they must arrive limited.
        g.setColour ((shown[i] < clipLevel ? meter.on : meter.clip).withAlpha (opacity));
        g.fillRect (meter.bounds.withWidth ((int) ((float) meter.bounds.getWidth() * shown[i] + 0.5f)));
    }
}

} // namespace qb7
