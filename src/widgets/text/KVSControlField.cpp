#include "widgets/text/KVSControlField.h"

#include "skin/SkinValues.h"

namespace qb7
{

void loadControlFieldSkin (const SkinManager* document, const juce::XmlElement* element, ControlFieldSkin& skin)
{
    skin = ControlFieldSkin();

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes keys { element };
    skin.name = keys.getText ("name");
    skin.bounds = keys.getRectangle ("bounds");
    skin.useAlpha = keys.getBool ("useAlpha");
    skin.alphaDisabled = keys.getFloat ("alphaDisabled", skin.alphaDisabled);

    loadRectStyle (findSkinWidget (element, "field_control"), skin.field_control);
    loadLabelSkin (document, findSkinWidget (element, "label"), skin.label);
    loadLabelSkin (document, findSkinWidget (element, "label2"), skin.label2);
}

std::unique_ptr<KVSControlField> createControlFieldFromSkin (const ControlFieldSkin& skin)
{
    return std::make_unique<KVSControlField> (skin);
}

KVSControlField::KVSControlField (const ControlFieldSkin& skin)
    : juce::Component (skin.name), background (skin.field_control), useAlpha (skin.useAlpha),
      alphaDisabled (skin.alphaDisabled)
{
    if (background.bounds.getWidth() <= 0.0f)
        background.bounds.setWidth ((float) skin.bounds.getWidth());

    if (background.bounds.getHeight() <= 0.0f)
        background.bounds.setHeight ((float) skin.bounds.getHeight());

    label.applySkin (skin.label);
    label2.applySkin (skin.label2);
    addAndMakeVisible (label);
    addAndMakeVisible (label2);
    setBounds (skin.bounds);
}

void KVSControlField::paint (juce::Graphics& g)
{
    auto style = background;

    // A colour that is not set must stay so: with an alpha it would be black.
    if (useAlpha && ! isEnabled())
        for (auto* colour : { &style.fillColor, &style.strokeColor, &style.dividerColor })
            if (*colour != juce::Colour())
                *colour = colour->withAlpha (juce::jlimit (0.0f, 1.0f, alphaDisabled));

    paintRectStyle (g, style);
}

void KVSControlField::enablementChanged()
{
    if (useAlpha)
        repaint();
}

} // namespace qb7
