/*
 * Shows the preset's scenes as rows and its block slots as columns, and edits the names, channels
 * and bypass states in them. The widgets are made the first time the panel is shown. From then on
 * tick() drives it: it sends queued requests, takes over a changed preset status, and polls the
 * stored scene values, whose replies update the cells. Edits of a cell meet in sendChange(), which
 * addresses either the live block or the scene stored in the preset. A typed name takes a path of
 * its own, on which it is shown as waiting until the unit shows it or is found not to have taken
 * it. The menu bar's commands work from the device's status rather than the panel's copy, so they
 * don't need the panel to be open.
 */
#include "mainwindow/scenes/SceneManagerPanel.h"

#include "editors/pages/ValueCoding.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{

namespace
{
// Each range holds one parameter per scene and slot. From 23 to 38 there is room for 16, which is
// four slots in four scenes, before the bypass range begins. The ranges must not overlap, since
// onParameterQueryReply() tells them apart by whether the id has reached 39.
constexpr uint16_t firstChannelParam = 23, firstBypassParam = 39;
constexpr int maxSceneNameLength = 31, lastScene = numPresetScenes - 1;
constexpr unsigned allScenesMask = 0xff;
constexpr float emptySlotAlpha = 0.3f;

// The slots of one scene lie next to each other, and the scenes follow one another. With four
// slots, scene index 2 and slot index 1 give 23 + 4 * 2 + 1 = 32 for the channel and 39 + 9 = 48
// for the bypass state. onParameterQueryReply() does the reverse, so the two have to change
// together.
uint16_t getSceneParam (uint16_t first, int scene, int slot)
{
    return (uint16_t) (first + numBlockSlots * scene + slot);
}

// One bit per scene, the lowest for index 0. (2 << scene) - 1 has the bits up to and including the
// given scene, and these are taken out: index 1 gives 3, which leaves 0x1c.
unsigned getLaterScenesMask (int scene) { return 0x1fu & ~((2u << scene) - 1); }

juce::String getSceneTitle (int scene) { return "Scene " + juce::String (scene + 1); }

juce::String getColumnTitle (int slot) { return "FX" + juce::String (slot + 1); }

// The skin describes only the first row and column. Row 2, column 1 is the same section moved by
// one horizontal and two vertical spacings.
SkinSection moveTo (const SkinSection& section, int row, int column)
{
    return section.withOrigin ({ column * section.getInt ("spacingHorz"), row * section.getInt ("spacingVert") });
}
} // namespace

// Leaves the widget pointers null until showPanel() loads the layout, which is why tick() and the
// destructor test for null.
SceneManagerPanel::SceneManagerPanel (const GridContext& contextToUse)
    : QB7ComponentComm (contextToUse.comm, this), context (contextToUse)
{
    SkinSection { context.skin, "SceneManagerPanel" }.setUpPanel (*this);
}

SceneManagerPanel::~SceneManagerPanel()
{
    // The name fields exist only if the panel has been shown at least once.
    for (auto& row : rows)
        if (row.name != nullptr)
            row.name->removeChangeListener (this);
}

// Runs once, from the first showPanel(), since a second run would append the decorations again.
void SceneManagerPanel::loadLayoutFromSkin()
{
    const SkinSection section { context.skin, "SceneManagerPanel" };
    background = section.getRectStyle ("background");

    for (const auto* name : { "labelTitle", "labelTitleSceneNum", "labelTitleScene" })
        decorations.push_back (section.addLabel (*this, name));

    // Lines go between the columns only, so four slots have three of them.
    for (int line = 0; line < numBlockSlots - 1; ++line)
        decorations.push_back (moveTo (section, 0, line).addLine (*this, "lineVert"));

    // One line more than there are scenes: one above each row, and one below the last.
    for (int line = 0; line <= numPresetScenes; ++line)
        decorations.push_back (moveTo (section, line, 0).addLine (*this, "lineHorz"));

    sceneNameMenuButton = section.addButton (*this, "btnSceneNameMenu", [this] { showSceneNameMenu(); });

    for (int slot = 0; slot < numBlockSlots; ++slot)
    {
        const auto header = moveTo (section, 0, slot);
        auto& column = columns[(size_t) slot];
        column.name = header.addLabel (*this, "labelBlockName");
        column.menuButton = header.addButton (*this, "btnBlockMenu", [this, slot] { showBlockMenu (slot); });
        column.menuButton->setTitle (getColumnTitle (slot) + " menu");
    }

    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        createRow (moveTo (section, scene, 0), scene);

        for (int slot = 0; slot < numBlockSlots; ++slot)
            createCell (moveTo (section, scene, slot), scene, slot);
    }
}

