#include "mainwindow/grid/GridUnitContent.h"

#include "device/link/MidiProcessing.h"
#include "device/protocol/ParameterNames.h"
#include "mainwindow/grid/BlockCommands.h"
#include "mainwindow/grid/QuickBuildPanel.h"
#include "mainwindow/scenes/SceneManagerPanel.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
constexpr uint16_t firstSlotParam = 15, routingTileParam = paramId ("PATCH_4CM");
constexpr juce::Point<int> collapsedPosition { 14, 250 };
// The smallest at which the letters on the tiles are still 13 pixels high.
constexpr float collapsedScale = 0.6f;
const juce::Colour lineColour { 0xff999999 };

/** Besides those that every panel waits for, the operations during which the chain must be left alone. */
constexpr OperationSpan chainOperations[] {
    { OperationStatus::changePresetStarted, OperationStatus::changePresetEnded },
    { OperationStatus::revertPresetStarted, OperationStatus::revertPresetEnded },
    { OperationStatus::clearPresetStarted, OperationStatus::clearPresetEnded },
    { OperationStatus::blockMoveStarted, OperationStatus::blockMoveEnded },
    { OperationStatus::resetChannelsStarted, OperationStatus::resetChannelsEnded },
    { OperationStatus::blockPasteStarted, OperationStatus::blockPasteEnded }
};

bool isSlot (int index) { return juce::isPositiveAndBelow (index, numBlockSlots); }

std::unique_ptr<QB7BlockComponent> createTile (int column, const QB7ImageDepot& images)
{
    const juce::Rectangle<int> size { QB7BlockComponent::designWidth, QB7BlockComponent::designHeight };
    return std::make_unique<QB7BlockComponent> (QB7BlockComponent::GridPosition { 0, column }, size, images);
}
} // namespace

GridUnitContent::GridUnitContent (const GridContext& contextToUse, QuickBuildPanel& quickBuildPanel,
                                  SceneManagerPanel& sceneManagerPanel)
    : QB7ComponentComm (contextToUse.comm, this), context (contextToUse), quickBuild (quickBuildPanel),
      sceneManager (sceneManagerPanel), cursors (context.skin), routingTile (createTile (routingIndex, context.images)),
      blockCommands (std::make_unique<BlockCommands> (context, *this)), operations (chainOperations)
{
    const SkinSection section { context.skin, "GridUnitSkin" };
    section.setUpPanel (*this);
    expandedBounds = getBounds();
    setWantsKeyboardFocus (true);

    fieldGrid = section.getRectStyle ("fieldGrid");
    labelEffects = section.addLabel (*this, "labelEffects");
    labelEffects->setInterceptsMouseClicks (false, false);
    inputButton = section.addButton (*this, "btnInput");
    outputButton = section.addButton (*this, "btnOutput");
    addTile (*inputButton, inputIndex);
    addTile (*outputButton, outputIndex);

    for (int slot = 0; slot < numBlockSlots; ++slot)
    {
        auto& tile = tiles[(size_t) slot];
        tile = createTile (slot, context.images);
        tile->setRole (QB7BlockComponent::Role::gridSlot, *this, cursors);
        tile->acceptsFileDrop = true;
        addTile (*tile, slot);
    }

    BlockStateRecord routingRecord;
    routingRecord.effectId = EffectId::fourCableMethod;
    routingRecord.name = effectIdToName (EffectId::fourCableMethod);
    routingRecord.label = "4CM";
    routingTile->setRole (QB7BlockComponent::Role::routing, *this, cursors);
    routingTile->setBlockState (routingRecord, false);
    addTile (*routingTile, routingIndex);

    layoutTiles();
    layoutChangedAtMs.reset();
    updateTilesEnabled();

    objectSet.addObject (EffectId::patchControl);
    objectSet.addObject (EffectId::global);
    sceneManager.onClosed = [this] { restoreSelection(); };
    context.device.addListener (this);
}

GridUnitContent::~GridUnitContent()
{
    context.device.removeListener (this);
    sceneManager.onClosed = nullptr;
}

void GridUnitContent::addTile (juce::Button& button, int index)
{
    button.setToggleable (true);
    button.setTriggeredOnMouseDown (true);
    button.addMouseListener (this, false);

    // A press of the mouse is left to mouseDown(), which goes by what the user saw under the pointer.
    button.onClick = [this, &button, index]
    {
        if (! button.isMouseButtonDown())
            selectBlock (index, true);
    };

    addAndMakeVisible (button);
}

