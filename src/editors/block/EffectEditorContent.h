#pragma once

#include "device/ops/DeviceManagerListener.h"
#include "device/ops/DeviceState.h"
#include "editors/block/BlockEditorServices.h"
#include "widgets/KVSResizableComponent.h"
#include "widgets/PanelHost.h"

namespace qb7
{

class BlockEditorLink;
class BlockHeader;
class BlockLibraryCommands;
class ChannelCommands;
class ChannelSelector;
class CommandTable;
class EffectStandardEditor;
class KVSControlField;
class LibrarySelector;
class MixRoutingPanel;
class QB7RectTextBtn;
class RestingFocus;
class TypeSelector;

/** The lower part of the main view, where one block of the preset is edited: its title, channel, type and library
    selectors on the left, and beside them its standard pages or the Mix and Routing pages.

    It shows what it is told to, and places itself at 0, 507. The owner decides what fills the area, and answers the
    commands selectEffect, showExpertEdit and leaveExpertEdit, which the editor performs. Message thread only.
*/
class EffectEditorContent final : public juce::Component,
                                  public KVSResizableComponent,
                                  public UndoManagerClient,
                                  private DeviceManagerListener
{
public:
    enum class MixPage
    {
        mix = 0,
        routing = 1
    };

    explicit EffectEditorContent (const BlockEditorServices&);
    ~EffectEditorContent() override;

    /** The channel, page and block-library commands. The grid adds the two bypass items of the channel menu. */
    void addCommands (CommandTable&);

    /** Polls and follows the device. It ticks the standard page and the Mix page, but not the expert page. */
    void tick();

    void setPortsConnected (bool);

    /** Reaches the standard page too, but not the expert page. */
    void communicationPauseChanged();

    /** Call when the knob-tracking or mouse-wheel preference has changed. Reaches both parameter pages too. */
    void applyInputPreferences();

    //==============================================================================
    /** Shows a block (0 for none) here and on the expert page, and hides the Mix and Routing pages.
        The scene MIDI pages are those of EffectId::patchControl.
    */
    void setEffect (uint16_t effectId, bool requestValues = true);
    uint16_t getEffectId() const noexcept { return effectId; }

    /** Edits no block, and shows one of the two pages about the whole preset. */
    void showMixRouting (MixPage);

    /** Nothing while neither is shown. */
    std::optional<MixPage> getMixPage() const;

    /** Whether the edited block has an Expert Edit toggle. */
    bool canShowExpertView() const;

    /** Sets the toggle, and hides the standard pages while it is on. The owner shows the expert page. */
    void setExpertView (bool);
    bool isExpertView() const noexcept { return expertView; }

    /** The edited block no longer is the library entry that it was loaded from: for EditorHost::noteParameterEdited().
     */
    void markLoadedEntryChanged() { markChanged (effectId); }

    /** Steps whichever pages are showing. */
    void stepPage (bool forward);

    /** The block that commands act on: the edited one, the column whose menu was opened on the Mix page, or the
        four-cable block on the Routing page. 0 for none.
    */
    uint16_t getTargetEffectId() const;

    //==============================================================================
    /** The menus behind the two arrows, for the menu bar. */
    juce::PopupMenu createChannelMenu() const;
    juce::PopupMenu createLibraryCommandMenu() const;

    EffectStandardEditor& getStandardEditor() { return *standardEditor; }
    juce::UndoManager& getUndoManager() override { return undoManager; }

private:
    void deviceStatusChanged (OperationStatus) override;
    void deviceOperationFailed (Operation) override;
    void followPreset();
    void showBlockControls();
    void showPages();
    void definitionsChanged();
    /** As the page's controls: not during an operation, nor while the link is paused or no preset is known. */
    void updateEditingEnabled();
    void markChanged (uint16_t changedEffectId);
    void forgetLoadedEntries();

    const BlockEditorServices services;
    const EditorContext& context;
    juce::UndoManager undoManager { 30000, 30 };
    uint16_t effectId = 0;
    bool expertView = false, portsConnected = true, operationRunning = false;
    std::optional<PresetState> shownPreset;

    std::unique_ptr<BlockEditorLink> link;
    std::unique_ptr<BlockHeader> header;
    std::unique_ptr<ChannelSelector> channelSelector;
    std::unique_ptr<TypeSelector> typeSelector;
    std::unique_ptr<LibrarySelector> librarySelector;
    std::unique_ptr<QB7RectTextBtn> expertButton;
    std::unique_ptr<KVSControlField> separator;
    std::unique_ptr<EffectStandardEditor> standardEditor;
    std::unique_ptr<MixRoutingPanel> mixRoutingPanel;
    std::unique_ptr<ChannelCommands> channelCommands;
    std::unique_ptr<BlockLibraryCommands> libraryCommands;
    std::unique_ptr<RestingFocus> restingFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectEditorContent)
};

} // namespace qb7
