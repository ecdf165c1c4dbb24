/*
 * Runs the block editor around one current effect id and one snapshot of the preset, and keeps the
 * header, the selectors, the pages and the mix panel in step with them. setEffect and
 * showMixRouting choose what is edited. tick compares the device's preset with the snapshot and
 * refreshes what depends on it, while deviceStatusChanged reacts to the start and end of device
 * operations. Loaded library entries, the undo history and the link's object set belong to the
 * sound on screen, so they are dropped or rebuilt when it is replaced. Editing is possible only
 * while no blocking operation runs, the preset is known and the ports are not suspended.
 */
#include "editors/block/EffectEditorContent.h"

#include "controls/switches/QB7RectTextBtn.h"
#include "device/link/MidiProcessing.h"
#include "editors/RestingOperations.h"
#include "editors/block/BlockEditorLink.h"
#include "editors/block/BlockHeader.h"
#include "editors/block/ChannelCommands.h"
#include "editors/block/ChannelSelector.h"
#include "editors/block/TypeSelector.h"
#include "editors/pages/ValueCoding.h"
#include "editors/library/BlockLibraryCommands.h"
#include "editors/library/LibrarySelector.h"
#include "editors/mix/MixRoutingPanel.h"
#include "editors/pages/EffectStandardEditor.h"
#include "model/CommandTable.h"
#include "model/EffectManager.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
constexpr int definitionsBubbleMs = 10000;

juce::String describeDefinitionsRead (DefinitionsRead why)
{
    const auto reason = [why]
    {
        // The asked case leaves the switch for the return below it, so the lambda has a text for
        // that too.
        switch (why)
        {
            case DefinitionsRead::noneSaved:
                return "None are saved yet for this QB7 and its firmware, so they are read from it once.";
            case DefinitionsRead::savedDiffer:
                return "This occurs when saved definitions do not match those in the connected device.";
            case DefinitionsRead::asked: break;
        }

        return "They are read again from the QB7, as you asked.";
    }();

    return juce::String ("Reading Block Definitions.\n\n") + reason + "\nThe bar below shows how far it has got.";
}

/** Whether an operation writes whole channels or blocks over what the user edited there. A step of the history made
    before it would write its old value into another sound, so none is kept; nor when it failed part way, as what it
    could not put back is unknown.
*/
bool overwritesEdits (Operation operation)
{
    using enum Operation;

    switch (operation)
    {
        case resetChannels:
        case blockPaste:
        case channelPaste:
        case channelCopyToAll:
        case copyChannelToAnother:
        case swapChannels: return true;
        default: return false;
    }
}

/** The cabinet's pages bind a control to this parameter, which the device does not have. */
constexpr uint16_t cabPseudoParameter = 0xff0c;

/** The part of the preset's state that the editor shows. */
std::optional<PresetState> keepWhatIsShown (const std::optional<PresetState>& state)
{
    if (! state)
        return std::nullopt;

    // followPreset compares these copies, so a change in a field that is left out does not refresh
    // the editor. Anything new that the editor shows from the preset has to be copied here as
    // well.
    PresetState shown { .blocks = state->blocks,
                        .controllers = state->controllers,
                        .ampColours = state->ampColours,
                        .partlyRead = state->partlyRead };
    shown.status.presetNumber = state->status.presetNumber;
    shown.status.scene = state->status.scene;
    shown.status.slots = state->status.slots;
    return shown;
}
} // namespace