// Makes the parts that a scene has once; the cells for its slots come from createCell().
void SceneManagerPanel::createRow (const SkinSection& section, int scene)
{
    auto& row = rows[(size_t) scene];

    // Goes through the command table like the menu's own scene commands. It relies on the command
    // ids of the scenes following one another from selectScene1 in scene order.
    row.selectButton = section.addButton (
        *this, "btnScene", [this, scene] { context.commands.perform (CommandId::selectScene1 + scene); });
    row.selectButton->setText ("S" + juce::String (scene + 1));
    row.selectButton->setTooltip ("Select " + getSceneTitle (scene));

    row.menuButton = section.addButton (*this, "btnSceneMenu", [this, scene] { showSceneMenu (scene); });
    row.menuButton->setTitle (getSceneTitle (scene) + " menu");

    row.name = section.addReadout (*this, "editSceneName");
    row.name->Component::setName (getSceneTitle (scene) + " name editbox");
    row.name->setInputRestrictions (maxSceneNameLength, ReadoutSkin::printableAscii());
    // A name typed into the field arrives in changeListenerCallback(), which finds the row by
    // comparing the sender. The destructor takes the listener off again.
    row.name->addChangeListener (this);
}

void SceneManagerPanel::createCell (const SkinSection& section, int scene, int slot)
{
    auto& cell = getCell (scene, slot);
    const auto description = getSceneTitle (scene) + ", " + getColumnTitle (slot);

    cell.field = section.addField (*this, "fieldChannels");
    cell.channelButtons =
        buildChannelButtons (&context.skin, section.find ("btnChannel"),
                             [this, scene, slot] (int channel) { setChannel (scene, slot, channel); });

    for (auto& button : cell.channelButtons)
    {
        button->alphaDisabled = 1.0f; // Its field dims it.
        button->setDescription (description);
        // The buttons are children of the field, so disabling the field disables them too, and
        // updateBlockColumn() needs to switch only the field.
        cell.field->addAndMakeVisible (*button);
    }

    // This button sits on the panel itself and not in the field, so it is enabled separately and
    // does its own dimming.
    cell.bypassButton = section.addButton (*this, "btnBypass", [this, scene, slot] { toggleBypass (scene, slot); });
    cell.bypassButton->alphaDisabled = emptySlotAlpha;
    cell.bypassButton->setDescription (description);
}

void SceneManagerPanel::paint (juce::Graphics& g) { paintRectStyle (g, background); }

//==============================================================================
void SceneManagerPanel::showPanel()
{
    // This button stands for the whole layout: while it is null, nothing has been loaded from the
    // skin.
    if (sceneNameMenuButton == nullptr)
        loadLayoutFromSkin();

    // What was read when the panel last showed may belong to another preset.
    for (auto& row : rows)
        for (auto& cell : row.cells)
            cell.channel = cell.bypass = {};

    // Made anew at each showing, because the model may have changed since the last one and the
    // codec depends on it.
    codec = SysExCodec (context.device.getModelByte());
    sceneStatus = context.device.getPresetStatus();
    // With no last poll the elapsed time counts as the largest there is, so the next tick can poll
    // at once instead of waiting out the interval.
    lastPollTime.reset();
    // Comes before the panel turns visible, so that the cells and names of the last showing are
    // not seen.
    updateFromDevice();
    setVisible (true);
    setWantsKeyboardFocus (true);
    KeyboardFocus::take (*this);
}

