/*
 * Lays out the channel buttons of the edited block and, for the amp, the colour swatches below
 * them. showBlock brings the widgets in line with the device's state and has to be called after
 * that state changes, because the clicks do not update the widgets themselves. A channel button
 * performs a command. A swatch opens the palette, which reports the choice to colourChosen, and
 * from there it goes over the link into the preset. The palette belongs to others and outlives
 * this object, which listens to it from constructor to destructor.
 */
#include "editors/block/ChannelSelector.h"

#include "controls/QB7ControlManager.h"
#include "device/link/QB7ComponentComm.h"
#include "device/ops/QB7DeviceManager.h"
#include "editors/EditorContext.h"
#include "editors/block/ChannelMenus.h"
#include "skin/SkinDrawing.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{

namespace
{
/** The preset keeps one colour per amp channel, from this parameter on. */
constexpr uint16_t firstAmpColourParam = 113;
constexpr int paletteGap = 6;
constexpr std::array buttonStates { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown };

std::unique_ptr<RectTextButton> createSwatch (juce::Rectangle<int> bounds, int channel)
{
    auto swatch = std::make_unique<RectTextButton> ("Channel " + getChannelLetter (channel) + " Color");
    swatch->setTitle (swatch->Component::getName());
    swatch->setBounds (bounds);

    for (const auto state : buttonStates)
    {
        RectButtonShape shape;
        shape.bounds = swatch->getLocalBounds().toFloat();
        shape.radius = 6.0f;
        shape.colour = state == juce::Button::buttonNormal ? juce::Colours::black : juce::Colours::white;
        swatch->addStateLayer (state, shape);

        // The second layer is the coloured fill, two pixels inside the frame. It has to be added
        // last, because showAmpColours recolours the last shape of each state.
        shape.bounds.reduce (2.0f, 2.0f);
        shape.radius = 4.0f;
        swatch->addStateLayer (state, shape);
    }

    return swatch;
}
} // namespace

std::unique_ptr<RectTextButton> addMenuArrow (juce::Component& parent, const SkinSection& section,
                                              const char* widgetName, const juce::String& title)
{
    auto arrow = QB7ControlManager::createMenuArrowButton();
    arrow->Component::setName (title);
    arrow->setTitle (title);
    // The skin gives the position alone; the size stays that of the created button.
    arrow->setTopLeftPosition (section[widgetName].getBounds().getPosition());
    parent.addAndMakeVisible (*arrow);
    return arrow;
}

ChannelSelector::ChannelSelector (juce::Component& owner, const SkinSection& section,
                                  const EditorContext& editorContext, AmpChannelColorPalette& paletteToOpen,
                                  QB7ComponentComm& deviceLink)
    : parent (owner), context (editorContext), palette (paletteToOpen), link (deviceLink)
{
    caption = section.addLabel (parent, "labelChannel");
    menuArrow = addMenuArrow (parent, section, "btnChannelArrow", "Channel Context Menu");
    field = section.addField (parent, "fieldChannels");
    buttons =
        buildChannelButtons (&section.getSkin(), section.find ("btnChannel"),
                             [this] (int channel) { context.commands.perform (CommandId::selectChannelA + channel); });

    // The buttons start hidden, and layoutChannelButtons shows as many as the block has channels.
    for (auto& button : buttons)
        parent.addChildComponent (*button);

    const auto swatchSkin = section["btnAmpColors"];

    for (int channel = 0; channel < numBlockChannels; ++channel)
    {
        // Each swatch sits one xOffset to the right of the one before, so channel 2 is moved by
        // two offsets.
        const auto bounds = swatchSkin.getBounds().translated (channel * swatchSkin.getInt ("xOffset"), 0);
        auto& swatch = *swatches.emplace_back (createSwatch (bounds, channel));
        swatch.onClick = [this, channel] { showAmpColourPalette (channel); };
        parent.addChildComponent (swatch);
    }

    palette.addListener (this);
}

// The palette lives on after this object and would otherwise call a listener that is gone.
ChannelSelector::~ChannelSelector() { palette.removeListener (this); }

// The new id is stored before the preset is looked at, so a different block is laid out even while
// the preset is unknown, and only a repeat for the same block returns early.
void ChannelSelector::showBlock (uint16_t effectId)
{
    // While the unit's preset is not known, as after a failure that it stayed silent through, the block's buttons
    // and colours stay as they were last read, disabled, rather than leave an empty box and colours of no preset.
    if (std::exchange (shownBlock, effectId) == effectId && ! context.device.getPresetState())
        return;

    const auto hasChannels = isEffectIdValidForModel (effectId, context.device.getModelByte());

    // This has to come before the field's visibility is set, which reads whether the first button
    // is shown.
    layoutChannelButtons (effectId);
    caption->setVisible (hasChannels);
    menuArrow->setVisible (hasChannels);
    field->setVisible (hasChannels || (! buttons.empty() && buttons.front()->isVisible()));
    showAmpColours (effectIdToType (effectId) == BlockType::amp);

    // The handler is replaced on each call, so the arrow opens the menu of the block shown last.
    menuArrow->onClick = [this, effectId] { showChannelMenu (context, effectId == EffectId::amp1, *menuArrow); };
}

