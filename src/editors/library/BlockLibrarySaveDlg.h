#pragma once

#include "widgets/KVSResizableComponent.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class BlockLibraryManager;

/** Asks for the name of a library entry and, when saving, whether it is to hold one channel or the whole block.

    It decides nothing: its listener reads it, acts, and closes it. The main view owns it as a hidden child that covers
    everything, and counts it as a pop-up panel. Message thread only.
*/
class BlockLibrarySaveDlg final : public juce::Component, public KVSResizableComponent
{
public:
    enum class Mode
    {
        save = 1,
        saveAs = 2,
        rename = 3
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void saveAccepted() = 0;
        virtual void saveCancelled() = 0;
    };

    BlockLibrarySaveDlg (const SkinManager&, const BlockLibraryManager&);

    /** An empty name stands for that of the entry. */
    void showDialog (Listener*, Mode, const juce::Uuid& entryId, const juce::String& name);

    /** Hides the dialog and forgets its listener without telling it. */
    void closeDialog();

    /** For a block that has no channels: takes the choice away until the dialog is shown again. */
    void offerEntireBlockOnly();

    /** Selects the whole name, ready to be typed over. */
    void editName();

    Mode getMode() const noexcept { return mode; }
    juce::Uuid getEntryId() const { return entryId; }
    juce::String getEntryName() const { return nameEditor != nullptr ? nameEditor->getText().trim() : juce::String(); }
    bool isCurrentChannelOnly() const { return currentChannelBox->getToggleState(); }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void showScopeChoice (bool);
    void accept();
    void cancel();

    const BlockLibraryManager& library;
    Listener* listener = nullptr;
    Mode mode = Mode::save;
    juce::Uuid entryId = juce::Uuid::null();

    RectStyle frame, body, bodyTop;
    std::unique_ptr<KVSLabelComponent> title, description;
    std::unique_ptr<KVSDrawableButton> closeButton;
    std::unique_ptr<juce::TextEditor> nameEditor; ///< only while the dialog is shown
    std::function<void()> makeNameEditor;
    std::unique_ptr<KVSCheckBox> currentChannelBox, entireBlockBox;
    std::unique_ptr<juce::Drawable> channelIcon, blockIcon;
    std::unique_ptr<RectTextButton> saveButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockLibrarySaveDlg)
};

} // namespace qb7