void SceneManagerPanel::hidePanel()
{
    // The queue is left to drain: a name that was just typed may be waiting in it.
    setWantsKeyboardFocus (false);
    setVisible (false);
}

// Unlike hidePanel(), this tells the owner through onClosed, and only if the panel was open, so
// closing it twice reports once.
void SceneManagerPanel::closePanel()
{
    if (! isVisible())
        return;

    hidePanel();
    juce::NullCheckedInvocation::invoke (onClosed);
}

void SceneManagerPanel::tick()
{
    // Stands before the visibility test so that requests still in the queue go out after the panel
    // has been hidden.
    processRequestQueue();

    if (! isVisible() || sceneNameMenuButton == nullptr)
        return;

    // Kept apart from the old status until the open name editors have been dealt with: whether the
    // preset has changed can be told only while both are at hand.
    auto status = context.device.getPresetStatus();

    // What was being typed was meant for the previous preset.
    if (! status || ! sceneStatus || status->presetNumber != sceneStatus->presetNumber)
        for (auto& row : rows)
            if (row.name->isEditorShown())
                row.name->hideEditor();

    // Covers a status that came or went as well as one that differs. The fields are refilled only
    // then, apart from the refresh that each poll makes.
    if (status.has_value() != sceneStatus.has_value() || (status && ! status->isSameStateAs (*sceneStatus)))
    {
        sceneStatus = std::move (status);
        updateFromDevice();
    }

    pollValues();

    // A typed name's request ends between polls, and its word is due then.
    for (int scene = 0; scene < numPresetScenes; ++scene)
        if (rows[(size_t) scene].typedName.isWaiting())
            showSceneName (scene);
}

// Gives none both for an empty slot and while there is no status, so callers need no test of their
// own for either.
uint16_t SceneManagerPanel::getEffectId (int slot) const
{
    return sceneStatus ? sceneStatus->slots[(size_t) slot] : EffectId::none;
}

void SceneManagerPanel::updateFromDevice()
{
    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        auto& row = rows[(size_t) scene];
        // Without a status no scene is current, and every button is off.
        row.selectButton->setToggleState (sceneStatus && sceneStatus->scene == scene, juce::dontSendNotification);

        showSceneName (scene);
    }

    for (int slot = 0; slot < numBlockSlots; ++slot)
        updateBlockColumn (slot);
}

// Brings one column in line with the status and the values polled so far. For an empty slot it
// disables the cells and switches all their buttons off, whatever values are stored for them. Slot
// index 1 without a block is headed "FX2: EMPTY".
void SceneManagerPanel::updateBlockColumn (int slot)
{
    const auto effectId = getEffectId (slot);
    const auto filled = effectId != EffectId::none;

    auto& header = *columns[(size_t) slot].name;
    header.setText (getColumnTitle (slot) + ": " + (filled ? effectIdToName (effectId, true) : "EMPTY"),
                    juce::dontSendNotification);
    header.setEnabled (filled);

    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        auto& cell = getCell (scene, slot);
        cell.field->setEnabled (filled);
        cell.bypassButton->setEnabled (filled);
        cell.bypassButton->setToggleState (filled && cell.bypass.value > 0, juce::dontSendNotification);

        // Each button is compared with the one polled value, so at most one of them is lit.
        for (size_t channel = 0; channel < cell.channelButtons.size(); ++channel)
            cell.channelButtons[channel]->setToggleState (filled && cell.channel.value == (int) channel,
                                                          juce::dontSendNotification);
    }
}