EffectEditorContent::EffectEditorContent (const BlockEditorServices& editorServices)
    : services (editorServices), context (services.context)
{
    const SkinSection section { context.skin, "EffectEditorSkin" };
    section.setUpPanel (*this);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    restingFocus = std::make_unique<RestingFocus> (*this);

    // The link comes first, because several of the parts below are built with a reference to it.
    // It shares the undo history with the pages.
    link = std::make_unique<BlockEditorLink> (context.getCommContext(), *this, context.device, undoManager);
    header = std::make_unique<BlockHeader> (*this, section, context.images, context.device);
    channelSelector = std::make_unique<ChannelSelector> (*this, section, context, services.palette, *link);
    typeSelector = std::make_unique<TypeSelector> (*this, section, context, *link);
    librarySelector = std::make_unique<LibrarySelector> (*this, section, context);
    expertButton = QB7RectTextBtn::createFromWidget (context.skin, section.find ("btnExpertMode"));
    separator = section.addField (*this, "fieldSeparator");
    standardEditor = std::make_unique<EffectStandardEditor> (context);
    mixRoutingPanel = std::make_unique<MixRoutingPanel> (context, *link);
    // The target is asked for through getTargetEffectId, which reads the mix panel, so the panel
    // has to exist before a command can run.
    channelCommands = std::make_unique<ChannelCommands> (context, *link, [this] { return getTargetEffectId(); });
    libraryCommands = std::make_unique<BlockLibraryCommands> (services, *librarySelector);

    // One block, one history: a step made on a page is undone from the column beside it, and the other way round.
    standardEditor->shareUndoHistory (&undoManager);
    services.expertPage.shareUndoHistory (&undoManager);

    // The page on screen reads the parameter that chooses its block's model on every round, first.
    link->isAskedElsewhere = [this] (const KVSEffectParam& binding)
    {
        return isVisible() && standardEditor->isVisible() && standardEditor->getEffectId() == binding.effectId
               && standardEditor->getPollParamId() == binding.parameterId;
    };
    link->onEdited = [this] (uint16_t editedId) { markChanged (editedId); };
    link->onValueNotTaken = [this] (const juce::String& text)
    { context.panels.showBubbleMessage (text, ValueCoding::untakenValueNoticeMs); };

    expertButton->Component::setName (expertButton->getShownText());
    expertButton->setToggleable (true);
    expertButton->setHasFocusOutline (true);
    // The click just performs a command. expertView and the button's toggle state change when
    // setExpertView is called, so the button cannot disagree with the view.
    expertButton->onClick = [this]
    { context.commands.perform (expertView ? CommandId::leaveExpertEdit : CommandId::showExpertEdit); };
    addChildComponent (*expertButton);

    // The offset keeps the column on the left free for the header and the selectors, and the page
    // takes the rest of the width.
    standardEditor->setBounds (getLocalBounds().withTrimmedLeft (section["standardEditPanel"].getInt ("x_offset")));
    mixRoutingPanel->setBounds (getLocalBounds().withTrimmedLeft (section["mixRoutingPanel"].getInt ("x_offset")));
    addAndMakeVisible (*standardEditor);
    addChildComponent (*mixRoutingPanel);

    // No answer from the device will bring a value for this parameter, so one is stored for each
    // channel for the cabinet's controls to find.
    for (int channel = 0; channel < numBlockChannels; ++channel)
        context.effects.setParamValue (channel, { .effectId = EffectId::cab1, .paramId = cabPseudoParameter });

    librarySelector->showBlock (effectId);
    showBlockControls();
    // Registered last, because the callbacks use the parts built above.
    context.device.addListener (this);
}

EffectEditorContent::~EffectEditorContent()
{
    context.device.removeListener (this);
    // The expert page outlives this editor and would otherwise keep a pointer to a destroyed undo
    // history.
    services.expertPage.shareUndoHistory (nullptr);
}

void EffectEditorContent::addCommands (CommandTable& table)
{
    channelCommands->addCommands (table);
    libraryCommands->addCommands (table);

    // The mix pages can be stepped through while no block is selected. A pop-up panel in front
    // blocks both commands.
    const auto hasPages = [this]
    { return ! context.panels.isPopupPanelVisible() && (effectId != EffectId::none || getMixPage()); };

    table.add (CommandId::nextPage, "Next Page", hasPages, [this] { stepPage (true); });
    table.add (CommandId::previousPage, "Previous Page", hasPages, [this] { stepPage (false); });
}

//==============================================================================
void EffectEditorContent::tick()
{
    // This is worked out before followPreset, from the snapshot of the previous tick. A preset
    // that becomes known in this tick is polled from the next one on.
    const auto canPoll = portsConnected && shownPreset && ! context.hub.arePortsSuspended();

    followPreset();
    librarySelector->tick();
    standardEditor->tick();
    // Levels behind a pop-up panel, as behind Manage or the modifier dialog, are no more on the screen than on a page.
    mixRoutingPanel->tick (canPoll && ! context.panels.isBehindPopupPanel (*this));
    // With neither a block nor a mix page on screen there is nothing for the link to read.
    link->tick (canPoll && (effectId != EffectId::none || mixRoutingPanel->isVisible()));
}

