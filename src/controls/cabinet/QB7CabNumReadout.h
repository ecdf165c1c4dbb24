#pragma once

#include "controls/ControlContext.h"
#include "controls/cabinet/CabSlotControl.h"
#include "widgets/text/KVSLabelComponent.h"
#include "widgets/text/KVSValueReadout.h"

namespace qb7
{

struct CabNumReadoutSkin
{
    juce::Rectangle<int> bounds;
    WidgetSkin label;
    ReadoutSkin readout;
};

/** The number of the cabinet that a block plays, in a field that takes a typed one, with a mark for a Lumiris IR.

    Numbers are shown and typed from 1: getRequestedValue() is the number as typed, so the page subtracts one.
    A press on the caption reports `toggled`, which asks for the cabinet picker. Message thread only.
*/
class QB7CabNumReadout final : public juce::Component,
                               public KVSEffectParam_Impl,
                               public CabSlotControl,
                               private juce::ChangeListener
{
public:
    QB7CabNumReadout (const CabNumReadoutSkin&, const ControlContext&);
    ~QB7CabNumReadout() override;

    void refreshCabinet() override;

    void showRecord (const ParamValue&) override;
    void showNoValue() override { readout->setText ({}); }
    void showTypedText (const juce::String& text) override { readout->setText (text); }
    uint16_t getControlValue() const override;
    float getRequestedValue() const override;
    juce::String getValueText() const override { return readout->getText(); }
    void hideEditor() override { readout->hideEditor(); }
    bool isEditorShown() const override { return readout->isEditorShown(); }
    void nameChanged() override {}

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    QB7DeviceManager& device;
    std::unique_ptr<KVSLabelComponent> label;
    std::unique_ptr<KVSValueReadout> readout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QB7CabNumReadout)
};

/** Resets the record and, given a skin and an element, fills it. */
void loadCabNumReadoutSkin (const SkinManager*, const juce::XmlElement*, CabNumReadoutSkin&);

/** Never null. */
std::unique_ptr<QB7CabNumReadout> createCabNumReadoutFromSkin (const CabNumReadoutSkin&, const ControlContext&);

} // namespace qb7