void SceneManagerPanel::pollValues()
{
    const auto now = getCommTime();
    // The first poll after showPanel() has no earlier time to count from and is taken as overdue.
    const auto elapsed = lastPollTime ? now - *lastPollTime : std::numeric_limits<int64_t>::max();

    if (! sceneStatus || ! comm.settings.pollIntervals.isDue (PollInterval::bypassStates, elapsed))
        return;

    lastPollTime = now;
    const ScopedPollRound polling (*this);

    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        for (int slot = 0; slot < numBlockSlots; ++slot)
        {
            // Each value has its own poll state, whose busy mark is cleared by its reply. One slow
            // answer therefore doesn't hold up the requests for the other cells.
            if (getCell (scene, slot).bypass.poll.tryBegin (now))
                requestParameterAction14 (EffectId::patchControl, getSceneParam (firstBypassParam, scene, slot));

            if (getCell (scene, slot).channel.poll.tryBegin (now))
                requestParameterAction14 (EffectId::patchControl, getSceneParam (firstChannelParam, scene, slot));
        }
    }

    // A name field ignores the device while it is being typed in, and shows what was typed until it is told otherwise.
    updateFromDevice();
}

void SceneManagerPanel::onParameterQueryReply (const ParamValue& reply)
{
    const auto isBypass = reply.paramId >= firstBypassParam;
    // The way back from getSceneParam(). With four slots, id 44 is a bypass state with index 5, so
    // scene index 1 and slot index 1; id 30 is a channel with index 7, so scene index 1 and slot
    // index 3.
    const auto index = reply.paramId - (isBypass ? firstBypassParam : firstChannelParam);

    // An id below 23 gives a negative index, as the subtraction is done in int, and is dropped
    // here together with ids past the end of the bypass range. This has to come before getCell(),
    // which is given the index split into scene and slot.
    if (reply.effectId != EffectId::patchControl || ! juce::isPositiveAndBelow (index, numPresetScenes * numBlockSlots))
        return;

    auto& cell = getCell (index / numBlockSlots, index % numBlockSlots);
    auto& polled = isBypass ? cell.bypass : cell.channel;
    // Cleared for an unchanged value too, since the request has been answered either way.
    polled.poll.busy = false;

    // Stores the new value and compares the old one in a single step, so the column is redrawn
    // only when something changed.
    if (std::exchange (polled.value, reply.intValue) != reply.intValue)
        updateBlockColumn (index % numBlockSlots);
}

//==============================================================================
void SceneManagerPanel::sendChange (int scene, int slot, ParameterChange change, uint16_t firstSceneParam)
{
    // The current scene is the blocks' live state; the others are only stored in the preset.
    change.effectId = getEffectId (slot);

    // The test for an empty slot has to come first: without a status the slot counts as empty, so
    // sceneStatus is not read when there is none.
    if (change.effectId == EffectId::none || sceneStatus->scene != scene)
    {
        // Only the address changes, while the action and the value stay, so a toggle works on a
        // stored scene as well. For example, a channel for scene index 3, slot index 0 goes to
        // parameter 23 + 12 = 35.
        change.effectId = EffectId::patchControl;
        change.paramId = getSceneParam (firstSceneParam, scene, slot);
    }

    setParameter (change, false, nullptr);
}

// Undoes the addressing of sendChange() to name an edit as the user sees it, such as "FX2 bypass
// in Scene 3". Whatever matches neither of the two forms is left to the base class.
juce::String SceneManagerPanel::describeEdit (const ParameterChange& change) const
{
    const auto describe = [] (int scene, int slot, bool isBypass)
    { return getColumnTitle (slot) + (isBypass ? " bypass" : " channel") + " in " + getSceneTitle (scene); };

    // Tries every parameter that getSceneParam() can give instead of working back from the id, so
    // it stays right if that layout changes.
    if (change.effectId == EffectId::patchControl)
        for (int scene = 0; scene < numPresetScenes; ++scene)
            for (int slot = 0; slot < numBlockSlots; ++slot)
                for (const auto first : { firstBypassParam, firstChannelParam })
                    if (change.paramId == getSceneParam (first, scene, slot))
                        return describe (scene, slot, first == firstBypassParam);

    // An edit of the current scene goes to the block itself.
    for (int slot = 0; slot < numBlockSlots; ++slot)
        if (sceneStatus && change.effectId != EffectId::none && getEffectId (slot) == change.effectId)
            return describe (sceneStatus->scene, slot, change.paramId == ParamId::bypass);

    return QB7ComponentComm::describeEdit (change);
}

