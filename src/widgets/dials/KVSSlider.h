#pragma once

#include "widgets/dials/SliderSkin.h"

namespace qb7
{

class SliderBarLookAndFeel;

/** The bar inside a KVSSliderBar. Its text box shows the device's text rather than its own value, and a typed number
    goes to the device without moving it.
*/
class KVSSlider final : public juce::Slider
{
public:
    /** The skin must outlive the slider. */
    explicit KVSSlider (const SliderSkin&);
    ~KVSSlider() override;

    /** Either of these would close the editor under the user's hands, so they wait while it is open. */
    void setDisplayText (const juce::String&);
    void setDisplayValue (double);
    void showWhatWasHeldBack();

    const juce::String& getDisplayText() const { return displayText; }
    float getTypedValue() const { return typedValue; }
    juce::Label* getTextBox() const;
    bool isBeingEdited() const;

    const SliderSkin& skin;
    bool hasUnits = false; ///< only the number of the shown text goes into the editor
    std::function<void()> onValueTextEntered;

    double getValueFromText (const juce::String&) override;
    juce::String getTextFromValue (double) override { return displayText; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    /** Keys are the bar's: it asks the device for a step instead of moving. */
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void lookAndFeelChanged() override;

private:
    juce::SharedResourcePointer<SliderBarLookAndFeel> sharedLook;
    juce::String displayText;
    std::optional<double> heldBackValue;
    float typedValue = 0.0f;
    bool beingDeleted = false;
};

} // namespace qb7
