#include "widgets/dials/KVSSlider.h"

#include "base/Text.h"
#include "widgets/dials/SliderBarLookAndFeel.h"

namespace qb7
{

KVSSlider::KVSSlider (const SliderSkin& skinToUse) : Slider (LinearBar, TextBoxLeft), skin (skinToUse)
{
    setScrollWheelEnabled (false);
    setLookAndFeel (sharedLook);
    setBounds (skin.sliderBounds);
}

KVSSlider::~KVSSlider()
{
    // Going back to the default look would build a new text box only for it to be deleted with the slider.
    beingDeleted = true;
    setLookAndFeel (nullptr);
}

void KVSSlider::lookAndFeelChanged()
{
    if (! beingDeleted)
        Slider::lookAndFeelChanged();
}

juce::Label* KVSSlider::getTextBox() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

bool KVSSlider::isBeingEdited() const
{
    const auto* box = getTextBox();
    return box != nullptr && box->isBeingEdited();
}

void KVSSlider::setDisplayText (const juce::String& text)
{
    displayText = text;
    showWhatWasHeldBack();
}

void KVSSlider::setDisplayValue (double value)
{
    heldBackValue = value;
    showWhatWasHeldBack();
}

void KVSSlider::showWhatWasHeldBack()
{
    if (isBeingEdited())
        return;

    if (const auto value = std::exchange (heldBackValue, std::nullopt))
        setValue (*value, juce::dontSendNotification);

    updateText();
}

double KVSSlider::getValueFromText (const juce::String& text)
{
    // Text that is no number is not taken for 0: nothing is sent, and the box shows the value again.
    if (const auto number = readTypedNumber (text))
    {
        typedValue = (float) *number;
        juce::NullCheckedInvocation::invoke (onValueTextEntered);
    }

    return getValue();
}

void KVSSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        Slider::mouseDown (e);
}

void KVSSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        Slider::mouseDrag (e);
}

} // namespace qb7
