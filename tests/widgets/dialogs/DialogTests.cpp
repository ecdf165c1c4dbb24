#include "support/Gestures.h"
#include "support/LookRig.h"
#include "support/TestSupport.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/dialogs/DesktopPrompts.h"
#include "widgets/dialogs/GenericDialogContent.h"
#include "widgets/dialogs/ModalWindow.h"

#include "WindowStacking.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qb7::test
{

namespace
{
    struct Dialogs : testing::Test
    {
        static juce::Component& front() { return *juce::Component::getCurrentlyModalComponent(); }

        static void press (int keyCode)
        {
            // Other tests may share the display and take the focus away.
            ASSERT_TRUE (waitUntil ([] { return front().hasKeyboardFocus (true); }, [] { front().toFront (true); }));
            front().getPeer()->handleKeyPress (juce::KeyPress { keyCode });
        }

        /** Presses a key while a button has the focus, once the window manager has handed it to the dialog. */
        static void pressOn (const juce::String& caption, int keyCode)
        {
            auto* button = findDescendant<juce::Button> (front(), caption);
            ASSERT_NE (button, nullptr) << caption;
            ASSERT_TRUE (waitUntil ([] { return front().getPeer()->isFocused(); }, [] { front().toFront (true); }));
            button->grabKeyboardFocus();
            ASSERT_TRUE (button->hasKeyboardFocus (false));
            front().getPeer()->handleKeyPress (juce::KeyPress { keyCode });
        }

        /** Puts a component on the desktop as a window of its own, in front. */
        static bool showOnDesktop (juce::Component& window, juce::Rectangle<int> bounds)
        {
            window.setBounds (bounds);
            window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            window.setVisible (true);
            window.toFront (true);
            return waitUntil ([&] { return window.isShowing(); });
        }

        /** The main window, and a tool window in front of it that overlaps it. */
        static bool showMainAndTool (juce::Component& main, juce::Component& tool)
        {
            return showOnDesktop (main, { 0, 0, 700, 500 }) && showOnDesktop (tool, { 100, 50, 500, 400 });
        }

        static void click (const juce::String& caption)
        {
            auto* button = findDescendant<juce::Button> (front(), caption);
            ASSERT_NE (button, nullptr) << caption;
            button->triggerClick();
            pumpMessages();
        }

        static juce::FileBrowserComponent& browser() { return *findDescendant<juce::FileBrowserComponent> (front()); }

        static void typeName (const juce::String& name)
        {
            findDescendant<juce::TextEditor> (browser())->setText (name);
            pumpMessages();
        }

        bool allClosed() { return waitUntil ([this] { return ! prompts->isShowing(); }); }

        LookRig rig;
        std::unique_ptr<DesktopPrompts> prompts = std::make_unique<DesktopPrompts>();
    };
} // namespace

TEST_F (Dialogs, ReturnGivesTheFirstAnswerSpaceTheFocusedOneAndEscapeOrClosingTheLast)
{
    const Prompts::Question question { Prompts::Icon::question, "QB7-Edit",
                                       "The preset \"Glass Stairs\" has been edited.\nDo you want to save it first?",
                                       { "Save", "Discard", "Cancel" }, "Don't ask again" };

    const std::tuple<std::function<void()>, int, bool> cases[] {
        { [] { saveSnapshot (front(), "question"); press (juce::KeyPress::returnKey); }, 0, false },
        { [] { click ("Don't ask again"); click ("Discard"); }, 1, true },
        { [] { pressOn ("Discard", juce::KeyPress::spaceKey); }, 1, false },
        { [] { press (juce::KeyPress::escapeKey); }, 2, false },
        { [] { front().userTriedToCloseWindow(); }, 2, false }
    };

    for (const auto& [act, button, checked] : cases)
    {
        SCOPED_TRACE (button);
        std::vector<Prompts::Answer> answers;
        prompts->ask (question, [&] (auto answer) { answers.push_back (answer); });
        EXPECT_TRUE (prompts->isShowing());
        act();
        ASSERT_TRUE (allClosed());
        ASSERT_EQ (answers.size(), 1u);
        EXPECT_EQ (answers[0].button, button);
        EXPECT_EQ (answers[0].checked, checked);
    }
}

TEST_F (Dialogs, AnAlertTakesTheKeyboardFromTheWindowBehindAndNoButtonThereGetsTheKey)
{
    // A window with a focused button, as a panel is after its Close has been clicked.
    juce::DocumentWindow behind { "Behind", juce::Colours::black, 0 };
    juce::TextButton close { "Close" };
    auto closeClicks = 0;
    close.onClick = [&] { ++closeClicks; };
    close.setSize (80, 30);
    behind.setContentNonOwned (&close, true);
    behind.addToDesktop();
    behind.setVisible (true);
    ASSERT_TRUE (waitUntil ([&] { return close.hasKeyboardFocus (false); },
                            [&]
                            {
                                behind.toFront (true);
                                close.grabKeyboardFocus();
                            }));

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey })
    {
        SCOPED_TRACE (key);
        std::vector<Prompts::Answer> answers;
        prompts->ask ({ Prompts::Icon::info, "Korvane-Bot", "The package holds two files.", { "OK", "Cancel" } },
                      [&] (auto answer) { answers.push_back (answer); });

        // The panel behind asks for the focus as it opens, as the manager does, and the window manager hands it back.
        KeyboardFocus::take (close);
        behind.toFront (true);

        // Nobody nudges the alert: it must get the keyboard of its own accord.
        EXPECT_TRUE (waitUntil ([] { return front().hasKeyboardFocus (true); }));

        // Where a window manager gives the window behind the focus again, JUCE gives it back to the button there.
        close.grabKeyboardFocus();
        behind.getPeer()->handleKeyPress (juce::KeyPress { key });
        ASSERT_TRUE (allClosed());
        ASSERT_EQ (answers.size(), 1u);
        EXPECT_EQ (answers[0].button, key == juce::KeyPress::escapeKey ? 1 : 0);
        EXPECT_EQ (closeClicks, 0);
    }
}