void GridUnitContent::addCommands (CommandTable& table) { blockCommands->addCommands (table); }
void GridUnitContent::addInsertBlockItems (juce::PopupMenu& menu) { blockCommands->addInsertBlockItems (menu); }
juce::PopupMenu GridUnitContent::createLibraryMenu() { return blockCommands->createLibraryMenu(); }

void GridUnitContent::setCollapsed (bool shouldCollapse)
{
    collapsed = shouldCollapse;
    setBounds (collapsed ? expandedBounds.withPosition (collapsedPosition) : expandedBounds);
    setTransform (juce::AffineTransform::scale (collapsed ? collapsedScale : 1.0f));

    // Shrunk, the caption could no longer be read; the chain beside the block editor speaks for itself.
    labelEffects->setVisible (! collapsed);
}

//==============================================================================
juce::Button* GridUnitContent::findButton (int index) const
{
    switch (index)
    {
        case inputIndex: return inputButton.get();
        case outputIndex: return outputButton.get();
        case routingIndex: return routingTile->isVisible() ? routingTile.get() : nullptr;
        default: return isSlot (index) ? tiles[(size_t) index].get() : nullptr;
    }
}

uint16_t GridUnitContent::getEffectIdAt (int index) const
{
    switch (index)
    {
        case inputIndex: return EffectId::input1;
        case outputIndex: return EffectId::output1;
        case routingIndex: return EffectId::fourCableMethod;
        default: return isSlot (index) ? tiles[(size_t) index]->getEffectId() : EffectId::none;
    }
}

std::optional<int> GridUnitContent::findIndexOf (uint16_t effectId) const
{
    for (int index = routingIndex; index < numBlockSlots; ++index)
        if (effectId != EffectId::none && findButton (index) != nullptr && getEffectIdAt (index) == effectId)
            return index;

    return std::nullopt;
}

std::optional<int> GridUnitContent::getSelectedSlot() const
{
    return selectedIndex && isSlot (*selectedIndex) ? selectedIndex : std::nullopt;
}

uint16_t GridUnitContent::getSelectedEffectId() const
{
    return selectedIndex ? getEffectIdAt (*selectedIndex) : EffectId::none;
}

void GridUnitContent::setSelectedIndex (std::optional<int> newIndex)
{
    openOnceEnabled = false;
    selectedIndex = newIndex;
    followedEffectId = getSelectedEffectId();
    routingTile->setToggleState (selectedIndex == routingIndex, juce::dontSendNotification);

    for (int index = outputIndex; index < numBlockSlots; ++index)
        findButton (index)->setToggleState (selectedIndex == index, juce::dontSendNotification);
}

void GridUnitContent::selectBlock (int index, bool notify)
{
    if (findButton (index) == nullptr)
        return;

    setSelectedIndex (index);

    if (notify)
        openSelectedBlock();
}

void GridUnitContent::selectBlockByEffectId (uint16_t effectId)
{
    if (const auto index = findIndexOf (effectId))
        selectBlock (*index, true);
}

void GridUnitContent::showSelection (uint16_t effectId) { setSelectedIndex (findIndexOf (effectId)); }
void GridUnitContent::deselectAllBlocks() { setSelectedIndex (std::nullopt); }

void GridUnitContent::restoreSelection()
{
    selectBlock (selectedIndex.value_or (getEffectIdAt (0) != EffectId::none ? 0 : inputIndex), true);
}

void GridUnitContent::clearBlockSelection() { editBlock (EffectId::none); }

void GridUnitContent::editBlock (uint16_t effectId)
{
    showSelection (effectId);
    sceneManager.hidePanel();
    quickBuild.closePanel();
    context.panelHost.closePopups();
    context.host.showBlockInEditor (effectId);
}

void GridUnitContent::openSelectedBlock()
{
    const auto effectId = followedEffectId = getSelectedEffectId();

    if (! selectedIndex || ! chain || sceneManager.isVisible())
        return;

    if (effectId == EffectId::fourCableMethod)
        context.commands.perform (CommandId::routingOptions);
    else if (effectId == EffectId::none && ! quickBuild.isVisible())
        context.commands.perform (CommandId::showQuickBuild);
    else if (effectId != EffectId::none && ! quickBuild.wasOpenedByCommand())
        editBlock (effectId);
}

void GridUnitContent::followSelectedSlot()
{
    // Half-way states are not worth opening.
    if (pendingChanges.empty())
        openSelectedSlotIfChanged();
}

void GridUnitContent::openSelectedSlotIfChanged()
{
    // A pop-up would be closed by quick build.
    if (getSelectedEffectId() == followedEffectId || operations.isRunning()
        || context.panelHost.isPopupPanelVisible())
        return;

    openSelectedBlock();
}

