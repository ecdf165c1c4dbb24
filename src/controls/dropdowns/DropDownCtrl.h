#pragma once

#include "widgets/OnOffStyle.h"
#include "widgets/text/KVSPaintedDropDown.h"

namespace qb7
{

/** A painted drop-down's record, with a modifier dot and a picture for each item value. */
struct DropDownCtrlSkin : DropDownSkin
{
    OnOffStyle modifier;
    WidgetSkin labelImage;
    std::vector<const juce::Drawable*> labelImages; ///< The skin's own; null for a value without a picture.
};

/** The painted drop-down as a parameter control. The list picker chooses its bank with one. */
class DropDownCtrl final : public KVSPaintedDropDown
{
public:
    explicit DropDownCtrl (const DropDownCtrlSkin&);

    /** Resets the record and, given a skin and an element, fills it. */
    static void loadSkin (const SkinManager*, const juce::XmlElement*, DropDownCtrlSkin&);
    static std::unique_ptr<DropDownCtrl> createFromSkin (const DropDownCtrlSkin&);

    void controlValueChanged() override;
    void modifierEnabledChanged() override;
    void modifierAttachedChanged() override;
    void paint (juce::Graphics&) override;

private:
    const DropDownCtrlSkin skin;
    const OnOffStyle modifierStyle;
    std::unique_ptr<KVSLabelComponent> imageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownCtrl)
};

} // namespace qb7