TEST_F (Dialogs, AKeyTypedAtTheWindowBehindADialogPressesNoButtonOfTheDialog)
{
    juce::DocumentWindow behind { "Behind", juce::Colours::black, 0 };
    juce::TextButton close { "Close" };
    close.setSize (80, 30);
    behind.setContentNonOwned (&close, true);
    behind.addToDesktop();
    behind.setVisible (true);

    // A tool-like dialog: its content takes no keys of its own, and its first button would take the focus first.
    struct Content : juce::Component
    {
        Content()
        {
            setSize (300, 200);
            begin.setBounds (10, 10, 80, 30);
            addAndMakeVisible (begin);
            begin.onClick = [this] { ++beginClicks; };
        }

        juce::TextButton begin { "Begin" };
        int beginClicks = 0;
    };

    auto owned = std::make_unique<Content>();
    auto& content = *owned;
    ModalWindow tool { "Korvane-Bot", std::move (owned) };
    tool.launch (nullptr, {});

    // The window manager gives the window behind the focus again, and JUCE gives it to the button there.
    ASSERT_TRUE (waitUntil ([&] { return close.hasKeyboardFocus (false); },
                            [&]
                            {
                                behind.toFront (true);
                                close.grabKeyboardFocus();
                            }));

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
    {
        behind.getPeer()->handleKeyPress (juce::KeyPress { key });
        behind.getPeer()->handleKeyUpOrDown (false);
        pumpMessages();
    }

    EXPECT_EQ (content.beginClicks, 0);
    EXPECT_TRUE (tool.isCurrentlyModal());
    tool.closeButtonPressed();
}

TEST_F (Dialogs, AQuestionOpensOverTheDialogInFrontElseOverTheMainWindow)
{
    juce::DocumentWindow main { "QB7-Edit", juce::Colours::black, 0 };
    main.setBounds (40, 40, 900, 600);
    main.addToDesktop();
    main.setVisible (true);
    prompts->setMainWindow (&main);

    const auto centreOfFront = [] { return front().getScreenBounds().getCentre(); };
    const auto isNear = [] (juce::Point<int> a, juce::Point<int> b) { return a.getDistanceFrom (b) <= 2; };

    prompts->showAlert (Prompts::Icon::info, "Revert", "Do you want to discard unsaved changes?");
    EXPECT_PRED2 (isNear, centreOfFront(), main.getScreenBounds().getCentre());
    front().userTriedToCloseWindow();
    ASSERT_TRUE (allClosed());

    // A dialog of its own that is given nothing to open over opens over the window in front, never in a corner.
    auto toolContent = std::make_unique<juce::Component>();
    toolContent->setSize (300, 200);
    ModalWindow tool { "Korvane-Bot", std::move (toolContent) };
    tool.launch (nullptr, {});
    EXPECT_PRED2 (isNear, tool.getScreenBounds().getCentre(), main.getScreenBounds().getCentre());
    tool.setTopLeftPosition (700, 500);

    prompts->showAlert (Prompts::Icon::info, "Korvane-Bot", "The package holds two files.");
    EXPECT_PRED2 (isNear, centreOfFront(), tool.getScreenBounds().getCentre());
    front().userTriedToCloseWindow();
    ASSERT_TRUE (allClosed());
}