void SceneManagerPanel::setChannel (int scene, int slot, int channel)
{
    // The effect id of 0 is only a placeholder, which sendChange() replaces in every case.
    // ParamId::channel lasts only if the edit goes to the live block.
    sendChange (scene, slot, { 0, ParamId::channel, ParamAction::setValue, (float) channel }, firstChannelParam);
}

void SceneManagerPanel::setBypassed (int scene, int slot, bool bypassed)
{
    sendChange (scene, slot, { 0, ParamId::bypass, ParamAction::setValue, bypassed ? 1.0f : 0.0f }, firstBypassParam);
}

void SceneManagerPanel::toggleBypass (int scene, int slot)
{
    // The device is asked to flip the state itself, so a polled value that is out of date here
    // can't turn the click into no change.
    sendChange (scene, slot, { 0, ParamId::bypass, ParamAction::toggle, 0.0f }, firstBypassParam);
}

// The way for names that are not typed, as when all are cleared. It notes the request in the edit
// batch and does not start the row's wait for a typed name.
void SceneManagerPanel::sendSceneName (int scene, const juce::String& name)
{
    noteInEditBatch (getSceneTitle (scene) + " name", queueRequest (codec.buildSetSceneName (scene, name)));
}

// All the name fields report here. Only the committing of typed text counts, and only while there
// is a status, because the name and its preset number are compared against that.
void SceneManagerPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int scene = 0; scene < numPresetScenes; ++scene)
    {
        auto& row = rows[(size_t) scene];

        if (source != row.name.get() || row.name->getChangeCode() != PARAM_CHANGE_CODE::valueTyped || ! sceneStatus)
            continue;

        const auto typed = row.name->getCommittedText();
        const auto& held = sceneStatus->sceneNames[(size_t) scene];

        // A name that the unit already holds needs no request, and no wait that would have to be
        // ended.
        if (typed == held)
            continue;

        // As the strip's names: shown as typed and waiting until the unit shows it, or is found not to have taken it.
        row.nameRequest = queueRequest (codec.buildSetSceneName (scene, typed));
        context.device.resetPollClock();
        // Keeps the preset number and the old name beside the typed one. With these, follow() can
        // tell a change of preset or the arrival of the name from a status that is merely not up
        // to date yet.
        row.typedName.begin (sceneStatus->presetNumber, typed, held);
        row.name->awaitAnswer ({});
        showSceneName (scene);
    }
}

// Called for every row when the panel is refreshed, and at each tick for a row whose name is
// waiting. The order matters: a finished request is judged first, then the typed name follows the
// status, and only then is the text chosen, so that it shows the outcome.
void SceneManagerPanel::showSceneName (int scene)
{
    auto& row = rows[(size_t) scene];
    auto& typed = row.typedName;
    const auto unitName = sceneStatus ? sceneStatus->sceneNames[(size_t) scene] : juce::String();

    // The unit's status shows the old name until it has taken the new one, so only the request's end tells.
    if (sceneStatus && typed.isWaiting() && row.nameRequest != nullptr && row.nameRequest->isFinished())
        tellUntakenName (scene);

    if (sceneStatus)
    {
        typed.follow (sceneStatus->presetNumber, unitName);
        row.name->setText (typed.shown (unitName));
    }
    else
    {
        // With no status there is nothing to compare a typed name with, so the wait is given up
        // and the field keeps its text.
        typed.state = TypedName::State::none;
    }

    // The counterpart of awaitAnswer(): it ends the field's waiting look, however the wait itself
    // ended.
    if (! typed.isWaiting())
        row.name->valueArrived();
}