void EffectEditorContent::followPreset()
{
    const auto preset = keepWhatIsShown (context.device.getPresetState());

    if (preset == shownPreset)
        return;

    // A preset counts as new when its number differs or when none was known before. One that was
    // lost and comes back with the same number therefore also drops its loaded entries and its
    // undo steps, since what happened in between is unknown.
    if (preset && (! shownPreset || preset->status.presetNumber != shownPreset->status.presetNumber))
    {
        libraryCommands->presetLeft();
        forgetLoadedEntries();
    }

    // True when the preset has become known or has stopped being known, so both directions update
    // the enabling. It has to be taken before the snapshot is overwritten, and
    // updateEditingEnabled has to run after that, as it reads the new one.
    const auto knownNow = preset.has_value() != shownPreset.has_value();
    shownPreset = preset;

    if (knownNow)
        updateEditingEnabled();

    showBlockControls();
    link->rebuildObjectSet();
    // The panel is given an empty state while the preset is unknown.
    mixRoutingPanel->showPreset (preset.value_or (PresetState()));
}

void EffectEditorContent::setPortsConnected (bool areConnected)
{
    portsConnected = areConnected;

    if (! portsConnected)
        link->cancelPendingRequests();
}

void EffectEditorContent::communicationPauseChanged()
{
    updateEditingEnabled();
    link->rebuildObjectSet();
    standardEditor->communicationPauseChanged();
}

void EffectEditorContent::applyInputPreferences()
{
    link->applyInputPreferences();
    standardEditor->inputPreferencesChanged();
    services.expertPage.inputPreferencesChanged();
}

//==============================================================================
void EffectEditorContent::setEffect (uint16_t newEffectId, bool requestValues)
{
    // Both pages are told even when the id is the same, so that a caller can have the values
    // requested again. The steps below are for a real change of block.
    standardEditor->setEffect (newEffectId, requestValues);
    services.expertPage.setEffect (newEffectId, requestValues);

    if (newEffectId != effectId)
    {
        effectId = newEffectId;
        typeSelector->showBlock (effectId);
        librarySelector->showBlock (effectId);
        // The steps belong to the block that is being left.
        undoManager.clearUndoHistory();
        showBlockControls();
    }

    mixRoutingPanel->setVisible (false);
    showPages();
}

void EffectEditorContent::showMixRouting (MixPage page)
{
    // setEffect hides the mix panel, so the panel is made visible after it. Selecting no block
    // also keeps the column from showing the title of the block edited before.
    setEffect (EffectId::none, false);
    mixRoutingPanel->setVisible (true);
    mixRoutingPanel->setCurrentPage ((int) page);
    showPages();
}

std::optional<EffectEditorContent::MixPage> EffectEditorContent::getMixPage() const
{
    // Turns the panel's marker for no page into an empty optional, which addCommands tests.
    const auto page = mixRoutingPanel->getCurrentPage();
    return page == MixRoutingPanel::noPage ? std::nullopt : std::optional ((MixPage) page);
}

bool EffectEditorContent::canShowExpertView() const
{
    // This leans on the numeric order of the effect ids: controllers and whatever is numbered
    // below it have no expert view. patchControl is ruled out by name.
    return effectId > EffectId::controllers && effectId != EffectId::patchControl;
}

void EffectEditorContent::setExpertView (bool shouldBeExpert)
{
    // The expert page is not shown or hidden here; showPages merely takes the standard page and
    // the separator away.
    expertView = shouldBeExpert;
    expertButton->setToggleState (expertView, juce::dontSendNotification);
    showPages();
}

void EffectEditorContent::showBlockControls()
{
    // The header goes first, because showPages asks it whether there is a title to separate.
    header->showBlock (effectId);
    channelSelector->showBlock (effectId);
    expertButton->setVisible (canShowExpertView());
    showPages();
}

void EffectEditorContent::showPages()
{
    separator->setVisible (header->hasTitle() && ! expertView);
    // The standard page gives way to the expert view and to the mix panel. Both are read here, so
    // callers set them before calling.
    standardEditor->setVisible (! expertView && ! mixRoutingPanel->isVisible());
}

void EffectEditorContent::stepPage (bool forward)
{
    // The step goes to the first visible of the three, and with none visible nothing happens.
    if (mixRoutingPanel->isVisible())
        mixRoutingPanel->setCurrentPage (mixRoutingPanel->getCurrentPage() + (forward ? 1 : -1));
    else if (standardEditor->isVisible())
        standardEditor->stepPage (forward);
    else if (services.expertPage.isVisible())
        services.expertPage.stepPage (forward);
}

uint16_t EffectEditorContent::getTargetEffectId() const
{
    // On a mix page the channel commands act on the block that the panel names, as effectId is
    // none there.
    return mixRoutingPanel->isVisible() ? mixRoutingPanel->getTargetEffectId() : effectId;
}