TEST_F (Dialogs, ALongAlertStaysOnTheScreenAndNobodyIsCalledBackAfterShutDown)
{
    auto wasCalled = false;
    const auto message = juce::String::repeatedString ("A file could not be read, for a reason that takes a good many "
                                                       "words to explain and needs a second line.\n", 60);
    prompts->showAlert (Prompts::Icon::warning, "Import", message, [&] { wasCalled = true; });
    saveSnapshot (front(), "long-alert");
    EXPECT_LT (front().getHeight(), 700);

    prompts.reset();
    pumpMessages();
    EXPECT_FALSE (wasCalled);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (Dialogs, SavingAsksAboutTheFinalNameAndTheTypedNameWinsOverAClickedOne)
{
    TempFolder folder;
    (folder / "Backups").createDirectory();
    (folder / "Clean.syx").replaceWithText ("old");
    (folder / "Lead.syx").replaceWithText ("old");

    juce::File chosen;
    prompts->chooseFileToSave ("Export Preset", folder / "gone/New.syx", ".syx", [&] (auto file) { chosen = file; });
    EXPECT_EQ (browser().getSelectedFile (0), folder / "New.syx");

    auto& list = *findDescendant<juce::ListBox> (browser());
    ASSERT_TRUE (waitUntil ([&] { return list.getListBoxModel()->getNumRows() == 3; }));
    pumpMessages();
    list.selectRow (1);
    saveSnapshot (front(), "file-chooser");

    typeName ("Lead");
    click ("Save");
    ASSERT_TRUE (waitUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    click ("Replace");
    ASSERT_TRUE (allClosed());
    EXPECT_EQ (chosen, folder / "Lead.syx");
}

TEST_F (Dialogs, OnlyAFileThatExistsCanBeOpened)
{
    TempFolder folder;
    auto wasCancelled = false;
    prompts->chooseFileToOpen ("Import", folder.folder, "*.syx", [] (auto) { FAIL(); }, [&] { wasCancelled = true; });

    const auto problem = [] { return findDescendant<juce::Label> (front(), "problem"); };
    const auto loop = folder / "loop.syx";
    ASSERT_EQ (symlink (loop.getFullPathName().toRawUTF8(), loop.getFullPathName().toRawUTF8()), 0);

    // What can't be opened is not opened, and the dialog says why rather than nothing.
    // Nor one that the list does not offer, such as a WAV file where presets are asked for.
    ASSERT_TRUE ((folder / "Room.wav").replaceWithText ("RIFF"));

    for (const auto& [name, why] :
         { std::pair ("nothing.syx", "\"nothing.syx\" could not be found."),
           std::pair ("loop.syx", "\"loop.syx\" is a link that leads to no file."),
           std::pair ("Room.wav", "\"Room.wav\" can't be opened here: only *.syx files can.") })
    {
        typeName (name);
        press (juce::KeyPress::returnKey);
        pumpMessages();
        ASSERT_TRUE (prompts->isShowing());
        ASSERT_NE (problem(), nullptr);
        EXPECT_TRUE (problem()->isShowing());
        EXPECT_EQ (problem()->getText(), why);
        EXPECT_FALSE (findDescendant<juce::Button> (front(), "Open")->isEnabled());
    }

    saveSnapshot (front(), "file-chooser-loop");
    click ("Cancel");
    EXPECT_TRUE (allClosed() && wasCancelled);

    // A loop to save over is replaced like any file, so it is asked about.
    juce::File chosen;
    prompts->chooseFileToSave ("Export", loop, ".syx", [&] (auto file) { chosen = file; });
    click ("Save");
    ASSERT_TRUE (waitUntil ([]
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && findDescendant<juce::Button> (*modal, "Replace") != nullptr;
    }));
    click ("Replace");
    ASSERT_TRUE (allClosed());
    EXPECT_EQ (chosen, loop);
}

TEST_F (Dialogs, TypedPathsLeadIntoFoldersAndToFilesAndEscapeCancels)
{
    TempFolder folder;
    (folder / "Gigs").createDirectory();
    (folder / "Gigs/Lead.syx").replaceWithText ("lead");

    juce::File chosen;
    const auto choose = [&] (auto file) { chosen = file; };

    prompts->chooseFileToOpen ("Import", folder.folder, "*.syx", choose);
    typeName ((folder / "Gigs/Lead.syx").getFullPathName());
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (allClosed());
    EXPECT_EQ (chosen, folder / "Gigs/Lead.syx");

    prompts->chooseFileToSave ("Export", folder / "New.syx", ".syx", choose);
    typeName ("Gigs/");
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (waitUntil ([&] { return browser().getSelectedFile (0) == folder / "Gigs/New.syx"; }));

    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (allClosed());
    EXPECT_EQ (chosen, folder / "Gigs/Lead.syx");
}

TEST_F (Dialogs, SeveralFilesAreOpenedTogether)
{
    TempFolder folder;

    for (const auto* name : { "A.syx", "B.syx", "C.syx" })
        (folder / name).replaceWithText (name);

    juce::Array<juce::File> chosen;
    prompts->chooseFiles ({ Prompts::FileRequest::Mode::openSeveral, "Import", folder.folder, "*.syx" },
                          [&] (auto files) { chosen = files; });

    auto& list = *findDescendant<juce::ListBox> (browser());
    ASSERT_TRUE (waitUntil ([&] { return list.getListBoxModel()->getNumRows() == 3; }));
    pumpMessages();
    list.selectRow (0);
    list.flipRowSelection (2);

    click ("Open");
    ASSERT_TRUE (allClosed());
    EXPECT_TRUE (chosen == juce::Array<juce::File> (folder / "A.syx", folder / "C.syx"));
}

TEST_F (Dialogs, TheFolderThatWasEnteredOrMadeIsTheOneChosen)
{
    TempFolder folder;
    (folder / "Gigs").createDirectory();

    juce::File chosen;
    prompts->chooseFolder ("Backup Folder", folder.folder, [&] (auto file) { chosen = file; });

    auto& list = *findDescendant<juce::ListBox> (browser());
    ASSERT_TRUE (waitUntil ([&] { return list.getListBoxModel()->getNumRows() == 1; }));
    pumpMessages();
    list.selectRow (0);
    browser().fileDoubleClicked (folder / "Gigs");

    click ("New Folder");
    auto& name = *findDescendant<juce::TextEditor> (front(), "folderName");
    name.setText ("May");
    name.onReturnKey();

    click ("Choose");
    ASSERT_TRUE (allClosed());
    EXPECT_EQ (chosen, folder / "Gigs/May");
}

TEST_F (Dialogs, TheGenericDialogFitsItsTextAndItsButtonClosesIt)
{
    const auto& skin = rig.look.genericDialogSkin;
    auto owned = std::make_unique<GenericDialogContent> (skin);
    auto& content = *owned;
    content.setSize (390, 245);
    content.text = "QB7-Edit\nVersion 1.0.0";
    content.showLogo = true;
    content.addOkButton ("Close");
    content.resizeToFitText();

    EXPECT_EQ (content.getWidth(), 390);
    EXPECT_EQ (content.getHeight(), 2 * skin.imageYOffset + skin.logoImage.getHeight()
                                        + 4 * static_cast<int> (skin.textFontSize) + skin.okButtonUpImage.getHeight());

    auto isClosed = false;
    ModalWindow window { "About", std::move (owned) };
    window.launch (nullptr, [&] { isClosed = true; });
    saveSnapshot (window, "generic-dialog");

    EXPECT_FALSE (content.keyPressed (juce::KeyPress { 'a' }));
    findDescendant (content, "okButton")->keyPressed (juce::KeyPress { juce::KeyPress::spaceKey });
    EXPECT_TRUE (waitUntil ([&] { return isClosed; }));
}

TEST_F (Dialogs, WhenTheFrontOfSeveralOpenDialogsClosesTheOneBelowItComesToTheFrontNotBehindTheOthers)
{
    if (! canSeeWindowStacking())
        GTEST_SKIP() << "The window system does not tell how it stacks windows.";

    const auto makeWindow = [] (const juce::String& title)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (300, 200);
        auto window = std::make_unique<ModalWindow> (title, std::move (content));
        window->launch (nullptr, {});
        return window;
    };

    // As the tool, its release notes and an alert that a failed send raises over both.
    const auto tool = makeWindow ("Tool");
    const auto notes = makeWindow ("Notes");
    prompts->showAlert (Prompts::Icon::info, "QB7-Edit", "No response received.");

    ASSERT_TRUE (waitUntil ([&] { return front().isShowing() && &front() != notes.get(); }));
    ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (*notes, *tool); }, [&] { notes->toFront (false); }));

    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (allClosed());
    EXPECT_EQ (&front(), notes.get());
    EXPECT_TRUE (waitUntil ([&] { return isStackedAbove (*notes, *tool); }, {}, 2000));

    // The window manager hands the focus on in its own time, and that must not sink it either.
    for (const auto until = juce::Time::getMillisecondCounter() + 1000; juce::Time::getMillisecondCounter() < until;)
        pumpMessages();

    EXPECT_TRUE (waitUntil ([&] { return isStackedAbove (*notes, *tool); }, {}, 1000));

    notes->closeButtonPressed();
    tool->closeButtonPressed();
    pumpMessages();
}

