/*
 * Shows a row of colour swatches as radio buttons and reports the user's choice, or a click or
 * focus change elsewhere, to its listeners. Opening stores the channel and the focused component,
 * ticks a swatch and then makes the palette visible. That change of visibility registers it with
 * the desktop for clicks and focus changes, and hiding it unregisters it. A report doesn't hide
 * the palette; close() does.
 */
#include "controls/palette/AmpChannelColorPalette.h"

#include "skin/SkinManager.h"

namespace qb7
{

namespace
{
// The index into this table is what listeners receive and what open() and getSwatchColour() take,
// so reordering it changes the meaning of indices kept elsewhere. The names below follow the same
// order, and both tables need `numColours` entries.
constexpr uint32_t swatchColours[] {
    0xffcc0000, 0xffff9900, 0xffffff00, 0xff00ff33, 0xff00ffff, 0xff0000ff, 0xffcd00ff
};
constexpr const char* swatchNames[] { "Red", "Orange", "Yellow", "Green", "Cyan", "Blue", "Purple" };
constexpr int margin = 6, swatchSize = 20, swatchPitch = 30;

// Adds a frame over the full button and the colour inset by 2, with the corner radius reduced to
// match. The shapes are computed from the button's present size, so its bounds must be set first.
void addSwatchLayers (RectTextButton& swatch, juce::Button::ButtonState state, bool mouseOver, juce::Colour colour)
{
    RectButtonShape shape;
    shape.mouseOver = mouseOver;
    shape.bounds = swatch.getLocalBounds().toFloat();
    shape.radius = 6.0f;
    shape.colour = state == juce::Button::buttonNormal ? juce::Colours::black : juce::Colours::white;
    swatch.addStateLayer (state, shape);

    shape.bounds.reduce (2.0f, 2.0f);
    shape.radius = 4.0f;
    shape.colour = colour;
    swatch.addStateLayer (state, shape);
    }
} // namespace

AmpChannelColorPalette::AmpChannelColorPalette (const SkinManager& skin) : Component ("AmpChannelColorPalette")
{
    // The last swatch starts at 6 + 30 * 6 = 186 and ends at 206, within the width of 218; the
    // height is 6 + 20 + 6.
    setSize (218, 32);

    for (int index = 0; index < numColours; ++index)
    {
        auto& swatch = swatches[(size_t) index];
        swatch.setBounds (margin + swatchPitch * index, margin, swatchSize, swatchSize);
        swatch.setClickingTogglesState (true);
        swatch.setRadioGroupId (1);

        const juce::Colour colour { swatchColours[index] };
        addSwatchLayers (swatch, juce::Button::buttonNormal, false, colour);
        addSwatchLayers (swatch, juce::Button::buttonOver, false, colour);

        // The down state gets its layers and the check icon both with and without the mouse over
        // it, so the tick stays while the mouse hovers.
        for (const bool mouseOver : { false, true })
        {
            addSwatchLayers (swatch, juce::Button::buttonDown, mouseOver, colour);
            swatch.setStateImage (juce::Button::buttonDown, skin.getDrawable ("svg/icon_check.svg"),
                                  swatch.getLocalBounds().reduced (5).toFloat(), mouseOver);
        }

        swatch.setTitle (swatchNames[index]);

        // The swatch that goes off is reported as clicked too.
        swatch.onClick = [this, index]
        {
            if (swatches[(size_t) index].getToggleState())
                listeners.callChecked (BailOutChecker (this), &Listener::colourChosen, channel, index);
        };

        addAndMakeVisible (swatch);
    }
}

AmpChannelColorPalette::~AmpChannelColorPalette()
{
    // A palette deleted while open gets no visibilityChanged(), so it has to unregister here.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

std::optional<juce::Colour> AmpChannelColorPalette::getSwatchColour (int colourIndex)
{
    if (juce::isPositiveAndBelow (colourIndex, numColours))
        return juce::Colour (swatchColours[colourIndex]);

    return {};
}

void AmpChannelColorPalette::open (juce::Point<int> topLeft, int channelIndex, int colourIndex)
{
    channel = channelIndex;
    // Must be stored before setVisible(), which starts the focus reports that are compared with
    // it.
    focusedAtOpening = getCurrentlyFocusedComponent();

    // Sends no notification, so ticking the current colour isn't reported as a choice. An index
    // without a swatch, such as -1, unticks them all.
    for (int index = 0; index < numColours; ++index)
        swatches[(size_t) index].setToggleState (index == colourIndex, juce::dontSendNotification);

    setTopLeftPosition (topLeft);
    setAlwaysOnTop (true);
    setVisible (true);
}

void AmpChannelColorPalette::close()
{
    setAlwaysOnTop (false);
    setVisible (false);
}

void AmpChannelColorPalette::visibilityChanged()
{
    // A global mouse listener keeps a timer running, so there is one only while it is needed.
    auto& desktop = juce::Desktop::getInstance();

    if (isVisible())
    {
        desktop.addGlobalMouseListener (this);
        desktop.addFocusChangeListener (this);
    }
    else
    {
        desktop.removeGlobalMouseListener (this);
        desktop.removeFocusChangeListener (this);
    }
}

// Also receives clicks on other components while the palette is registered with the desktop;
// `eventComponent` tells where the click landed.
void AmpChannelColorPalette::mouseDown (const juce::MouseEvent& e) { dismissUnlessOwn (e.eventComponent); }

void AmpChannelColorPalette::globalFocusChanged (Component* focused)
{
    // Focus changes are reported late: after a quick tap, that of the opening click comes when the palette is up.
    if (focused == nullptr || focused != focusedAtOpening)
        dismissUnlessOwn (focused);
}

// Null counts as elsewhere, so losing the focus altogether dismisses too. One click can report
// twice, by mouse and by focus, if the listener leaves the palette open. The checker ends the
// calls if a listener deletes the palette.
void AmpChannelColorPalette::dismissUnlessOwn (const Component* component)
{
    if (component != this && ! isParentOf (component))
        listeners.callChecked (BailOutChecker (this), &Listener::paletteDismissed);
}

void AmpChannelColorPalette::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff191919));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0xff303030));
    g.drawRoundedRectangle (area, 4.0f, 2.0f);
}

} // namespace qb7
