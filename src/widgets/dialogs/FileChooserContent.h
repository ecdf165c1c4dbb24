/*
 * Declares a component that lets the user pick files or a folder in the browser it contains. It
 * listens to that browser privately, and its owner reads the result from getChosenFiles() once the
 * window has closed.
 */
#pragma once

#include "base/Prompts.h"
#include "widgets/buttons/FlatTextButton.h"

namespace qb7
{

/** The content of a file chooser. Choosing or cancelling closes the window that holds it. */
class FileChooserContent : public juce::Component,
                           private juce::FileBrowserListener
{
public:
    explicit FileChooserContent (const Prompts::FileRequest&);
    ~FileChooserContent() override;

    /** Empty unless the user confirmed a choice. */
    const juce::Array<juce::File>& getChosenFiles() const noexcept { return chosenFiles; }

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void selectionChanged() override;
    // Nothing to do, as a click that changes the selection is reported by selectionChanged().
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override;

    void styleBrowser();
    juce::Array<juce::File> findValidSelection() const;
    juce::String describeWhyNot (const juce::File&) const;
    void nameEntered();
    void confirm();
    void showFolderNameField (bool shouldShow);
    void createFolder();

    // Declared before the browser and the confirm button, whose constructor arguments are worked
    // out from it.
    const Prompts::FileRequest::Mode mode;
    const juce::String patterns;
    // The browser keeps a pointer to this filter, so it must be declared first and destroyed last.
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::TextEditor* nameField = nullptr; ///< the browser's
    FlatTextButton confirmButton, cancelButton { "Cancel" }, newFolderButton { "New Folder" };
    juce::TextEditor folderNameField { "folderName" };
    juce::Label problemLabel { "problem" };
    // Empty unless saving; nameEntered() puts it back after a folder was typed over it.
    juce::String suggestedName;
    juce::Array<juce::File> chosenFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooserContent)
};

} // namespace qb7