TEST_F (Dialogs, AnAlertRaisedAsADialogOfTheToolClosesIsShownAboveEveryWindow)
{
    if (! canSeeWindowStacking())
        GTEST_SKIP() << "The window system does not tell how it stacks windows.";

    const auto makeWindow = [] (const juce::String& title, juce::Component* over)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (300, 200);
        auto window = std::make_unique<ModalWindow> (title, std::move (content));
        window->launch (over, {});
        return window;
    };

    // As the main window, the tool, and the tool's file chooser, whose closing lets the window manager hand the focus
    // back to the main window: the alert that the tool then raises must open above all of them.
    juce::Component main;
    main.setSize (600, 400);
    main.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    main.setVisible (true);
    main.toFront (true);
    ASSERT_TRUE (waitUntil ([&] { return main.isShowing(); }));

    const auto tool = makeWindow ("Tool", &main);
    auto chooser = makeWindow ("Chooser", tool.get());
    ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (*chooser, main); }));

    chooser->closeButtonPressed();
    chooser.reset();
    prompts->showAlert (Prompts::Icon::info, "QB7-Edit", "The selected file can't be sent.");
    ASSERT_TRUE (waitUntil ([&] { return front().isShowing() && &front() != tool.get(); }));

    for (const auto until = juce::Time::getMillisecondCounter() + 1000; juce::Time::getMillisecondCounter() < until;)
        pumpMessages();

    EXPECT_TRUE (waitUntil ([&] { return isStackedAbove (front(), main) && isStackedAbove (*tool, main); }, {}, 1000));

    press (juce::KeyPress::returnKey);
    tool->closeButtonPressed();
    pumpMessages();
}

