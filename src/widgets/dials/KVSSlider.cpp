#include "widgets/dials/KVSSlider.h"

#include "widgets/dials/SliderBarLookAndFeel.h"

namespace qb7
{

KVSSlider::KVSSlider (const SliderSkin& skinToUse) : Slider (LinearBar, TextBoxLeft), skin (skinToUse)
{
    setScrollWheelEnabled (false);
    setLookAndFeel (sharedLook);
    setBounds (skin.sliderBounds);
}

KVSSlider::~KVSSlider() { setLookAndFeel (nullptr); }

juce::Label* KVSSlider::getTextBox() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void KVSSlider::setDisplayText (const juce::String& text)
{
    displayText = text;

    // A new text would close the editor under the user's hands; it is shown when that closes.
    if (const auto* box = getTextBox(); box != nullptr && ! box->isBeingEdited())
        updateText();
}

double KVSSlider::getValueFromText (const juce::String& text)
{
    typedValue = text.getFloatValue();
    juce::NullCheckedInvocation::invoke (onValueTextEntered);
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
