/*
 * Shows a knob's value in a small floating component once the mouse has rested on the knob.
 * mouseEntered() places and fills the bubble and notes the knob's ids, then requestVisibility()
 * starts a timer whose callback carries out the latest request. Meanwhile showRecord() compares
 * incoming records with the noted ids to keep the text current. hideNow() skips the delay and
 * drops whatever is pending.
 */
#include "controls/dials/ParamValueBubble.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/dials/KVSRotaryKnob.h"

namespace qb7
{

namespace
{
    BubbleTextStyle readTextStyle (const SkinManager& document, const SkinAttributes& keys, const juce::String& prefix)
    {
        return { keys.getRectangle (prefix + "Bounds"), keys.getFont (document, prefix + "Font", prefix + "FontSize"),
                 keys.getColour (prefix + "FontColor"), keys.getJustification (prefix + "Justify") };
    }

    void drawText (juce::Graphics& g, const juce::String& text, const BubbleTextStyle& style, float minimumScale)
    {
        g.setColour (style.colour);
        g.setFont (style.font);
        g.drawFittedText (text, style.bounds, style.justification, 1, minimumScale);
    }
} // namespace

std::unique_ptr<ParamValueBubble> ParamValueBubble::createFromSkin (const SkinManager& document)
{
    const auto* section = document.getSection ("ParamValueBubble");

    if (section == nullptr)
        return nullptr;

    const SkinAttributes keys { section };

    return std::make_unique<ParamValueBubble> (
        ParamValueBubbleSkin { .bounds = keys.getRectangle ("bounds"),
                               .nameStyle = readTextStyle (document, keys, "param"),
                               .valueStyle = readTextStyle (document, keys, "value"),
                               .fade = keys.getText ("fade") == "true",
                               .alwaysOnTop = keys.getBool ("alwaysOnTop", true),
                               .fadeInTime = keys.getInt ("fadeInTime"),
                               .background = keys.getDrawable (document, "background") });
}

ParamValueBubble::ParamValueBubble (const ParamValueBubbleSkin& skinToUse) : skin (skinToUse)
{
    setBounds (skin.bounds);
    setAlwaysOnTop (skin.alwaysOnTop);
}

void ParamValueBubble::mouseEntered (juce::Component* component)
{
    auto* knob = dynamic_cast<KVSRotaryKnob*> (component);

    if (knob == nullptr)
        return;

    const auto* readout = knob->getValueReadout();
    // The bubble stands in only for a readout that hides along with its editor, and not while that
    // editor is open or the text is empty.
    const bool wanted = readout != nullptr && readout->hideWithEditor && ! readout->isEditorShown()
                        && readout->getText().isNotEmpty();

    if (auto* page = getParentComponent(); wanted && page != nullptr)
    {
        const auto area = page->getLocalArea (knob, knob->getLocalBounds());
        // Centred on the knob with its lower edge on the knob's top, but not above the page. For a
        // knob at 100, 30 that is 40 wide, a bubble of 60 by 20 goes to 90, 10; with the knob at y
        // = 12 the top is held at 0.
        setTopLeftPosition (area.getCentreX() - getWidth() / 2, std::max (0, area.getY() - getHeight()));
        setAlwaysOnTop (true);
        toFront (false);
        setTexts ({}, readout->getText());
        effectId = knob->effectId;
        parameterId = knob->parameterId;
    }

    // Also reached when no bubble is wanted, so that moving to such a knob hides the one left over
    // from the last knob.
    requestVisibility (wanted);
}

void ParamValueBubble::mouseLeft (juce::Component* component)
{
    if (dynamic_cast<KVSRotaryKnob*> (component) != nullptr)
        requestVisibility (false);
}

void ParamValueBubble::showRecord (const ParamValue& record)
{
    // An effectId of 0 accepts the parameter's records from any effect.
    if (record.paramId == parameterId && (effectId == 0 || record.effectId == effectId))
        setTexts (nameText, record.text);
}

void ParamValueBubble::setTexts (const juce::String& name, const juce::String& value)
{
    if (name == nameText && value == valueText)
        return;

    nameText = name;
    valueText = value;
    repaint();
}

void ParamValueBubble::requestVisibility (bool shouldBeVisible)
{
    requestedVisibility = shouldBeVisible;
    // Starting a running timer begins its interval anew, so a quick leave and enter results in one
    // action, 250 ms after the last request.
    startTimer (delayMs);
}

void ParamValueBubble::hideNow()
{
    stopTimer();
    // Passing true makes an unfinished fade jump to its end, so the bubble isn't left half
    // transparent for its next showing.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, true);
    setVisible (false);
}

void ParamValueBubble::timerCallback()
{
    // A juce::Timer repeats until stopped, and each request is to be carried out once.
    stopTimer();

    if (! requestedVisibility)
        hideNow();
    else if (skin.fade && ! isVisible())
        juce::Desktop::getInstance().getAnimator().fadeIn (this, skin.fadeInTime);
    else
        setVisible (true);
}

void ParamValueBubble::paint (juce::Graphics& g)
{
    if (skin.background != nullptr)
        skin.background->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    // With a scale of 0 JUCE squeezes a long name down to its default limit; with 1 the value is
    // not squeezed.
    drawText (g, nameText, skin.nameStyle, 0.0f);
    drawText (g, valueText, skin.valueStyle, 1.0f);
}

} // namespace qb7
