#pragma once

#include "widgets/RectStyle.h"
#include "widgets/text/KVSLabelComponent.h"

namespace qb7
{

/** What a control field's Widget element and its children "field_control", "label" and "label2" say. */
struct ControlFieldSkin
{
    juce::String name;
    juce::Rectangle<int> bounds;
    bool useAlpha = false;
    float alphaDisabled = 0.66f;
    RectStyle field_control;
    WidgetSkin label, label2;
};

/** A painted field background with two labels on it, which can dim while disabled. */
class KVSControlField : public juce::Component
{
public:
    explicit KVSControlField (const ControlFieldSkin&);

    /** Both exist even where the skin describes none. */
    KVSLabelComponent label, label2;

    void paint (juce::Graphics&) override;
    void enablementChanged() override;

private:
    RectStyle background;
    bool useAlpha;
    float alphaDisabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSControlField)
};

/** Resets the record and, given a skin and an element, fills it. */
void loadControlFieldSkin (const SkinManager*, const juce::XmlElement*, ControlFieldSkin&);

/** Never null. */
std::unique_ptr<KVSControlField> createControlFieldFromSkin (const ControlFieldSkin&);

} // namespace qb7
