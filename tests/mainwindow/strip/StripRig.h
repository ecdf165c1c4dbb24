/*
 * Gives the strip tests a fixture that stands in for the main window. The rig is itself the host
 * and the menu bar model that the strip is given, and its overrides record what the strip asked
 * for in viewState and firmwareFile, where a test can read it. The helpers look a widget up by
 * name, make the gesture and then settle, so that a test can check the result on the next line.
 */
#pragma once

#include "controls/picker/PickerWindow.h"
#include "mainwindow/strip/ControlUnitContent.h"
#include "mainwindow/strip/PresetTable.h"
#include "model/CommandTable.h"
#include "model/LanguageStrings.h"
#include "skin/ImageDepot.h"
#include "support/DeviceRig.h"
#include "support/FakeLauncher.h"
#include "support/FakePanelHost.h"
#include "support/Gestures.h"
#include "support/LookRig.h"
#include "widgets/text/KVSValueReadout.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** The control strip and the list picker in a bare view, connected to a simulated unit. */
struct StripTest : testing::Test, LookRig, DeviceRig, StripHost, juce::MenuBarModel
{
    StripTest()
    {
        images.loadSkin (skin);
        view.setSize (1538, 922);
        view.addAndMakeVisible (strip);
        view.addChildComponent (picker);
        strip.addCommands (commands);
        strip.setPortsConnected (true);

        // Set before the tick() that ends the constructor, so that this first tick can already
        // reach the strip.
        onTick = [this]
        {
            if (std::exchange (panelHost.deviceReady, device.isDeviceReady()) != panelHost.deviceReady)
                strip.setPortsConnected (panelHost.deviceReady);

            strip.tick();
        };

        tick();
    }

    template <typename Type = juce::Component>
    Type& find (const juce::String& name)
    {
        // An unknown name throws with that name in the text, so callers can use the reference
        // without a null check.
        if (auto* found = findDescendant<Type> (strip, name))
            return *found;

        throw std::runtime_error ("No widget " + name.toStdString());
    }

    juce::String textOf (const juce::String& field) { return find<KVSValueReadout> (field).getText().trim(); }
    bool isLit (const juce::String& button) { return find<juce::Button> (button).getToggleState(); }
    PresetTable& table() { return find<PresetTable> ("presetTable"); }

    /** Lets whatever the last gesture began run to its end. */
    void settle()
    {
        // The messages go first, so that work which the gesture put off has begun before sync()
        // runs.
        pumpMessages();
        sync();
        sync();
    }

    void press (const juce::String& button)
    {
        click (find (button));
        settle();
    }

    // A failed assertion leaves just this helper, and the test body goes on after it. The same
    // holds for answer().
    void perform (CommandId id)
    {
        ASSERT_TRUE (commands.perform (id));
        settle();
    }

    void answer (const juce::String& button)
    {
        ASSERT_TRUE (prompts.press (button));
        settle();
    }

    void type (const juce::String& field, const juce::String& text)
    {
        click (find (field));
        typeText (find (field), text);
        pressKey (find (field), juce::KeyPress::returnKey);
        settle();
    }

    // Makes the change on the unit's side and not through a widget, so the strip has to learn of
    // it from the unit.
    void editPreset()
    {
        unit.setSlot (0, 0);
        settle();
    }

    MainViewState getViewState() const override { return viewState; }
    void closeQuickBuild() override { viewState.quickBuildShown = false; }
    void showEffectEditor() override { viewState.gridBlockSelected = true; }
    void launchKorvaneBotWithFile (const juce::File& file) override { firmwareFile = file; }

    juce::StringArray getMenuBarNames() override { return { "Preset", "Block", "Tools", "Settings", "Help" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}

    // The order of the members is the order in which they are built. The picker and the strip take
    // references to the ones above them, so they must stay last.
    MainViewState viewState;
    juce::File firmwareFile;
    TempFolder files;
    LanguageStrings texts;
    CommandTable commands;
    FakeLauncher launcher;
    FakePanelHost panelHost;
    QB7ImageDepot images;
    juce::Component view;
    PickerWindow picker { { skin, images, settings, prompts, clock }, 1538, 922 };
    ControlUnitContent strip {
        { makeContext (device), device, skin, texts, commands, launcher, picker, panelHost, *this }, *this
    };
};

} // namespace qb7::test
