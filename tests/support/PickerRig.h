#pragma once

#include "controls/picker/PickerWindow.h"
#include "skin/ImageDepot.h"
#include "support/ControlRig.h"
#include "support/Gestures.h"
#include "widgets/lists/KvsScrollableListCtrl.h"

namespace qb7::test
{

/** A ControlRig with a window of the main view's size, and the list picker hidden in it. */
struct PickerRig : ControlRig
{
    explicit PickerRig (Start start = Start::connected) : ControlRig (start)
    {
        images.loadSkin (skin);
        window.setSize (picker.getWidth(), picker.getHeight());
        window.addChildComponent (picker);
        putOnStage (window);
    }

    /** Gets past the moment after opening in which the picker takes no choice. */
    void waitForPicker() { clock.advance (PickerWindow::choiceDelayMs + 1); }

    void clickItem (int id, int keys = Keys::none)
    {
        auto& cell = *picker.getList()->findCellById (id);
        picker.getList()->scrollIntoView (cell);
        click (cell, keys);
        pumpMessages();
    }

    void clickWidget (const juce::String& name)
    {
        click (*findDescendant (picker, name));
        pumpMessages();
    }

    QB7ImageDepot images;
    juce::Component window;
    PickerWindow picker { { skin, images, settings, prompts, clock }, 1538, 922 };
};

} // namespace qb7::test