TEST_F (Dialogs, AnAlertOfAToolWindowKeepsTheToolAboveTheMainWindowAndTheirOrderWhenItCloses)
{
    if (! canSeeWindowStacking())
        GTEST_SKIP() << "The window system does not tell how it stacks windows.";

    // As the main window and the sharing window over it, which opens its help box, a file chooser and a question.
    juce::Component main, tool;
    ASSERT_TRUE (showMainAndTool (main, tool));
    ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (tool, main); }, [&] { tool.toFront (true); }));

    const std::function<void()> opens[] {
        [&] { prompts->showAlert (Prompts::Icon::info, "Determining Your Setup", "The setup filter helps."); },
        [&] { prompts->chooseFileToSave ("Save Preset to Disk", {}, ".syx", [] (juce::File) {}); },
        [&] { prompts->confirm ("QB7-Edit", "Save the edited preset first?", "Save", "Discard", [] {}); },
    };

    for (const auto& open : opens)
    {
        open();
        ASSERT_TRUE (waitUntil ([&] { return prompts->isShowing() && front().isShowing(); }));

        // The window manager and JUCE move windows in their own time, and none of it may sink the tool.
        for (const auto until = juce::Time::getMillisecondCounter() + 500; juce::Time::getMillisecondCounter() < until;)
            pumpMessages();

        const auto isInOrder = [&] { return isStackedAbove (front(), tool) && isStackedAbove (tool, main); };
        EXPECT_TRUE (waitUntil (isInOrder, {}, 1000)) << front().getName();

        press (juce::KeyPress::escapeKey);
        ASSERT_TRUE (allClosed());
        EXPECT_TRUE (waitUntil ([&] { return isStackedAbove (tool, main); }, {}, 1000));
    }
}