juce::PopupMenu EffectEditorContent::createChannelMenu() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return qb7::createChannelMenu (context, effectId == EffectId::amp1);
}

juce::PopupMenu EffectEditorContent::createLibraryCommandMenu() const { return librarySelector->createCommandMenu(); }

//==============================================================================
void EffectEditorContent::deviceStatusChanged (OperationStatus status)
{
    using enum OperationStatus;

    // Operations run one at a time, so any other status, a failure included, means that the blocking one is over.
    operationRunning = startsEditorRest (status);
    updateEditingEnabled();

    // Answers still on their way were asked for the old sound and would be taken for values of the
    // new one.
    if (startsReplacingTheSound (status))
    {
        libraryCommands->presetLeft();
        link->cancelPendingRequests();
    }

    switch (status)
    {
        case initializationEnded:
            // Both codecs get the model before a block is selected, so that its values are not
            // coded for a unit connected earlier.
            link->codec.model = mixRoutingPanel->codec.model = context.device.getModelByte();
            context.commands.perform (CommandId::selectEffect, EffectId::input1);
            // Needed after the selection as well, because setEffect leaves the type selector alone
            // when the same block was already shown.
            definitionsChanged();
            break;

        case queryAllParamDefinitionsStarted:
            context.panels.showOperationBubble (describeDefinitionsRead (context.device.getDefinitionsReadReason()),
                                                definitionsBubbleMs);
            break;

        case queryAllParamDefinitionsEnded: definitionsChanged(); break;

        // An emptied preset has no block left to edit in the expert view; after that it is treated
        // like the other replaced presets.
        case clearPresetEnded: context.commands.perform (CommandId::leaveExpertEdit); [[fallthrough]];
        case changePresetEnded:
        case revertPresetEnded:
        case pastePresetEnded: forgetLoadedEntries(); break;

        // The undo history survives a change of channel, unlike the operations below, which write
        // over the sound.
        case setChannelEnded: link->rebuildObjectSet(); break;

        case copyChannelToAnotherEnded:
        case swapChannelsEnded:
        case resetChannelsEnded:
        case channelCopyToAllEnded:
        case channelPasteEnded:
        case blockPasteEnded:
            // Loading a library entry can end with these statuses too, and marking it then would
            // show a freshly loaded entry as changed.
            if (! libraryCommands->isLoadingEntry())
                markChanged (getTargetEffectId());

            link->rebuildObjectSet();
            undoManager.clearUndoHistory();
            break;

        default: break;
    }

    // Told last, so that the question about a running load above is answered before the library
    // commands handle the end of it.
    libraryCommands->deviceStatusChanged (status);
}

void EffectEditorContent::deviceOperationFailed (Operation operation)
{
    if (overwritesEdits (operation))
        undoManager.clearUndoHistory();

    libraryCommands->deviceOperationFailed (operation);
}

void EffectEditorContent::definitionsChanged()
{
    // The list of types and the mix panel are both made from the definitions, so both are rebuilt
    // when these arrive.
    typeSelector->showBlock (effectId);
    mixRoutingPanel->rebuild();
}

void EffectEditorContent::updateEditingEnabled()
{
    const auto enabled = ! operationRunning && shownPreset.has_value() && ! context.hub.arePortsSuspended();

    // JUCE takes the keyboard focus away from a component that is disabled while it has it. The
    // focus is therefore put to rest before the selectors are disabled, and woken once they are
    // enabled and can take it again.
    if (! enabled)
        restingFocus->rest();

    channelSelector->setEditingEnabled (enabled);
    typeSelector->setEditingEnabled (enabled);
    librarySelector->setEditingEnabled (enabled);

    if (enabled)
        restingFocus->wake();
}

void EffectEditorContent::markChanged (uint16_t changedEffectId)
{
    // Marks the entry in the block's current channel, so entries loaded into its other channels
    // keep their state.
    context.blockLibrary.markLoadedEntryChanged (changedEffectId, context.device.getCurrentChannel (changedEffectId));
}

void EffectEditorContent::forgetLoadedEntries()
{
    // The entries are cleared before the selector is refreshed, as it would otherwise show them
    // once more.
    context.blockLibrary.clearLoadedEntries();
    librarySelector->refresh();
    link->rebuildObjectSet();

    // Its steps would write the old preset's values into the new one.
    undoManager.clearUndoHistory();
}

} // namespace qb7