// Needs both a status and a finished request, which showSceneName() has checked.
void SceneManagerPanel::tellUntakenName (int scene)
{
    auto& row = rows[(size_t) scene];
    // Taking the request out of the row makes sure that its outcome is judged, and the user told,
    // only once. The pointer handed back keeps the request alive while its answer is read.
    const auto answer = getEditAnswer (*std::exchange (row.nameRequest, nullptr));
    const auto& held = sceneStatus->sceneNames[(size_t) scene];

    // Another preset, or a name the unit shows already, needs no word.
    row.typedName.follow (sceneStatus->presetNumber, held);

    if (! row.typedName.isWaiting())
        return;

    // The unit has accepted the name but its status doesn't show it yet, so there is nothing to
    // tell the user.
    if (answer == EditAnswer::taken)
    {
        row.typedName.state = TypedName::State::taken;
        return;
    }

    // Ends the wait before the message, and showSceneName() then goes on to choose the text
    // without it. The typed name itself is still there to be quoted beside the one the unit holds.
    row.typedName.state = TypedName::State::none;
    context.panelHost.showBubbleMessage (ValueCoding::describeUnconfirmedValue (answer, row.typedName.typed.quoted(),
                                                                                getSceneTitle (scene) + " Name",
                                                                                held.trim().quoted()),
                                         ValueCoding::untakenValueNoticeMs);
}

//==============================================================================
void SceneManagerPanel::showMenu (const juce::PopupMenu& menu, juce::Component& button)
{
    comm.prompts.showMenu (menu, juce::PopupMenu::Options().withTargetComponent (button), {});
}

void SceneManagerPanel::showSceneNameMenu()
{
    juce::PopupMenu menu;
    menu.addItem ("Clear All Names", whileAlive (*this,
                                                 [this]
                                                 {
                                                     // The batch joins the requests for all the scenes
                                                     // under the title of the menu item.
                                                     const ScopedEditBatch batch (*this, "Clear All Names");

                                                     for (int scene = 0; scene < numPresetScenes; ++scene)
                                                         sendSceneName (scene, {});
                                                 }));
    showMenu (menu, *sceneNameMenuButton);
}

void SceneManagerPanel::showBlockMenu (int slot)
{
    const auto filled = getEffectId (slot) != EffectId::none;
    const auto bypassable = isEffectIdSelectable (getEffectId (slot), context.device.getModelByte());
    juce::PopupMenu menu;

    // Each item runs its change once per scene, inside one batch named after the item. The inner
    // function copies the change and the text because it runs on the user's choice, when the
    // locals here are gone.
    const auto addItem = [&] (const juce::String& text, bool enabled, std::function<void (int scene)> change)
    {
        menu.addItem (text, enabled, false,
                      whileAlive (*this,
                                  [this, change, text]
                                  {
                                      const ScopedEditBatch batch (*this, text);

                                      for (int scene = 0; scene < numPresetScenes; ++scene)
                                          change (scene);
                                  }));
    };

    // For the current scene this goes to the block itself and for the others to the preset, as
    // sendChange() decides scene by scene.
    addItem ("Bypass in All Scenes", bypassable, [this, slot] (int scene) { setBypassed (scene, slot, true); });
    addItem ("Engage in All Scenes", bypassable, [this, slot] (int scene) { setBypassed (scene, slot, false); });
    menu.addSeparator();

    for (int channel = 0; channel < numBlockChannels; ++channel)
        addItem ("Channel " + getChannelLetter (channel) + " in All Scenes", filled,
                 [this, slot, channel] (int scene) { setChannel (scene, slot, channel); });

    menu.addSeparator();
    // Uses the scene's index as the channel's: Scene 1 gets channel index 0, Scene 2 gets 1, and
    // so on.
    addItem ("A-B-C-D", filled, [this, slot] (int scene) { setChannel (scene, slot, scene); });
    showMenu (menu, *columns[(size_t) slot].menuButton);
}

