/*
 * Puts JUCE's file browser above a row of buttons and turns what is selected or typed there into a
 * list of files. The browser's listener calls keep the confirm button enabled only while
 * findValidSelection() finds something. The button, a double-clicked file and, unless a folder was
 * typed, Return end in confirm(), which checks again, stores the result and closes the window.
 * When nothing fits, describeWhyNot() supplies a message and the window stays open.
 */
#include "widgets/dialogs/FileChooserContent.h"

#include "base/Files.h"
#include "skin/SkinDrawing.h"
#include "widgets/dialogs/ModalWindow.h"
#include "widgets/look/FlatLookAndFeel.h"

namespace qb7
{

namespace
{
    using Mode = Prompts::FileRequest::Mode;
    using Browser = juce::FileBrowserComponent;

    constexpr int margin = 16, gap = 8, buttonWidth = 104, buttonHeight = 32, listRowHeight = 26;

    int getBrowserFlags (Mode mode)
    {
        switch (mode)
        {
            case Mode::openSeveral:
                return Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems;
            // The name to save under has to survive a move to another folder.
            case Mode::save:
                return Browser::saveMode | Browser::canSelectFiles | Browser::doNotClearFileNameOnRootChange;
            case Mode::folder:      return Browser::openMode | Browser::canSelectDirectories;
            case Mode::open:        break;
        }

        return Browser::openMode | Browser::canSelectFiles;
    }

    const char* getConfirmCaption (Mode mode)
    {
        return mode == Mode::save ? "Save" : mode == Mode::folder ? "Choose" : "Open";
    }

