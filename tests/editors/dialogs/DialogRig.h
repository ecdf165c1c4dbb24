/*
 * Joins the GoogleTest fixture and the editor rig, so that a dialog test drives the simulated
 * unit, the clock and the widgets through one object. Tests change a control, let time pass with
 * settle(), then compare the component's state with the messages counted at the unit.
 */
#pragma once

#include "controls/dropdowns/QB7DropDownCtrl.h"
#include "device/protocol/ParameterNames.h"
#include "support/EditorRig.h"
#include "support/Gestures.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** A connected unit and the shipped layouts, for one dialog. */
struct DialogRig : testing::Test,
                   EditorRig
{
    /** Lets several rounds of polling pass. */
    void settle()
    {
        // Each round moves the rig's clock on by 101 ms, so one call covers 606 ms.
        for (int round = 0; round < 6; ++round)
        {
            pumpMessages();
            clock.advance (101);
            tick();
            drainTheLine();
        }
    }

    void choose (KVSEffectParam* control, const juce::String& item)
    {
        // Throws std::bad_cast if the control is no drop-down. The pointer must not be null.
        dynamic_cast<QB7DropDownCtrl&> (*control).showList();
        EXPECT_TRUE (prompts.chooseMenuItem (item)) << item;
        pumpMessages();
    }

    int countSent (int effect, int parameter, ParamAction action) const
    {
        return unit.countParameterMessages (effect, parameter, (int) action);
    }

    /** Each request once, however often the hub asked it again. */
    int countRequestsSent (int effect, int parameter, ParamAction action) const
    {
        return unit.countParameterRequests (effect, parameter, (int) action);
    }

    template <typename Type = juce::Component>
    static Type& get (juce::Component& parent, const juce::String& name = {})
    {
        // A missing component throws with its name, which GoogleTest reports as a failure of that
        // test, so callers can use the reference unchecked.
        if (auto* found = findDescendant<Type> (parent, name))
            return *found;

        throw std::runtime_error ("No such component: " + name.toStdString());
    }

    static juce::String textOf (juce::Component& parent, const juce::String& label)
    {
        return get<juce::Label> (parent, label).getText();
    }
};

} // namespace qb7::test
