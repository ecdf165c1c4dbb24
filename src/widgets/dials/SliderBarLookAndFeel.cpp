/*
 * Draws the slider bars and sets up their value text, taking areas, colours and fonts from the
 * skin of the slider at hand. JUCE calls createSliderTextBox() to get the label, whose callbacks
 * then prepare the editor when it opens and return the focus when it closes. The track and the
 * text are drawn separately, by drawLinearSlider() and drawLabel().
 */
#include "widgets/dials/SliderBarLookAndFeel.h"

#include "base/Prompts.h"
#include "widgets/dials/DialValues.h"
#include "widgets/dials/KVSSlider.h"

namespace qb7
{

namespace
{
    constexpr int maxTypedLength = 8;

    /** Within this proportion of the middle, a bipolar bar shows a hairline. */
    constexpr float centreDeadZone = 0.01f;

    // The cast is unchecked, so this look may be set on a KVSSlider but on no other kind of
    // slider.
    KVSSlider& asBar (juce::Slider& slider) { return static_cast<KVSSlider&> (slider); }

    // Works in pixels along one axis and returns the part to fill. On a bar from 0 to 200 with the
    // position at 60, forward gives 0 to 60, reverse 60 to 200 and bipolar 60 to 100.
    juce::Range<float> getTrack (juce::Range<float> bar, float position, FillDirection direction)
    {
        if (direction == FillDirection::forward)
            return bar.withEnd (position);

        if (direction == FillDirection::reverse)
            return bar.withStart (position);

        const auto centre = bar.getStart() + bar.getLength() / 2.0f;
        // On a bar 200 pixels long this is within 2 pixels of the middle; without the fixed width
        // of 1, an exactly centred value would show nothing at all.
        const bool centred = std::abs (position - centre) <= centreDeadZone * bar.getLength();
        return juce::Range<float>::between (centre, centred ? centre + 1.0f : position);
    }

    void prepareEditor (juce::TextEditor& editor, const KVSSlider& slider)
    {
        const auto& skin = slider.skin;

        editor.setInputRestrictions (maxTypedLength, numberCharacters);
        editor.setPopupMenuEnabled (false);
        editor.setJustification (skin.textJustification);
        editor.setIndents (editor.getLeftIndent(), 0);
        editor.setColour (juce::TextEditor::backgroundColourId, skin.editBackgroundColour);
        editor.setColour (juce::TextEditor::highlightColourId, skin.editHighlightColour);
        editor.setColour (juce::TextEditor::highlightedTextColourId, skin.editHighlightedTextColour);
        editor.setColour (juce::TextEditor::outlineColourId, skin.editOutlineColour);
        editor.setColour (juce::CaretComponent::caretColourId, skin.editTextColour);
        // The colour of text already in the editor is not changed by setting colour ids, so it is
        // applied here.
        editor.applyColourToAllText (skin.editTextColour);

        // Input restrictions hold for what is typed, not for the text that the editor opens with,
        // so the units are removed by hand: "12 dB" becomes "12". A text without any number stays
        // whole.
        const auto number = editor.getText().retainCharacters (numberCharacters);

        if (slider.hasUnits && number.isNotEmpty() && number != editor.getText())
        {
            editor.setText (number, false);
            // Replacing the text drops the selection; with it back, the first key overwrites the
            // old number.
            editor.selectAll();
        }
    }
} // namespace

SliderBarLookAndFeel::SliderBarLookAndFeel()
{
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
}

juce::Slider::SliderLayout SliderBarLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto& skin = asBar (slider).skin;
    // Both areas come straight from the skin, so JUCE's own text box position and size have no
    // say.
    return { skin.sliderArea, skin.textBoxArea };
}

juce::Label* SliderBarLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto& bar = asBar (slider);
    // The slider takes ownership of the returned label, which is why the callbacks below can hold
    // plain references to both.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);

    label->setJustificationType (bar.skin.textJustification);
    label->setColour (juce::Label::backgroundColourId, bar.skin.textBackgroundColour);
    label->setColour (juce::Label::textColourId, bar.skin.textColour);
    label->setColour (juce::Label::outlineColourId, bar.skin.textOutlineColour);
    label->setFont (bar.skin.font.withHeight (bar.skin.fontSize));
    label->onEditorShow = [label, &bar] { prepareEditor (*label->getCurrentTextEditor(), bar); };

    // The label is still busy closing its editor when it says so.
    label->onEditorHide = [label, &bar]
    {
        // The editable label would keep the focus that its editor had: it goes back to the control, which takes
        // the keys, rather than staying on its text.
        if (label->hasKeyboardFocus (true))
            for (auto* owner = bar.getParentComponent(); owner != nullptr; owner = owner->getParentComponent())
                if (owner->getWantsKeyboardFocus())
                {
                    // The nearest ancestor that wants the focus gets it; for a KVSSliderBar that
                    // is the bar itself. If the user has clicked elsewhere, the label no longer
                    // has the focus and nothing is taken back.
                    owner->grabKeyboardFocus();
                    break;
                }

        juce::MessageManager::callAsync (whileAlive (bar, [&bar] { bar.showWhatWasHeldBack(); }));
    };

    return label;
}

void SliderBarLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                             float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto& skin = asBar (slider).skin;
    const auto area = juce::Rectangle (x, y, width, height).toFloat();
    auto track = area;

    if (slider.isHorizontal())
    {
        track.setHorizontalRange (getTrack (area.getHorizontalRange(), position, skin.fillDirection));
    }
    else
    {
        // The low end of a vertical bar is at the bottom.
        const auto mirrored = skin.fillDirection == FillDirection::forward   ? FillDirection::reverse
                              : skin.fillDirection == FillDirection::reverse ? FillDirection::forward
                                                                             : FillDirection::bipolar;
        // Screen coordinates grow downwards, so forward and reverse swap. With an area from 0 to
        // 100 and the position at 30, a forward bar fills 30 to 100, from the bottom up.
        track.setVerticalRange (getTrack (area.getVerticalRange(), position, mirrored));
    }

    g.setColour (skin.backgroundColour);
    g.fillRect (area);
    g.setColour (skin.trackColour);
    g.fillRect (track);
    // Drawn last, so that the track does not cover the border.
    g.setColour (skin.borderColour);
    g.drawRect (area, skin.borderLineThickness);
}

void SliderBarLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the editor is open it shows the text itself; drawing it here too would put one behind
    // the other.
    if (! label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        const auto colour = label.findColour (juce::Label::textColourId);
        // As many lines as fit, but at least one: a height of 30 with a font of 12 gives two.
        const int maxLines = std::max (1, (int) ((float) area.getHeight() / font.getHeight()));

        const auto drawText = [&] (juce::Colour ink, juce::Rectangle<int> where)
        {
            g.setColour (ink);
            g.drawFittedText (label.getText(), where, label.getJustificationType(), maxLines,
                              label.getMinimumHorizontalScale());
        };

        // The shadow keeps the text readable on and off the track.
        g.setFont (font);
        // Light text gets a black shadow and dark text a white one, one pixel to the left and
        // down. It has to come before the text, which would otherwise be covered.
        drawText (colour.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white,
                  area.translated (-1, 1));
        drawText (colour.withMultipliedAlpha (alpha), area);
    }

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

} // namespace qb7