TEST_F (Dialogs, AToolWindowClosedJustAfterItsAlertStaysClosedWhileTheWindowsAreStackedBack)
{
    if (! canSeeWindowStacking())
        GTEST_SKIP() << "The window system does not tell how it stacks windows.";

    juce::Component main, tool;
    ASSERT_TRUE (showMainAndTool (main, tool));
    ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (tool, main); }, [&] { tool.toFront (true); }));

    prompts->showAlert (Prompts::Icon::warning, "Vorn-Change", "The QB7 did not answer.");
    ASSERT_TRUE (waitUntil ([&] { return prompts->isShowing() && front().isShowing(); }));
    press (juce::KeyPress::returnKey);
    ASSERT_TRUE (allClosed());

    // Closed by the user at once, as by Escape: the windows are stacked back for a while after, and must leave it shut.
    tool.setVisible (false);

    for (const auto until = juce::Time::getMillisecondCounter() + 1500; juce::Time::getMillisecondCounter() < until;)
        pumpMessages();

    EXPECT_FALSE (isMappedOnScreen (tool));
    EXPECT_TRUE (isMappedOnScreen (main));
}

TEST_F (Dialogs, AClickOnTheMainWindowThatADialogOfAToolWindowBlocksLeavesTheToolDirectlyUnderItAndInFrontAfter)
{
    if (! canSeeWindowStacking())
        GTEST_SKIP() << "The window system does not tell how it stacks windows.";

    // As the main window and the sharing window over it, whose help box, file chooser or question is open when the
    // user clicks the main window beside them, which the window manager raises as it hands it the focus.
    juce::Component main, tool;
    ASSERT_TRUE (showMainAndTool (main, tool));

    const std::function<void()> opens[] {
        [&] { prompts->showAlert (Prompts::Icon::info, "Vorn-Change", "Sharing presets, step by step."); },
        [&] { prompts->chooseFileToSave ("Save Preset to Disk", {}, ".syx", [] (juce::File) {}); },
        [&] { prompts->confirm ("QB7-Edit", "Save the edited preset first?", "Save", "Discard", [] {}); },
    };

    for (const auto& open : opens)
    {
        ASSERT_TRUE (waitUntil ([&] { return isStackedAbove (tool, main); }, [&] { tool.toFront (true); }));
        open();
        ASSERT_TRUE (waitUntil ([&] { return prompts->isShowing() && front().isShowing(); }));
        const auto name = front().getName();

        for (const auto& place : { juce::Point { 20, 20 }, juce::Point { 650, 450 } })
        {
            main.toFront (true);
            test::click (main, place);

            for (const auto until = juce::Time::getMillisecondCounter() + 500;
                 juce::Time::getMillisecondCounter() < until;)
                pumpMessages();

            const auto isInOrder = [&] { return isStackedAbove (front(), tool) && isStackedAbove (tool, main); };
            EXPECT_TRUE (waitUntil (isInOrder, {}, 1000)) << name;
        }

        press (juce::KeyPress::escapeKey);
        ASSERT_TRUE (allClosed());

        for (const auto until = juce::Time::getMillisecondCounter() + 500; juce::Time::getMillisecondCounter() < until;)
            pumpMessages();

        // The windows are put back in order a few times, up to a second after, for a window manager on a busy computer.
        EXPECT_TRUE (waitUntil ([&] { return isStackedAbove (tool, main); }, {}, 2000)) << name;
    }
}

} // namespace qb7::test
