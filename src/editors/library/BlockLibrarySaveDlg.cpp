/*
 * Puts up a name field, a scope choice and two buttons over a veil, and reports the answer to one
 * listener. showDialog stores the listener, mode and entry id, then builds and fills the field;
 * buttons and keys all end in accept or cancel, which only call the listener. The dialog stays
 * open until closeDialog, which drops the listener and the field, so the listener reads the answer
 * before it closes the dialog.
 */
#include "editors/library/BlockLibrarySaveDlg.h"

#include "formats/BlockLibraryManager.h"
#include "widgets/KeyboardFocus.h"

namespace qb7
{

namespace
{
constexpr int maxNameLength = 31, scopeRadioGroup = 100;
const juce::Colour veilColour { 0x7f000000 };

juce::String getPrintableAscii()
{
    juce::String characters;

    // Both ends count: space (32) to tilde (126) gives 95 characters, and c stops at 127, which
    // still fits a signed char.
    for (char c = ' '; c <= '~'; ++c)
        characters += c;

    return characters;
}

const char* getModeText (BlockLibrarySaveDlg::Mode mode)
{
    switch (mode)
    {
        case BlockLibrarySaveDlg::Mode::save: return "Save";
        case BlockLibrarySaveDlg::Mode::saveAs: return "Save As";
        case BlockLibrarySaveDlg::Mode::rename: return "Rename";
    }

    return "";
}
} // namespace

BlockLibrarySaveDlg::BlockLibrarySaveDlg (const SkinManager& skin, const BlockLibraryManager& libraryToName)
    : library (libraryToName)
{
    const SkinSection whole { skin, "BlockLibraryNameDialog" };
    whole.setUpPanel (*this);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    const auto section = whole.withOrigin (whole.getRectangle ("frameBounds").getPosition());
    frame = section.getRectStyle ("frame");
    body = section.getRectStyle ("body");
    bodyTop = section.getRectStyle ("bodyTop");
    title = section.addLabel (*this, "labelTitle");
    closeButton = section.addImageButton (*this, "btnClose", [this] { cancel(); });
    description = section.addLabel (*this, "labelDescription");

    // A text editor hears every mouse event of the program, and while one exists JUCE polls the mouse: the name field
    // is built each time the dialog is shown, and goes with it. Its Return and Escape go on to the dialog's keyPressed,
    // which alone answers them: the field's own answer would come a second time, after the dialog's.
    makeNameEditor = [this, section]
    {
        nameEditor = section.addTextEditor (*this, "editBox");
        nameEditor->setInputRestrictions (maxNameLength, getPrintableAscii());
    };
    channelIcon = section.addDrawing (*this, "labelChannelSvg");
    currentChannelBox = section.addCheckBox (*this, "checkCurrentChannel");
    blockIcon = section.addDrawing (*this, "labelBlockSvg");
    entireBlockBox = section.addCheckBox (*this, "checkEntireBlock");
    saveButton = section.addButton (*this, "btnSave", [this] { accept(); });
    cancelButton = section.addButton (*this, "btnCancel", [this] { cancel(); });

    closeButton->setWantsKeyboardFocus (false);
    // Sharing a group makes JUCE switch one box off when the other goes on, so
    // isCurrentChannelOnly needs to read only one of them.
    currentChannelBox->setRadioGroupId (scopeRadioGroup);
    entireBlockBox->setRadioGroupId (scopeRadioGroup);
}

void BlockLibrarySaveDlg::showDialog (Listener* newListener, Mode newMode, const juce::Uuid& id,
                                      const juce::String& name)
{
    listener = newListener;
    mode = newMode;
    entryId = id;

    // A given name wins without a lookup. An empty name with the id of an entry called "Lead"
    // fills in "Lead"; a null or unknown id leaves the field empty.
    const auto entry = name.isEmpty() && ! id.isNull() ? library.findEntryByIdentity (id) : std::nullopt;
    if (nameEditor == nullptr)
        makeNameEditor();

    nameEditor->setText (entry ? entry->name : name, false);
    title->setText (juce::String ("Library: ") + getModeText (mode), juce::dontSendNotification);
    // Each showing starts from the current channel with the choice visible, so
    // offerEntireBlockOnly has to be called after showDialog, not before.
    currentChannelBox->setToggleState (true, juce::dontSendNotification);
    showScopeChoice (mode != Mode::rename);

    setWantsKeyboardFocus (true);
    setVisible (true);
    toFront (false);
    editName();
}

void BlockLibrarySaveDlg::closeDialog()
{
    // Forgotten first, so that nothing set off by hiding the dialog can reach the listener.
    listener = nullptr;
    setWantsKeyboardFocus (false);
    setVisible (false);

    // The dialog may be closed from one of the field's own callbacks, so the field goes once that has returned.
    if (nameEditor != nullptr)
    {
        nameEditor->setVisible (false);
        // The move empties nameEditor at once, so getEntryName returns an empty string from here
        // on. The pointer is shared because the callback must be copyable.
        juce::MessageManager::callAsync ([gone = std::shared_ptr<juce::TextEditor> (std::move (nameEditor))] {});
    }
}

void BlockLibrarySaveDlg::offerEntireBlockOnly()
{
    // The hidden boxes still hold the answer: this makes isCurrentChannelOnly return false.
    entireBlockBox->setToggleState (true, juce::dontSendNotification);
    showScopeChoice (false);
}

void BlockLibrarySaveDlg::editName()
{
    if (nameEditor == nullptr)
        return;

    // The first call drops any selection and goes to the start; the second extends a selection
    // from there to the end.
    nameEditor->moveCaretToTop (false);
    nameEditor->moveCaretToEnd (true);

    KeyboardFocus::take (*nameEditor);
}

void BlockLibrarySaveDlg::showScopeChoice (bool shouldShow)
{
    currentChannelBox->setVisible (shouldShow);
    entireBlockBox->setVisible (shouldShow);
    channelIcon->setVisible (shouldShow);
    blockIcon->setVisible (shouldShow);
}

void BlockLibrarySaveDlg::accept()
{
    // Null before the first showing and after closeDialog. The listener may close the dialog
    // within this call, so nothing may use the pointer afterwards.
    if (listener != nullptr)
        listener->saveAccepted();
}

void BlockLibrarySaveDlg::cancel()
{
    if (listener != nullptr)
        listener->saveCancelled();
}

void BlockLibrarySaveDlg::paint (juce::Graphics& g)
{
    g.fillAll (veilColour);

    for (const auto* style : { &frame, &body, &bodyTop })
        paintRectStyle (g, *style);
}

// Gets the keys that the focused child leaves unused; returning false passes the others on to the
// parent.
bool BlockLibrarySaveDlg::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
        accept();
    else if (key == juce::KeyPress::escapeKey)
        cancel();
    else
        return false;

    return true;
}

} // namespace qb7