    /** A remembered folder may have gone since; the nearest one that is left takes its place. */
    juce::File findStart (const Prompts::FileRequest& request)
    {
        if (request.start.exists())
            return request.start;

        auto folder = request.start;

        // The root is its own parent, which ends the walk when nothing on the way up is left.
        while (! folder.isDirectory() && folder != folder.getParentDirectory())
            folder = folder.getParentDirectory();

        if (request.start == juce::File() || ! folder.isDirectory())
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        // When saving, the name is carried over to the folder that is left: with /music/old gone,
        // /music/old/take.wav becomes /music/take.wav, so the browser opens /music with take.wav
        // filled in.
        return request.mode == Mode::save ? folder.getChildFile (request.start.getFileName()) : folder;
    }
} // namespace

FileChooserContent::FileChooserContent (const Prompts::FileRequest& request)
    : mode (request.mode),
      patterns (request.patterns.isEmpty() ? "*" : request.patterns),
      filter (patterns, "*", {}),
      browser (getBrowserFlags (mode), findStart (request), &filter, nullptr),
      confirmButton (getConfirmCaption (mode))
{
    addAndMakeVisible (browser);
    addChildComponent (newFolderButton);
    addChildComponent (folderNameField);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    addChildComponent (problemLabel);

    // Has to come before the next line, which reads the nameField that this finds. The browser has
    // already filled it from the start file.
    styleBrowser();
    suggestedName = mode == Mode::save ? nameField->getText() : juce::String();
    browser.addListener (this);

    FlatLookAndFeel::markAsPrimary (confirmButton);
    confirmButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { ModalWindow::closeWindowOf (*this); };

    FlatLookAndFeel::styleAsField (folderNameField);
    folderNameField.setTitle ("Folder name");
    folderNameField.setTextToShowWhenEmpty ("Type a name and press Return", Palette::secondary);
    folderNameField.onReturnKey = [this] { createFolder(); };
    // Escape gives up only the new folder here, while in the browser's own name field it closes
    // the window.
    folderNameField.onEscapeKey = [this] { showFolderNameField (false); };
    problemLabel.setColour (juce::Label::textColourId, Palette::fault);
    problemLabel.setJustificationType (juce::Justification::centredLeft);
    problemLabel.setMinimumHorizontalScale (1.0f);
    problemLabel.setBorderSize ({});
    newFolderButton.onClick = [this] { showFolderNameField (true); };

    // Decides whether the New Folder button is visible. resized() places the problem label by
    // that, so the size is set last.
    showFolderNameField (false);
    selectionChanged();
    setSize (720, 520);
}

FileChooserContent::~FileChooserContent()
{
    browser.removeListener (this);
}

void FileChooserContent::styleBrowser()
{
    // The browser gives no access to its list and name field, so they are picked out by type. No
    // mode asks for the tree view, so the list is a ListBox.
    for (auto* child : browser.getChildren())
    {
        if (auto* list = dynamic_cast<juce::ListBox*> (child))
        {
            list->setRowHeight (listRowHeight);
            list->setExplicitFocusOrder (2);
        }
        else if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
        {
            nameField = editor;
            FlatLookAndFeel::styleAsField (*nameField);
            // The name takes the focus before the list. A read-only name, as when several files
            // can be chosen, gets 0, which JUCE sorts after the numbered ones.
            nameField->setExplicitFocusOrder (nameField->isReadOnly() ? 0 : 1);
            nameField->onReturnKey = [this] { nameEntered(); };
            nameField->onEscapeKey = [this] { ModalWindow::closeWindowOf (*this); };

            // The browser would put the name of a clicked file back over a typed one, just as Open is pressed.
            nameField->onFocusLost = nullptr;
        }
    }

    browser.setFilenameBoxLabel (mode == Mode::folder ? "Folder" : "Name");
}

void FileChooserContent::resized()
{
    // At a width of 720 the row runs from 16 to 704: Cancel takes 600 to 704, the confirm button
    // 488 to 592 and New Folder 16 to 136, which leaves the problem label 144 to 488.
    auto area = getLocalBounds().reduced (margin);
    auto row = area.removeFromBottom (buttonHeight);
    browser.setBounds (area.withTrimmedBottom (margin));

    cancelButton.setBounds (row.removeFromRight (buttonWidth));
    confirmButton.setBounds (row.removeFromRight (buttonWidth + gap).withTrimmedRight (gap));
    newFolderButton.setBounds (row.withWidth (buttonWidth + margin));
    folderNameField.setBounds (row.withWidth (3 * buttonWidth));
    problemLabel.setBounds (row.withTrimmedLeft (newFolderButton.isVisible() ? buttonWidth + margin + gap : 0));
}

bool FileChooserContent::keyPressed (const juce::KeyPress& key)
{
    // Keys other than Return are passed on, so that Escape can reach the window and close it.
    if (key != juce::KeyPress::returnKey)
        return false;

    confirm();
    return true;
}

// Looks at the disk on each call and drops what doesn't fit the mode: of three selected files, one
// of them deleted meanwhile, two are returned.
juce::Array<juce::File> FileChooserContent::findValidSelection() const
{
    // Not getNumSelectedFiles() alone: it misses a name that was typed after a click in the list.
    const auto count = mode == Mode::openSeveral ? std::max (1, browser.getNumSelectedFiles()) : 1;
    juce::Array<juce::File> files;

    for (int i = 0; i < count; ++i)
    {
        const auto file = browser.getSelectedFile (i);
        // The file itself need not exist, but its folder must: "mixes/a.wav" is refused until
        // there is a folder "mixes".
        const auto canBeSaved = file != juce::File() && ! file.isDirectory() && file.getParentDirectory().isDirectory();

        // A name typed by hand must be one that the list would have offered: the caller takes nothing else.
        if (mode == Mode::folder ? file.isDirectory()
            : mode == Mode::save ? canBeSaved
                                 : file.existsAsFile() && filter.isFileSuitable (file))
            files.add (file);
    }

    return files;
}

void FileChooserContent::selectionChanged()
{
    // A disabled button doesn't stop Return in the name field, which takes the way through
    // nameEntered(); so confirm() can still meet a selection that is not valid.
    confirmButton.setEnabled (! findValidSelection().isEmpty());
    problemLabel.setVisible (false);
}

// Expects a file that findValidSelection() refused and finds the reason by elimination, so the
// order of the tests matters. An empty result means that there is nothing to say.
juce::String FileChooserContent::describeWhyNot (const juce::File& file) const
{
    const auto name = file.getFileName().quoted();

    if (file == juce::File() || file.getFileName().isEmpty())
        return {};

    // Tested before the missing file, because exists() follows the link and is false for this case
    // too.
    if (isPresent (file) && ! file.exists())
        return name + " is a link that leads to no file.";

    if (! file.exists())
        return mode == Mode::save ? "There is no folder " + file.getParentDirectory().getFileName().quoted() + "."
                                  : name + " could not be found.";

    if (mode == Mode::folder)
        return name + " is not a folder.";

    // Patterns such as "*.wav;*.aif" are shown as "*.wav, *.aif".
    if (mode != Mode::save && file.existsAsFile() && ! filter.isFileSuitable (file))
        return name + " can't be opened here: only " + patterns.replace (";", ", ") + " files can.";

    return mode == Mode::save ? name + " is a folder." : name + " is not a file that can be opened.";
}

void FileChooserContent::fileDoubleClicked (const juce::File&)
{
    // The browser enters a double-clicked folder by itself and reports only files here.
    confirm();
}

void FileChooserContent::browserRootChanged (const juce::File&)
{
    // The browser keeps the name of the folder that was just entered, and would look for it again inside.
    if (mode == Mode::folder && nameField != nullptr)
        nameField->clear();

    // A name that was kept now stands for a file in another folder, so it is judged afresh.
    selectionChanged();
}

// Return on the name of a folder enters it instead of confirming. When saving, typing "Mixes" over
// the suggested "take.wav" opens Mixes and puts "take.wav" back, selected.
void FileChooserContent::nameEntered()
{
    const auto typed = browser.getSelectedFile (0);

    // In folder mode an empty name stands for the folder being shown, so Return then chooses that
    // folder rather than entering it again.
    if (nameField->isEmpty() || ! typed.isDirectory())
        return confirm();

    browser.setRoot (typed);
    nameField->setText (suggestedName);
    nameField->selectAll();
}

void FileChooserContent::confirm()
{
    // Stored before the window closes, so that it is in place when the owner is told.
    chosenFiles = findValidSelection();

    if (! chosenFiles.isEmpty())
        return ModalWindow::closeWindowOf (*this);

    // Something was typed that can't be taken: say why, rather than do nothing.
    const auto why = describeWhyNot (browser.getSelectedFile (0));
    problemLabel.setText (why, juce::dontSendNotification);
    problemLabel.setVisible (why.isNotEmpty());
    // The label's left edge depends on the New Folder button, which may have been shown or hidden
    // since the last layout.
    resized();
}

void FileChooserContent::showFolderNameField (bool shouldShow)
{
    newFolderButton.setVisible (! shouldShow && (mode == Mode::save || mode == Mode::folder));
    folderNameField.setVisible (shouldShow);
    folderNameField.clear();

    // False while the constructor runs, when there is no window to take the focus in.
    if (folderNameField.isShowing())
        folderNameField.grabKeyboardFocus();
}

void FileChooserContent::createFolder()
{
    if (folderNameField.getText().trim().isEmpty())
        return;

    const auto folder = browser.getRoot().getChildFile (makeLegalFileName (folderNameField.getText().trim()));

    // The qualifier is needed: this method hides the free function of the same name.
    if (const auto result = qb7::createFolder (folder); result.failed())
    {
        // The error appears as the hint of an empty field, so the typed name has to be cleared for
        // it to be seen.
        folderNameField.setTextToShowWhenEmpty (result.getErrorMessage(), Palette::fault);
        folderNameField.clear();
        return;
    }

    showFolderNameField (false);
    browser.setRoot (folder);
}

} // namespace qb7