void ChannelSelector::setEditingEnabled (bool shouldBeEnabled)
{
    // A colour is kept in the preset, so a swatch is an edit like any other.
    for (auto* group : { &buttons, &swatches })
        for (auto& button : *group)
            button->setEnabled (shouldBeEnabled);

    // An open palette could still deliver a colour after the swatches are disabled.
    if (! shouldBeEnabled && palette.isVisible())
        palette.close();
}

void ChannelSelector::layoutChannelButtons (uint16_t effectId)
{
    const auto record = context.device.getBlockRecord (effectId).value_or (BlockStateRecord());

    for (int channel = 0; auto& button : buttons)
    {
        // Centres the row in the field. For a field at x 10 that is 200 wide and four buttons of
        // 40, the first is at 10 + (200 - 160) / 2 = 30 and the last at 150.
        const auto firstX = field->getX() + (field->getWidth() - record.numChannels * button->getWidth()) / 2;
        button->setTopLeftPosition (firstX + channel * button->getWidth(), button->getY());
        button->setToggleState (channel == record.channel && record.numChannels > 0, juce::dontSendNotification);
        // A single channel leaves nothing to choose, so its button stays hidden.
        button->setVisible (channel < record.numChannels && record.numChannels > 1);
        ++channel;
    }
}

//==============================================================================
int ChannelSelector::getAmpColour (int channel) const
{
    const auto state = context.device.getPresetState();
    return state ? state->ampColours[(size_t) channel] : 0;
}

bool ChannelSelector::areColoursKnown() const
{
    // A partly read preset is known as a state, but its colours may not have arrived.
    const auto state = context.device.getPresetState();
    return state && ! state->partlyRead;
}

void ChannelSelector::showAmpColours (bool isAmp)
{
    // Until the colours are in, a swatch is sunken and waits, rather than show those of the preset before.
    const juce::Colour sunken { 0xff0e1012 };
    const auto known = areColoursKnown();
    juce::Colour colour;

    for (int channel = 0; auto& swatch : swatches)
    {
        colour = known ? AmpChannelColorPalette::getSwatchColour (getAmpColour (channel)).value_or (colour) : sunken;
        ++channel;
        swatch->setVisible (isAmp);
        // While it waits, a swatch lets clicks through, so the palette cannot open on a colour
        // that is not yet known.
        swatch->setInterceptsMouseClicks (known, false);

        if (swatch->getComponentEffect() != (known ? nullptr : &getWaitingLook (false)))
            swatch->setComponentEffect (known ? nullptr : &getWaitingLook (false));

        // Only the fill changes and the frame keeps its colours. The old value is compared so that
        // an unchanged swatch is not repainted at each refresh.
        for (const auto state : buttonStates)
            if (std::exchange (swatch->getLook (state).shapes.back().colour, colour) != colour)
                swatch->repaint();
    }

    // The palette edits the amp's colours, so it closes when another kind of block is shown.
    if (! isAmp && palette.isVisible())
        palette.close();
}

void ChannelSelector::showAmpColourPalette (int channel)
{
    // Without the colours getAmpColour would answer 0, and the palette would open with that as the
    // current choice.
    if (! areColoursKnown())
        return;

    // The swatch's bounds are relative to the editor, so the editor's own position is added. With
    // the editor at (100, 50) and the swatch's lower left corner at (20, 40), the palette opens at
    // (114, 96).
    const auto corner = swatches[(size_t) channel]->getBounds().getBottomLeft().translated (-paletteGap, paletteGap);
    palette.open (parent.getPosition() + corner, channel, getAmpColour (channel));
}

void ChannelSelector::colourChosen (int channel, int colourIndex)
{
    // A channel out of range writes nothing, but the palette still closes.
    if (juce::isPositiveAndBelow (channel, numBlockChannels))
    {
        // Channel C, number 2, is kept in parameter 115. The swatch is not recoloured here; it
        // follows when showBlock next reads the preset's state.
        const auto paramId = uint16_t (firstAmpColourParam + channel);
        link.setParameter ({ EffectId::patchControl, paramId, ParamAction::setValue, (float) colourIndex }, false,
                           nullptr);
        context.device.resetPollClock();
    }

    palette.close();
}

} // namespace qb7
