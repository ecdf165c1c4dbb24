#include "updates/tool/KorvaneBotLookAndFeel.h"

namespace qb7
{

namespace
{
const juce::Colour outline { 0xff404040 }, mark { 0xff1f4473 }, highlight { 0xffb9d4f5 };
}

KorvaneBotLookAndFeel::KorvaneBotLookAndFeel (const SkinManager& toolSkin)
{
    using juce::Colours::black, juce::Colours::white;

    const std::pair<int, juce::Colour> colours[] { { juce::TextEditor::backgroundColourId, white },
                                                   { juce::TextEditor::textColourId, black },
                                                   { juce::TextEditor::highlightColourId, highlight },
                                                   { juce::TextEditor::highlightedTextColourId, black },
                                                   { juce::TextEditor::outlineColourId, outline },
                                                   { juce::TextEditor::focusedOutlineColourId, mark },
                                                   { juce::CaretComponent::caretColourId, black },
                                                   { juce::ComboBox::backgroundColourId, white },
                                                   { juce::ComboBox::textColourId, black },
                                                   { juce::ComboBox::arrowColourId, black },
                                                   { juce::ComboBox::outlineColourId, outline },
                                                   { juce::ScrollBar::thumbColourId, juce::Colours::grey },
                                                   { juce::Slider::thumbColourId, black },
                                                   { juce::Slider::textBoxTextColourId, black },
                                                   { juce::Slider::textBoxOutlineColourId, black },
                                                   { juce::Slider::textBoxHighlightColourId, highlight } };

    for (const auto& [id, colour] : colours)
        setColour (id, colour);

    applySkin (toolSkin);
}

void KorvaneBotLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& owner, float x, float y, float w, float h,
                                         bool isTicked, bool isEnabled, bool isOver, bool)
{
    const auto* button = dynamic_cast<juce::Button*> (&owner);
    const auto isRadio = button != nullptr && button->getRadioGroupId() != 0;
    const auto box = juce::Rectangle { x - 3.0f, y, w, h }.reduced (1.0f);
    const auto corner = isRadio ? box.getWidth() / 2.0f : 3.0f;
    const auto alpha = isEnabled ? 1.0f : 0.4f;

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.fillRoundedRectangle (box, corner);
    g.setColour (outline.withAlpha (alpha));
    g.drawRoundedRectangle (box, corner, isOver || owner.hasKeyboardFocus (false) ? 2.0f : 1.0f);

    if (! isTicked)
        return;

    g.setColour (mark.withAlpha (alpha));

    if (isRadio)
        return g.fillEllipse (box.reduced (w * 0.2f));

    const auto tick = getTickShape (1.0f);
    g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (w * 0.05f), true));
}

} // namespace qb7
