#include "support/LookRig.h"
#include "support/TestSupport.h"
#include "widgets/dialogs/DesktopPrompts.h"
#include "widgets/dialogs/GenericDialogContent.h"
#include "widgets/dialogs/ModalWindow.h"

#include <gtest/gtest.h>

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

TEST_F (Dialogs, ReturnGivesTheFirstAnswerAndEscapeOrClosingTheLast)
{
    const Prompts::Question question { Prompts::Icon::question, "QB7-Edit",
                                       "The preset \"Glass Stairs\" has been edited.\nDo you want to save it first?",
                                       { "Save", "Discard", "Cancel" }, "Don't ask again" };

    const std::tuple<std::function<void()>, int, bool> cases[] {
        { [] { saveSnapshot (front(), "question"); press (juce::KeyPress::returnKey); }, 0, false },
        { [] { click ("Don't ask again"); click ("Discard"); }, 1, true },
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

    typeName ("nothing.syx");
    press (juce::KeyPress::returnKey);
    pumpMessages();
    ASSERT_TRUE (prompts->isShowing());

    // Nor one that the list does not offer, such as a WAV file where presets are asked for.
    ASSERT_TRUE ((folder / "Room.wav").replaceWithText ("RIFF"));
    typeName ((folder / "Room.wav").getFullPathName());
    press (juce::KeyPress::returnKey);
    pumpMessages();
    ASSERT_TRUE (prompts->isShowing());
    EXPECT_FALSE (findDescendant<juce::Button> (front(), "Open")->isEnabled());
    click ("Cancel");
    EXPECT_TRUE (allClosed() && wasCancelled);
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

} // namespace qb7::test