//==============================================================================
void GridUnitContent::whenSettled (std::function<void()> callback, SysExTransaction::Ptr afterRequest)
{
    if (afterRequest == nullptr)
        context.device.resetPollClock();

    pendingChanges.push_back (
        { std::move (afterRequest), context.device.getCurrentPresetNumber(), std::move (callback) });
}

void GridUnitContent::finishPendingChanges()
{
    if (pendingChanges.empty())
        return;

    auto& change = pendingChanges.front();

    if (change.request != nullptr)
    {
        if (change.request->isFinished())
        {
            change.request = nullptr;
            context.device.resetPollClock();

            // A block that the unit has said it took is in the picture at once: the editor shows it from now on,
            // waiting for its values, never the one taken out, which the preset no longer holds.
            updateFromDevice();
            openSelectedSlotIfChanged();
        }
    }
    else if (context.device.isStateFresh() && ! context.device.isBusy())
    {
        const auto settled = std::move (change);
        pendingChanges.erase (pendingChanges.begin());

        if (settled.presetNumber == context.device.getCurrentPresetNumber())
            settled.finish();
    }
}

void GridUnitContent::setSlotBlock (int slot, uint16_t effectId, std::function<void()> onArrival)
{
    if (! isSlot (slot))
        return;

    const auto occupant = getEffectIdAt (slot);

    if (effectId == EffectId::none || occupant == EffectId::none || occupant == effectId)
        return putBlockInSlot (slot, effectId, std::move (onArrival));

    // The unit resets the block that it takes out, so nothing short of Revert Preset could bring it back.
    comm.prompts.confirm ("Replace Block",
                          "Replace " + effectIdToName (occupant) + " in FX" + juce::String (slot + 1) + " with "
                              + effectIdToName (effectId) + "?\nIts settings in this preset will be lost, "
                                                            "and only Revert Preset brings them back.",
                          "Replace", "Cancel",
                          whileAlive (*this,
                                      [this, slot, occupant, effectId, onArrival]
                                      {
                                          // The chain may have changed while the question was open.
                                          if (getEffectIdAt (slot) == occupant)
                                              putBlockInSlot (slot, effectId, onArrival);
                                      }));
}

void GridUnitContent::putBlockInSlot (int slot, uint16_t effectId, std::function<void()> onArrival)
{
    auto request = queueRequest (codec.buildPresetRequest ((uint16_t) (firstSlotParam + slot), ParamAction::setValue,
                                                           paramDataFromFloat ((float) effectId)));

    whenSettled (
        [this, slot, effectId, onArrival]
        {
            if (selectedIndex == slot && getSelectedEffectId() != followedEffectId)
                openSelectedBlock();

            if (getEffectIdAt (slot) == effectId)
                juce::NullCheckedInvocation::invoke (onArrival);
        },
        std::move (request));
}

void GridUnitContent::setSelectedBlockType (uint16_t effectId)
{
    if (const auto slot = getSelectedSlot())
        setSlotBlock (*slot, effectId);
}

void GridUnitContent::moveBlock (int from, int to, bool shift)
{
    if (context.device.moveBlock (from, to, shift))
        whenSettled ([this, displaced = getEffectIdAt (to), moved = getEffectIdAt (from)]
                     { selectBlockByEffectId (displaced != EffectId::none ? displaced : moved); });
}

void GridUnitContent::blockDropped (int column, uint16_t effectId)
{
    selectBlock (column, false);
    setSelectedBlockType (effectId);
}

bool GridUnitContent::isInterestedInDragSource (const SourceDetails& details)
{
    return QB7BlockComponent::findDraggedQuickBuildBlock (details) != nullptr && chain.has_value();
}

void GridUnitContent::itemDragEnter (const SourceDetails&) { quickBuild.setDropRefused (true); }
void GridUnitContent::itemDragExit (const SourceDetails&) { quickBuild.setDropRefused (false); }

void GridUnitContent::itemDropped (const SourceDetails&)
{
    quickBuild.setDropRefused (false);
    const auto isFull = std::ranges::none_of (chain.value_or (Chain()).blocks,
                                              [] (const auto& block) { return block.effectId == EffectId::none; });

    context.panelHost.showBubbleMessage (
        isFull ? "Every slot holds a block. Drop the new one on the block it should replace, or first drag a block "
                 "back to Quick Build."
               : "Drop the block on an empty slot, or on a block that it should replace.");
}

void GridUnitContent::blockFileDropped (int column, const juce::File& file) { blockCommands->loadFile (column, file); }

