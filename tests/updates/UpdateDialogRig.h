/*
 * Finds and works the widgets of the modal dialog in front, so that a test can act as its user.
 * getLabel and press go through find, which looks the dialog up afresh on each call, so no
 * reference to a closed dialog is kept here.
 */
#pragma once

#include "support/FakeLauncher.h"
#include "support/FakePrompts.h"
#include "support/LookRig.h"
#include "support/ServicesRig.h"
#include "support/TestSupport.h"
#include "updates/UpdateContext.h"
#include "widgets/dialogs/ModalWindow.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** The stand-in services, and ways to read and work whichever dialog is in front. */
struct UpdateDialogRig : LookRig, ServicesRig
{
    static ModalWindow* getDialog()
    {
        return dynamic_cast<ModalWindow*> (juce::Component::getCurrentlyModalComponent());
    }

    template <typename Type>
    static Type& find (const juce::String& name)
    {
        if (auto* dialog = getDialog())
            if (auto* widget = findDescendant<Type> (*dialog, name))
                return *widget;

        // The exception ends the test with the widget's name, where a null reference would crash
        // it.
        throw std::runtime_error (name.toStdString() + " is not on screen");
    }

    static juce::String getLabel (const juce::String& name) { return find<juce::Label> (name).getText(); }

    static void press (const juce::String& name)
    {
        find<juce::Button> (name).triggerClick();
        // triggerClick only posts the click, so its effect shows after the messages have run.
        pumpMessages();
    }

    FakePrompts prompts;
    FakeLauncher launcher;
    const UpdateContext context { http, prompts, launcher };
};

} // namespace qb7::test
