/*
 * Brings the program's windows, dialogs and menus on screen one by one and saves pictures of them.
 * A table pairs the name of each picture with a function that opens it, and most of these
 * functions are made by small factories whose lambdas run only when their turn comes. For each
 * entry the test clears away what the one before left, connects again, opens the sheet, and then
 * pictures and measures the windows that are showing. The rig is run for a while after each
 * action, so that what the action set going can appear before the next step.
 */
#include "editors/pages/LevelsHelp.h"
#include "support/ProgramRig.h"
#include "support/SmallText.h"
#include "widgets/dialogs/DesktopPrompts.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
/** One picture of the contact sheet: how to bring it on screen. */
struct Sheet
{
    // Becomes part of the names of the pictures, so it must be unique in the table.
    const char* name;
    std::function<void (ProgramRig&)> open;
};

void performCommand (ProgramRig& rig, CommandId id)
{
    // A refused command is noted as a failure, but the test goes on and still takes the picture.
    EXPECT_TRUE (rig.perform (id)) << (int) id;
    rig.runFor (300);
}

auto command (CommandId id)
{
    return [id] (ProgramRig& rig) { performCommand (rig, id); };
}

/** Clicks a widget, and shows the menu that it may ask for as the user would see it. */
auto clickOn (const char* name)
{
    return [name] (ProgramRig& rig)
    {
        auto& widget = rig.find (name);
        // The named widget may only hold the button that is to be clicked; without a button
        // inside, the widget itself is clicked.
        auto* field = findDescendant<juce::Button> (widget);
        // Emptied before the click, so that a menu found afterwards was asked for by this click
        // and not by an earlier sheet.
        rig.prompts.menu = {};
        click (field != nullptr ? *field : widget);
        rig.runFor (300);

        if (rig.prompts.menu.getNumItems() > 0)
            rig.prompts.menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (widget));

        rig.runFor (100);
    };
}

/** Clicks, in turn, widgets of these names in whichever window of the program shows them. */
auto clickInWindows (std::initializer_list<const char*> names)
{
    // The names are copied into a vector because the array behind an initializer list is gone by
    // the time the lambda runs.
    return [names = std::vector<const char*> (names)] (ProgramRig& rig)
    {
        for (const auto* name : names)
        {
            auto& desktop = juce::Desktop::getInstance();
            juce::Component* found = nullptr;

            // The search starts afresh for each name, since one click may bring up what holds the
            // next widget. A widget that exists but isn't showing is passed over.
            for (int i = 0; i < desktop.getNumComponents() && found == nullptr; ++i)
                if (auto* widget = findDescendant (*desktop.getComponent (i), name);
                    widget != nullptr && widget->isShowing())
                    found = widget;

            // A missing widget ends only this lambda; the windows are still pictured.
            ASSERT_NE (found, nullptr) << name;
            click (*found);
            rig.runFor (300);
        }
    };
}

/** The menus are drawn by the look-and-feel on a window of their own. */
auto menuBarMenu (int index)
{
    return [index] (ProgramRig& rig)
    {
        auto& menuBar = rig.shell->getMenuBar();
        const auto names = menuBar.getMenuBarNames();
        // Guards the lookup of the name below, and leaves only the lambda if there are fewer
        // menus.
        ASSERT_LT (index, names.size());
        menuBar.getMenuForIndex (index, names[index])
            .showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 400, 80, 1, 1 }));
        rig.runFor (100);
    };
}

/** Every window of the program that is on the screen, the main one first. */
std::vector<juce::Component*> windowsShowing (ProgramRig& rig)
{
    std::vector<juce::Component*> windows { &rig.window() };
    auto& desktop = juce::Desktop::getInstance();

    // The main window is already in the list and is skipped here, or it would be pictured twice.
    // Tooltips are left out, as are windows 4000 or more wide.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != &rig.window() && window->isShowing()
                                                     && dynamic_cast<QuietTooltipWindow*> (window) == nullptr
                                                     && window->getWidth() < 4000)
            windows.push_back (window);

    return windows;
}

} // namespace

// Being the rig itself, the fixture can pass *this to the functions of the table.
struct ContactSheet : testing::Test, ProgramRig
{
    /** The rig's prompts only play the user: a question that a picture shows is asked again here, as the editor's own
        dialogs draw it. */
    void showAsked()
    {
        // Without a question there is no last one to take, so this has to stop here.
        ASSERT_FALSE (prompts.asked.empty());
        questions.ask (prompts.asked.back(), {});
        runFor (100);
    }

    // A member, so that the dialogs are still open when the pictures are taken, after showAsked()
    // has returned.
    DesktopPrompts questions;
};

