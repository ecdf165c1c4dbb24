/*
 * Drives KVSEffectParam through one small control and checks change codes, the title and the value
 * labels. Control listens to itself, so a code set on it comes back through changeListenerCallback
 * into heard once pumpMessages has run.
 */
#include "model/KVSEffectParam.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
struct Control : juce::Component, KVSEffectParam_Impl, juce::ChangeListener
{
    Control() { addChangeListener (this); }
    void nameChanged() override { ++renames; }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { heard.push_back (getChangeCode()); }

    int renames = 0;
    std::vector<PARAM_CHANGE_CODE> heard;
};
} // namespace

TEST (Binding, ALaterCodeReplacesOneThatWasNotDelivered)
{
    using enum PARAM_CHANGE_CODE;
    Control control;

    // Two codes set before a pump end in one callback, which reads the later code; the second pair
    // shows the same when true is passed.
    control.setChangeCode (valueChanged);
    control.setChangeCode (contextMenu);
    pumpMessages();
    control.setChangeCode (stepUp);
    control.setChangeCode (toggled, true);
    pumpMessages();

    EXPECT_EQ (control.heard, (std::vector { contextMenu, toggled }));
}

TEST (Binding, TheTitleTellsNameValueAndModifier)
{
    Control control;
    control.KVSEffectParam::setName ("Mix");
    control.KVSEffectParam::setName ("Mix");
    EXPECT_EQ (control.renames, 1);
    EXPECT_EQ (control.getTitle(), "Mix");

    control.longName = "Delay\nMix";
    control.valueText = "20 %";
    control.setModifierAttached (true);
    EXPECT_EQ (control.getTitle(), "Delay Mix: 20 %, Modifier Disabled");
}

TEST (Binding, ThereIsOneValueLabelForEachText)
{
    Control control;
    control.setValueLabels ({ "Off", "On" }, { 7 });
    // Two texts with one value give 7 and a filler 0; one text with three values keeps only the
    // first.
    EXPECT_EQ (control.getValueLabelValues(), (std::vector<uint16_t> { 7, 0 }));

    control.setValueLabels ({ "A" }, { 1, 2, 3 });
    EXPECT_EQ (control.getValueLabelValues(), (std::vector<uint16_t> { 1 }));
}

} // namespace qb7::test