void GridUnitContent::showBlockMenu (QB7BlockComponent& tile)
{
    if (tile.isEnabled())
        comm.prompts.showMenu (blockCommands->createBlockMenu(), juce::PopupMenu::Options().withMousePosition(), {});
}

//==============================================================================
void GridUnitContent::tick()
{
    processRequestQueue();
    updateFromDevice();
    pollRoutingPosition();
    finishPendingChanges();
    openPressedBlockOnceEnabled();
    followSelectedSlot();
}

std::optional<GridUnitContent::Chain> GridUnitContent::readChain() const
{
    const auto state = context.device.getPresetState();

    if (! state)
        return std::nullopt;

    Chain polled { state->status.presetNumber, state->status.scene, state->blocks };
    polled.waiting = state->partlyRead;

    for (size_t slot = 0; slot < numBlockSlots; ++slot)
    {
        polled.parallel[slot] = ! polled.waiting && state->routing[slot] != 0;
        polled.bypassed[slot] = state->bypassed[slot];

        // A block can be known to be there a moment before its record is.
        if (auto& block = polled.blocks[slot]; block.effectId != state->status.slots[slot])
        {
            block = {};
            block.effectId = state->status.slots[slot];
            block.name = effectIdToName (block.effectId);
            polled.bypassed[slot].reset();
        }
    }

    return polled;
}

void GridUnitContent::updateFromDevice()
{
    auto polled = readChain();

    if (polled == chain)
        return;

    const auto previous = std::exchange (chain, std::move (polled));
    const auto shown = chain.value_or (Chain());

    for (size_t slot = 0; slot < numBlockSlots; ++slot)
    {
        tiles[slot]->setBlockState (shown.blocks[slot],
                                    shown.waiting ? std::nullopt : shown.bypassed[slot]);
        tiles[slot]->setTooltip (shown.blocks[slot].name);
    }

    // The routing tile's place is the preset's own: the preset before's is not shown under the next one, rather none
    // until the unit has told it, and a read of it still on its way does not hold up asking again.
    if (! chain || ! previous || chain->presetNumber != previous->presetNumber)
    {
        routingTilePosition = 0;
        routingPoll = {};
    }

    objectSet.resetAll();
    layoutTiles();
    updateTilesEnabled();
}

void GridUnitContent::layoutTiles()
{
    if (GridLayout next (chain.value_or (Chain()).parallel, routingTilePosition); next != layout)
    {
        layoutBefore = std::exchange (layout, std::move (next));
        layoutChangedAtMs = getCommTime();
    }

    for (size_t slot = 0; slot < numBlockSlots; ++slot)
        tiles[slot]->setTopLeftPosition (layout.slots[slot]);

    routingTile->setVisible (layout.routingTile.has_value());
    routingTile->setTopLeftPosition (layout.routingTile.value_or (juce::Point<int>()));
    inputButton->setTopLeftPosition (layout.input);
    outputButton->setTopLeftPosition (layout.output);

    if (selectedIndex == routingIndex && ! layout.routingTile)
        deselectAllBlocks();

    repaint();
}

void GridUnitContent::pollRoutingPosition()
{
    const auto now = getCommTime();

    // The global change count is the strip's too: in step with its rounds, it goes out once for both. The interval of
    // the values is that of the bypass states.
    const auto& intervals = comm.settings.pollIntervals;

    if (! chain || ! intervals.isFollowingRoundDue (PollInterval::values, lastPollMs, now))
        return;

    lastPollMs = now;
    intervals.noteRoundBegun (PollInterval::values, now);
    const ScopedPollRound polling (*this);

    if ((objectSet.isRefreshDueForId (EffectId::patchControl, routingPoll) || routingPoll.busy)
        && routingPoll.tryBegin (now))
        requestParameterValue (EffectId::patchControl, routingTileParam);

    objectSet.markAllSeen();
    pollObjectSet();
}

void GridUnitContent::onParameterUpdate (const ParamValue& reply)
{
    if (reply.effectId != EffectId::patchControl || reply.paramId != routingTileParam)
        return;

    routingPoll.busy = false;

    if (chain && std::exchange (routingTilePosition, reply.intValue) != reply.intValue)
        layoutTiles();
}

void GridUnitContent::setPortsConnected (bool connected)
{
    if (connected)
        return;

    operations.reset();
    pendingChanges.clear();
    shownBeforeDefinitions.reset();
    updateFromDevice();
    clearBlockSelection();
    updateTilesEnabled();
}

void GridUnitContent::communicationPauseChanged() { updateTilesEnabled(); }