// Every window, dialog, menu and bubble, at normal size and at 60 %, into build/snapshots/sheet-*.png for a person to
// look at; and nowhere a text smaller than can be read at arm's length.
TEST_F (ContactSheet, ShowsEveryWindowWithTextLargeEnoughToRead)
{
    const Sheet sheets[] {
        { "main", [] (ProgramRig&) {} },
        { "bubble", [] (ProgramRig& rig) { rig.content().showBubbleMessage ("Preset saved."); } },
        { "definitions-bubble", command (CommandId::refreshDefinitions) },
        { "levels-help", [] (ProgramRig& rig) { showLevelsHelp (rig.content(), rig.context->skinManager); } },
        { "preset-name-editor", command (CommandId::renamePreset) },
        { "scene-name-editor", command (CommandId::renameScene) },
        { "expert-edit", command (CommandId::showExpertEdit) },
        { "quick-build", command (CommandId::showQuickBuild) },
        { "manage-scenes", command (CommandId::manageScenes) },
        { "mix-routing", command (CommandId::mixRouting) },
        { "controllers", command (CommandId::controllers) },
        { "scene-midi", command (CommandId::sceneMidi) },
        { "setup", command (CommandId::setup) },
        { "leveling", command (CommandId::presetLeveling) },
        { "tuner", command (CommandId::tuner) },
        { "preset-list", command (CommandId::displayPresetList) },
        { "save-a-copy", command (CommandId::savePresetCopy) },
        { "save-a-copy-to-empty",
          [this] (ProgramRig&)
          {
              performCommand (*this, CommandId::savePresetCopy);
              const auto empty = device().getPresetNames().indexOf (DeviceState::emptyName);

              // One press for each row from the current preset to the first empty one: from 3 to 7
              // takes four. If the empty one lies before the current preset, or there is none, no
              // key is pressed and the selection stays.
              for (auto row = device().getCurrentPresetNumber().value_or (0); row < empty; ++row)
                  press (juce::KeyPress::downKey);

              press (juce::KeyPress::returnKey);
              runFor (300);
              showAsked();
          } },
        { "go-to-preset", command (CommandId::goToPreset) },
        { "block-types", clickOn ("TYPE") },
        { "amp-types",
          [] (ProgramRig& rig)
          {
              // The amp has to be selected first, as the menu behind TYPE is meant to be the
              // amp's.
              EXPECT_TRUE (rig.perform (CommandId::selectEffect, EffectId::amp1));
              rig.runFor (500);
              clickOn ("TYPE") (rig);
          } },
        { "library-save", command (CommandId::librarySave) },
        { "manage-presets", command (CommandId::managePresets) },
        { "manage-help",
          [] (ProgramRig& rig)
          {
              performCommand (rig, CommandId::managePresets);
              clickInWindows ({ "btnBrowserHelp" }) (rig);
          } },
        { "manage-cabs", command (CommandId::manageCabs) },
        { "vorn-change", command (CommandId::vornChange) },
        { "korvanebot", command (CommandId::korvaneBot) },
        { "korvanebot-backup",
          [] (ProgramRig& rig)
          {
              performCommand (rig, CommandId::korvaneBot);
              clickInWindows ({ "btnTabRecv", "btnBegin" }) (rig);
          } },
        { "preferences", command (CommandId::preferences) },
        { "devices", command (CommandId::showAvailableDevices) },
        { "menu-preset", menuBarMenu (0) },
        { "menu-block", menuBarMenu (1) },
        { "menu-tools", menuBarMenu (2) },
        { "menu-settings", menuBarMenu (3) },
        { "menu-help", menuBarMenu (4) },
    };

    for (const auto& sheet : sheets)
    {
        SCOPED_TRACE (sheet.name);
        // Menus and questions have windows of their own, so one left open would turn up among the
        // pictures of the next sheet.
        juce::PopupMenu::dismissAllActiveMenus();
        questions.closeAll();
        ASSERT_TRUE (connect());
        sheet.open (*this);
        int number = 0;

        for (auto* shown : windowsShowing (*this))
        {
            // The first window gets the plain name and the others a number from 2 up:
            // "sheet-setup", then "sheet-setup-2". The count goes up in the condition, before it
            // is written out.
            const auto name = juce::String ("sheet-") + sheet.name + (number++ == 0 ? "" : "-" + juce::String (number));
            saveSnapshot (*shown, name);
            saveSnapshot (*shown, name + "-60", 0.6f);

            // Adds a failure for each text without stopping, so that one run reports them all.
            for (const auto& found : SmallText::findIn (*shown))
                ADD_FAILURE() << found;
        }
    }

    // Tooltip windows are left out of windowsShowing(), so a tooltip is drawn here directly to
    // measure its text.
    const auto tooltip = SmallText::smallestOf ([this] (juce::Graphics& g)
                                                { context->lookAndFeel.drawTooltip (g, "Save the preset.", 200, 30); });
    // Having no size at all means that no text was found, and must not pass for large enough.
    ASSERT_TRUE (tooltip.has_value());
    EXPECT_GE (*tooltip, SmallText::minimumPixels);
}

} // namespace qb7::test