void SceneManagerPanel::showSceneMenu (int scene)
{
    const auto current = sceneStatus ? sceneStatus->scene : 0;
    juce::PopupMenu copy, swap, allBlocks, menu;

    // Takes a mask with one bit per target scene, so that a single scene and a group of them go
    // the same way: 1 << 2 is Scene 3 alone.
    const auto copyTo = [&] (unsigned mask)
    { return whileAlive (*this, [this, scene, mask] { context.device.copyScene (scene, mask); }); };

    // The counterpart of the block menu's items: here the scene is fixed and the change runs over
    // the slots. An empty slot is included, and its value is stored in the preset.
    const auto addBlocksItem = [&] (const juce::String& text, std::function<void (int slot)> change)
    {
        allBlocks.addItem (text, whileAlive (*this,
                                             [this, change, text]
                                             {
                                                 const ScopedEditBatch batch (*this, text);

                                                 for (int slot = 0; slot < numBlockSlots; ++slot)
                                                     change (slot);
                                             }));
    };

    for (int other = 0; other < numPresetScenes; ++other)
    {
        copy.addItem ("Copy to " + getSceneTitle (other), other != current, false, copyTo (1u << other));
        swap.addItem ("Swap with " + getSceneTitle (other), other != current, false,
                      whileAlive (*this, [this, scene, other] { context.device.swapScenes (scene, other); }));
    }

    copy.addSeparator();
    copy.addItem ("Copy to ALL", copyTo (allScenesMask));
    copy.addItem ("Copy to END", current < lastScene, false, copyTo (getLaterScenesMask (scene)));

    addBlocksItem ("Bypass", [this, scene] (int slot) { setBypassed (scene, slot, true); });
    addBlocksItem ("Engage", [this, scene] (int slot) { setBypassed (scene, slot, false); });
    allBlocks.addSeparator();

    for (int channel = 0; channel < numBlockChannels; ++channel)
        addBlocksItem ("Set to Ch. " + getChannelLetter (channel),
                       [this, scene, channel] (int slot) { setChannel (scene, slot, channel); });

    menu.addSubMenu ("Copy", copy);
    menu.addSubMenu ("Swap", swap);
    menu.addSubMenu ("All Blocks", allBlocks);
    showMenu (menu, *rows[(size_t) scene].menuButton);
}

//==============================================================================
void SceneManagerPanel::addCommands (CommandTable& table)
{
    // The commands keep a reference to the device itself, so it has to outlive them.
    auto& device = context.device;

    // A row that acts on the current scene, and is off while that is the given one.
    const auto add =
        [&] (CommandId id, const juce::String& name, std::optional<int> except, std::function<void (int)> act)
    {
        // The first function decides whether the command is on, and the second runs it. The second
        // reads the status without a test of its own, so it relies on being run only while the
        // first one holds.
        table.add (
            id, name,
            [this, except]
            {
                const auto status = context.device.getPresetStatus();
                // An empty "except" is unequal to every scene number, so a command added with {}
                // is not turned off by the current scene.
                return context.panelHost.canEditPreset() && status && status->scene != except;
            },
            [this, act] { act (context.device.getPresetStatus()->scene); });
    };

    for (int other = 0; other < numPresetScenes; ++other)
    {
        // The ids of the copy commands, like those of the swap commands, have to follow one
        // another in scene order. The scene passed in is the current one at the time the command
        // runs, not when it was added.
        add (CommandId::copyToScene1 + other, "Copy current scene to " + getSceneTitle (other), other,
             [&device, other] (int scene) { device.copyScene (scene, 1u << other); });
        add (CommandId::swapWithScene1 + other, "Swap current scene with " + getSceneTitle (other), other,
             [&device, other] (int scene) { device.swapScenes (scene, other); });
    }

    add (CommandId::copySceneToAll, "Copy current scene to ALL", {},
         [&device] (int scene) { device.copyScene (scene, allScenesMask); });
    // Off on the last scene, which has none after it to copy to.
    add (CommandId::copySceneToEnd, "Copy current scene to END", lastScene,
         [&device] (int scene) { device.copyScene (scene, getLaterScenesMask (scene)); });
    // The scene is not needed here, but going through the same helper keeps the command off while
    // the preset can't be edited.
    add (CommandId::bypassAllBlocks, "Bypass All Blocks", {}, [&device] (int) { device.setAllBlocksBypass (true); });
}

} // namespace qb7