void GridUnitContent::deviceStatusChanged (OperationStatus status)
{
    if (status == OperationStatus::queryDeviceVersionEnded)
        codec = SysExCodec (context.device.getModelByte());

    if (status == OperationStatus::queryAllParamDefinitionsStarted)
    {
        shownBeforeDefinitions = context.host.getEditedEffectId();
        clearBlockSelection();
    }

    operations.statusChanged (status);

    if (status == OperationStatus::queryAllParamDefinitionsEnded)
        showBlockAgainAfterDefinitions();

    updateTilesEnabled();
}

void GridUnitContent::deviceOperationFailed (Operation operation)
{
    // The definitions are only replaced once they have all been read, so the old ones still serve.
    if (operation == Operation::queryAllParamDefinitions)
        showBlockAgainAfterDefinitions();
}

void GridUnitContent::showBlockAgainAfterDefinitions()
{
    const auto shown = std::exchange (shownBeforeDefinitions, std::nullopt);

    // Unless the user has chosen another one meanwhile.
    if (! shown || *shown == EffectId::none || context.host.getEditedEffectId() != EffectId::none)
        return;

    showSelection (*shown);
    context.host.showBlockInEditor (*shown);
}

void GridUnitContent::updateTilesEnabled()
{
    const auto enabled = chain.has_value() && ! operations.isRunning() && ! comm.hub.arePortsSuspended();

    for (auto& tile : tiles)
        tile->setEnabled (enabled);

    routingTile->setEnabled (enabled);
    inputButton->setEnabled (chain.has_value());
    outputButton->setEnabled (chain.has_value());
}

//==============================================================================
void GridUnitContent::paint (juce::Graphics& g)
{
    paintRectStyle (g, fieldGrid);

    // Joined, the tiles would say how the signal runs before the unit has.
    if (chain && chain->waiting)
        return;

    g.setColour (lineColour);

    for (const auto& line : layout.lines)
        g.fillRect (line);
}

void GridUnitContent::mouseDown (const juce::MouseEvent& e)
{
    const auto isFresh = layoutChangedAtMs && getCommTime() - *layoutChangedAtMs < aimingMs;
    const auto index = findIndexAt (e.getEventRelativeTo (this).getPosition(), isFresh ? layoutBefore : layout);

    if (index)
        press (*index);
    else if (! collapsed && ! sceneManager.isVisible())
        clearBlockSelection();
}

std::optional<int> GridUnitContent::findIndexAt (juce::Point<int> position, const GridLayout& shown) const
{
    const auto holds = [position] (const juce::Component& element, juce::Point<int> topLeft)
    { return element.getLocalBounds().withPosition (topLeft).contains (position); };

    for (int slot = 0; slot < numBlockSlots; ++slot)
        if (holds (*tiles[(size_t) slot], shown.slots[(size_t) slot]))
            return slot;

    if (shown.routingTile && holds (*routingTile, *shown.routingTile))
        return routingIndex;

    if (holds (*inputButton, shown.input))
        return inputIndex;

    if (holds (*outputButton, shown.output))
        return outputIndex;

    return std::nullopt;
}

void GridUnitContent::press (int index)
{
    const auto* button = findButton (index);

    if (button == nullptr)
        return;

    if (button->isEnabled())
        return selectBlock (index, true);

    // A change of the chain holds the tiles, but not the user's choice: it shows at once, and opens as it ends.
    if (chain && operations.isRunning() && ! comm.hub.arePortsSuspended())
    {
        setSelectedIndex (index);
        openOnceEnabled = true;
    }
}

void GridUnitContent::openPressedBlockOnceEnabled()
{
    if (openOnceEnabled && areTilesEnabled())
    {
        openOnceEnabled = false;
        openSelectedBlock();
    }
}

void GridUnitContent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (const auto* tile = dynamic_cast<QB7BlockComponent*> (e.eventComponent))
        if (tile->getEffectId() != EffectId::none && ! e.mods.isPopupMenu())
            context.commands.perform (CommandId::toggleBypass);
}

bool GridUnitContent::keyPressed (const juce::KeyPress& key)
{
    if (context.panelHost.isPopupPanelVisible() || key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key == juce::KeyPress::deleteKey || key == juce::KeyPress::backspaceKey)
    {
        if (! getSelectedSlot() || ! areTilesEnabled())
            return false;

        setSelectedBlockType (EffectId::none);
        return true;
    }

    if (key != juce::KeyPress::escapeKey || collapsed)
        return false;

    clearBlockSelection();
    return true;
}

} // namespace qb7
