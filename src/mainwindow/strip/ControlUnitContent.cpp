/*
 * Runs the strip of preset, scene, tempo and mode controls: clicks and typed text become requests
 * to the unit, and the unit's status and polled values become what the strip shows. Buttons act
 * through the command table, a request or a menu, while typed text goes through
 * changeListenerCallback() to textEntered(). On the way back, tick() takes the latest status,
 * starts the polls that are due and then works on the request queue. A typed name or tempo stands
 * in for the unit's own until an answer, a failure or a change of preset ends the wait. The held
 * status is empty without a unit, so code that reads it depends on an earlier check.
 */
#include "mainwindow/strip/ControlUnitContent.h"

#include "base/Text.h"
#include "controls/picker/PickerWindow.h"
#include "device/link/MidiProcessing.h"
#include "device/ops/QB7DeviceManager.h"
#include "device/protocol/SysExCodec.h"
#include "editors/pages/ValueCoding.h"
#include "mainwindow/strip/PresetCommands.h"
#include "mainwindow/strip/PresetFiles.h"
#include "mainwindow/strip/StripWidgets.h"
#include "model/CommandTable.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "skin/SkinDrawing.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
// The value itself goes out as the one data byte of the frontPanelMode message. All five are below
// 0x80, as a SysEx data byte has to be.
enum class FootswitchMode : uint8_t { presets = 0x48, scenes = 0x49, effects = 0x4A, tuneTap = 0x18, amp = 0x58 };

/** Besides those that every panel waits for, the operations during which the strip's controls rest. */
constexpr OperationSpan stripOperations[] {
    { OperationStatus::refreshPresetNamesStarted, OperationStatus::refreshPresetNamesEnded },
    { OperationStatus::batchSetParameterStarted, OperationStatus::batchSetParameterEnded },
    { OperationStatus::listPresetAndSceneNamesStarted, OperationStatus::listPresetAndSceneNamesEnded }
};

MenuTable makeSceneMenu()
{
    using enum CommandId;
    using Row = MenuCommandRecord;

    // The entries are reached by adding to the first id of each group, so the ids of a group must
    // stay consecutive: selectScene1 + 2 selects the third scene.
    return { selectScene1, selectScene1 + 1, selectScene1 + 2, selectScene1 + 3,
             Row::separator(),
             bypassAllBlocks,
             Row::separator(),
             Row::subMenu ("Copy", { copyToScene1, copyToScene1 + 1, copyToScene1 + 2, copyToScene1 + 3,
                                     Row::separator(), copySceneToAll, copySceneToEnd }),
             Row::subMenu ("Swap", { swapWithScene1, swapWithScene1 + 1, swapWithScene1 + 2, swapWithScene1 + 3 }) };
}

/** A whole location, or a bank letter or a position alone, which keeps the other half of the current one. */
std::optional<int> parseTypedLocation (const juce::String& typed, int currentPreset)
{
    // The first character of the formatted location is taken as the bank and the rest as the
    // position. If the current one reads "B3", typing "7" gives "B7" and typing "D" gives "D3".
    const auto text = typed.trim(), current = formatPresetLocation (currentPreset);

    // An empty text goes this way too, so the code below can count on exactly one character.
    if (text.length() != 1)
        return parsePresetLocation (text);

    // Only a digit counts as a position. Any other character is put in the bank's place, and
    // parsePresetLocation() decides whether the result is a location.
    return parsePresetLocation (juce::CharacterFunctions::isDigit (text[0]) ? current.substring (0, 1) + text
                                                                            : text + current.substring (1));
}
} // namespace

// The widgets and both helpers are built from services, so services must be declared before them
// in the class: members are initialised in the order of declaration, not in the order of this
// list.
ControlUnitContent::ControlUnitContent (const StripServices& servicesToUse, juce::MenuBarModel& menuModel)
    : QB7ComponentComm (servicesToUse.comm, this), services (servicesToUse),
      widgets (std::make_unique<StripWidgets> (*this, services.skin, comm.hub.getClock(), menuModel)),
      presetCommands (std::make_unique<PresetCommands> (services)),
      presetFiles (std::make_unique<PresetFiles> (services)), operations (stripOperations)
{
    // An opaque component must cover its whole area itself, which paint() does with a plain fill.
    setOpaque (true);
    // restartTempoPoll() looks up the controllers in this set and uses the result at once, and
    // pollValues() asks the set about both effects, so both must be added before the first tick.
    objectSet.addObject (EffectId::controllers);
    objectSet.addObject (EffectId::global);

    connectButtons();
    connectFields();
    services.device.addListener (this);

    presetFiles->onSnapshotSaved = [this]
    {
        widgets->showBubbleAt (services.texts.getText (TextId::tooltipSnapshotSaved), *widgets->btnSnapshot);
    };
}

// Undoes the constructor's addListener(), so that the device does not call a strip that is gone.
ControlUnitContent::~ControlUnitContent() { services.device.removeListener (this); }

void ControlUnitContent::connectButtons()
{
    using enum CommandId;
    auto& w = *widgets;

    // The handlers outlive this method, so each keeps its own copy of the id or mode. The command
    // is looked up at the click, not here.
    const auto performs = [this] (juce::Button& button, CommandId id)
    {
        button.onClick = [this, id] { services.commands.perform (id); };
    };

    const auto setsMode = [this] (juce::Button& button, FootswitchMode mode)
    {
        button.onClick = [this, mode]
        {
            // The model byte is read at the click, because deviceStatusChanged() sets it only once
            // the version query has ended, after these handlers were made.
            queueRequest (buildSysExMessage (SysExFunction::frontPanelMode, Bytes { (uint8_t) mode }, codec.model));
        };
    };

    performs (*w.btnTuner, tuner);
    performs (*w.btnSetup, setup);
    performs (*w.btnPresetsPicker, displayPresetList);
    performs (*w.btnPresetsRefresh, refreshPresetNames);
    performs (*w.btnPresetsManage, managePresets);
    performs (*w.btnPresetsPrev, previousPreset);
    performs (*w.btnPresetsNext, nextPreset);
    performs (*w.btnSnapshot, saveSnapshot);
    performs (*w.btnSave, savePreset);
    performs (*w.btnScenesManage, manageScenes);
    performs (*w.btnMixSettings, mixRouting);
    performs (*w.btnControllers, controllers);
    performs (*w.btnMIDI, sceneMidi);

    // Button index and command id run in step: index 0 performs selectScene1, index 3 performs
    // selectScene1 + 3.
    for (size_t scene = 0; scene < w.scenes.size(); ++scene)
        performs (*w.scenes[scene].button, selectScene1 + (int) scene);

    setsMode (*w.btnModePresets, FootswitchMode::presets);
    setsMode (*w.btnModeScenes, FootswitchMode::scenes);
    setsMode (*w.btnModeAmp, FootswitchMode::amp);
    setsMode (*w.btnModeEffects, FootswitchMode::effects);
    setsMode (*w.btnModeTune, FootswitchMode::tuneTap);

    w.btnInGate->onClick        = [this] { services.commands.perform (selectEffect, EffectId::input1); };
    w.btnOutEQ->onClick         = [this] { services.commands.perform (selectEffect, EffectId::output1); };
    w.btnQuickBuild->onClick    = [this] { toggleQuickBuild(); };
    w.btnFxEditor->onClick      = [this] { showEffectEditor(); };
    w.btnCpuInfo->onClick       = [this] { showCpuWarning(); };
    w.btnScenesArrow->onClick   = [this] { showSceneMenu(); };
    w.btnSnapshotArrow->onClick = [this] { showSnapshotMenu(); };

    w.btnTap->onClick = [this]
    {
        // A tap does not always yield a tempo; without one, nothing is sent.
        if (const auto tempo = tapTempo.tap (getCommTime()))
            sendTempo (*tempo);
    };
}

void ControlUnitContent::connectFields()
{
    widgets->presetTable->onPresetSelected = [this] (int presetNumber) { presetSelected (presetNumber); };
    widgets->labelLogo->addChangeListener (this);

    // All the edit fields report to the same callback, and textEntered() tells them apart by their
    // address.
    for (auto* field : widgets->getEditFields())
        field->addChangeListener (this);
}

void ControlUnitContent::addCommands (CommandTable& table)
{
    presetCommands->addCommands (table);
    presetFiles->addCommands (table);

    // The status is part of the test because the action of renameScene reads it without a check of
    // its own.
    const auto canType = [this] { return status && ! widgets->isCollapsed() && services.panelHost.canEditPreset(); };

    table.add (CommandId::renamePreset, "Rename Preset", canType, [this] { widgets->editPresetName->showEditor(); });
    table.add (CommandId::goToPreset, "Click to change Preset", canType,
               [this] { widgets->editPresetNumber->showEditor(); });

    table.add (CommandId::renameScene, "Rename Scene", canType, [this]
    {
        // The scene number comes from the unit and is used as an index, so a number outside the
        // preset's scenes opens no editor.
        if (juce::isPositiveAndBelow (status->scene, numPresetScenes))
            widgets->scenes[(size_t) status->scene].editName->showEditor();
    });
}

void ControlUnitContent::showTooltips()
{
    using enum CommandId;
    const auto& w = *widgets;

    const std::pair<juce::SettableTooltipClient*, CommandId> clients[] {
        { w.btnTuner.get(), tuner },              { w.btnSnapshot.get(), saveSnapshot },
        { w.btnSave.get(), savePreset },          { w.btnPresetsPrev.get(), previousPreset },
        { w.btnPresetsNext.get(), nextPreset },   { w.editPresetNumber.get(), goToPreset },
        { w.editPresetName.get(), renamePreset }
    };

    // A command without a tooltip text leaves the widget's present tooltip as it is.
    for (const auto& [client, id] : clients)
        if (const auto text = services.commands.getCommandTooltipText (id); text.isNotEmpty())
            client->setTooltip (text);
}

void ControlUnitContent::setCollapsed (bool shouldCollapse) { widgets->setCollapsed (shouldCollapse); }
void ControlUnitContent::importFile (const juce::File& file) { presetFiles->importFile (file); }

juce::PopupMenu ControlUnitContent::createRecentPresetsMenu() const
{
    return presetCommands->createRecentPresetsMenu();
}
juce::PopupMenu ControlUnitContent::createSnapshotListMenu() const { return presetFiles->createSnapshotListMenu(); }

//==============================================================================
void ControlUnitContent::showSceneMenu()
{
    comm.prompts.showMenu (buildPopupMenuFromTable (makeSceneMenu(), services.commands),
                           juce::PopupMenu::Options().withTargetComponent (*widgets->btnScenesArrow), {});
}

void ControlUnitContent::showSnapshotMenu()
{
    auto menu = buildPopupMenuFromTable ({ CommandId::showSnapshotFolder, MenuCommandRecord::separator(),
                                           CommandId::clearSnapshotList }, services.commands);
    const auto snapshots = createSnapshotListMenu();
    // The submenu stays in the menu but is greyed out when the list offers nothing to choose.
    menu.addSubMenu ("Load Snapshot", snapshots, hasEnabledChoices (snapshots));
    comm.prompts.showMenu (menu, juce::PopupMenu::Options().withTargetComponent (*widgets->btnSnapshotArrow), {});
}

void ControlUnitContent::toggleQuickBuild()
{
    if (services.host.getViewState().quickBuildShown)
        services.host.closeQuickBuild();
    else
        services.commands.perform (CommandId::quickBuild);
}

void ControlUnitContent::showEffectEditor()
{
    services.panelHost.closePopups();
    services.host.showEffectEditor();
}

void ControlUnitContent::showCpuWarning()
{
    comm.prompts.showAlert (Prompts::Icon::info, services.texts.getText (TextId::cpuMeterWarningTitle),
                            services.texts.getText (TextId::cpuMeterWarningDescription));
}

void ControlUnitContent::presetSelected (int presetNumber)
{
    // Picking the preset that is already loaded sends nothing, and without a status there is no
    // current number to compare with.
    if (status && presetNumber != status->presetNumber)
        services.device.changePreset (presetNumber, true);
}

void ControlUnitContent::sendTempo (int beatsPerMinute)
{
    // Tapped and typed tempos both go out here, but only a typed one sets the field waiting, in
    // textEntered(). onEditUnconfirmed() relies on that difference.
    setParameter ({ EffectId::controllers, ParamId::controllersTempo, ParamAction::setValue, (float) beatsPerMinute },
                  false, nullptr);
}

void ControlUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto* binding = dynamic_cast<KVSEffectParam*> (source);

    // Anything registered in connectFields() must be a KVSEffectParam, since the cast's result is
    // used directly. Typed text is passed on only with a status, which textEntered() reads freely.
    if (binding == widgets->labelLogo.get() && binding->getChangeCode() == PARAM_CHANGE_CODE::clicked)
        services.commands.perform (CommandId::about);
    else if (binding->getChangeCode() == PARAM_CHANGE_CODE::valueTyped && status)
        textEntered (*binding, binding->getCommittedText());
}

void ControlUnitContent::textEntered (const KVSEffectParam& field, const juce::String& text)
{
    if (&field == widgets->editTempo.get())
    {
        // With "120 BPM" on show, typing 95 keeps everything from the first space on and shows "95
        // BPM". The trim stops a leading space from being taken for that gap. While no tempo is
        // known there are no units to copy, and the bare number is shown.
        const auto tempo = readInteger (text);
        sendTempo (tempo);

        // As a knob's typed value: shown as typed, with the units that the unit writes after its own tempo, until
        // the unit's answer or its silence ends the wait.
        typedTempoText = juce::String (tempo) + tempoText.trim().fromFirstOccurrenceOf (" ", true, false);
        widgets->editTempo->awaitAnswer ({ EffectId::controllers, ParamId::controllersTempo });
    }

    // A text that is no location changes nothing; the number comes back when takeStatus() next
    // fills in the fields.
    if (&field == widgets->editPresetNumber.get())
        if (const auto target = parseTypedLocation (text, status->presetNumber))
            services.device.changePreset (*target, true);

    // A name, as a knob's typed value, shows as typed and waiting until the unit answers: see showTypedNames().
    if (&field == widgets->editPresetName.get() && text != status->presetName)
    {
        // The request is kept because its end is the only sign of a refused name: showTypedNames()
        // checks it on each pass.
        presetNameRequest = sendPresetName ((uint32_t) status->presetNumber, text);
        services.device.resetPollClock();
        typedPresetName.begin (status->presetNumber, text, status->presetName);
        widgets->editPresetName->awaitAnswer ({});
    }

    // setSceneName() stands last in the condition, so an unchanged name is never sent, and a
    // rename that the device does not accept is neither shown as typed nor queued.
    for (size_t scene = 0; scene < widgets->scenes.size(); ++scene)
        if (&field == widgets->scenes[scene].editName.get() && text != status->sceneNames[scene]
            && services.device.setSceneName ((int) scene, text))
        {
            typedSceneNames[scene].begin (status->presetNumber, text, status->sceneNames[scene]);
            // The end of a rename comes without a scene number, so ends are matched to renames in
            // order. After renaming scenes 0 and 2 the queue holds 0, 2, and the first end settles
            // scene 0.
            sceneRenames.push_back (scene);
            widgets->scenes[scene].editName->awaitAnswer ({});
        }

    showTypedNames();
}

//==============================================================================
void ControlUnitContent::tick()
{
    // By now every panel has added its commands.
    if (! std::exchange (tooltipsShown, true))
        showTooltips();

    if (portsConnected)
        updateFromDevice();

    // The new view is stored and compared with the old one in one step, so the widgets are told
    // only when it differs.
    if (const auto view = services.host.getViewState(); std::exchange (shownView, view) != view)
        widgets->showActiveView (view);

    updateEnablement();
    // Comes last, so that requests queued earlier in this tick can already be handled in it.
    processRequestQueue();
}

void ControlUnitContent::showLatestEditedMark()
{
    if (! portsConnected || ! status)
        return;

    // Updates the edited mark alone, ahead of the next tick. A status for another preset is passed
    // over, because the rest of the strip still shows the old one until takeStatus() runs.
    if (const auto latest = services.device.getPresetStatus();
        latest && latest->presetNumber == status->presetNumber)
        widgets->showEdited (latest->edited);
}

void ControlUnitContent::updateFromDevice()
{
    const auto now = getCommTime();
    takeStatus (services.device.getPresetStatus());

    // Without a status the beat is not advanced at all, and the light stays off.
    widgets->ledTempo->setEnabled (status && beatLight.update (now));

    // The controllers' and the global change counts are polled by the pages too: asked on the same tick, each goes out
    // once for all of them.
    if (status && ! services.panelHost.isPopupPanelVisible()
        && comm.settings.pollIntervals.isFollowingRoundDue (PollInterval::values, lastPollMs, now))
        pollValues (now);
}

void ControlUnitContent::levelsKnownChanged (bool known)
{
    // The load shown comes of the last status that the unit told.
    widgets->showCpuLevelKnown (known);
}

void ControlUnitContent::takeStatus (std::optional<PresetStatusBlock> latest)
{
    // The old status is kept for the comparisons below. A missing status on either side counts as
    // a change of preset, so wherever presetChanged is false both exist and previous can be read.
    const auto previous = std::exchange (status, std::move (latest));
    const auto presetChanged = ! status || ! previous || status->presetNumber != previous->presetNumber;

    // What was being typed was meant for the previous preset.
    if (previous && presetChanged)
        for (auto* field : widgets->getEditFields())
            field->hideEditor();

    // The tempo of the preset or scene before is not shown under the new one's name: rather none, marked as waiting,
    // until it is read. With no unit there is nothing to wait for.
    if (! status)
        widgets->editTempo->valueArrived();
    else if (presetChanged || status->scene != previous->scene)
        widgets->editTempo->awaitValue();

    // The old tempo goes at once, but the restart may have to wait for a later tick, so it is
    // remembered in a flag.
    if (status && (presetChanged || status->scene != previous->scene))
    {
        tempoText.clear();
        tempoRestartDue = true;
    }

    // The picture shows the new preset a moment before the change has ended: sent then, the restart would take the
    // line between its steps, ahead of the reads that the page on screen asks at its end.
    if (status && tempoRestartDue && ! services.device.areAddressesMoving())
    {
        tempoRestartDue = false;
        restartTempoPoll();
    }

    if (status && (presetChanged || ! status->isSameStateAs (*previous)))
        listCurrentName();

    if (! status)
        tempoText.clear();

    // Even when nothing has changed: a field may still hold a text that was typed and refused.
    widgets->showPresetInfo (status ? &*status : nullptr);
    // Must follow showPresetInfo(), so that a typed name still waiting ends up on top of the
    // unit's.
    showTypedNames();
    const auto typedWaits = widgets->editTempo->getWaiting() == KVSEffectParam::Waiting::forAnswer;
    // This runs on every tick while connected, so the typed text has to be chosen again each time,
    // or the old tempo would replace it before the answer came.
    widgets->editTempo->setText (typedWaits ? typedTempoText : tempoText);

    if (status != previous)
        widgets->showCpuLevel (status ? status->cpuPercent : 0.0f);
}

void ControlUnitContent::showTypedNames()
{
    const auto show = [this] (TypedName& typed, KVSValueReadout& field, const juce::String& unitName)
    {
        // Losing the unit drops a typed name; otherwise follow() first compares it with the preset
        // and name now reported, and only then is the text to show chosen.
        if (status)
            typed.follow (status->presetNumber, unitName);
        else
            typed.state = TypedName::State::none;

        field.setText (typed.shown (unitName));

        if (! typed.isWaiting())
            field.valueArrived();
    };

    // The unit's status shows the old name until it has taken the new one, so only the request's end tells.
    if (status && typedPresetName.isWaiting() && presetNameRequest != nullptr && presetNameRequest->isFinished())
        tellUntakenPresetName();

    // Comes after the check above, so that a refused name is replaced by the unit's in this same
    // pass.
    show (typedPresetName, *widgets->editPresetName, status ? status->presetName : juce::String());

    for (size_t scene = 0; scene < widgets->scenes.size() && scene < typedSceneNames.size(); ++scene)
        show (typedSceneNames[scene], *widgets->scenes[scene].editName,
              status ? status->sceneNames[scene] : juce::String());
}

void ControlUnitContent::tellUntakenPresetName()
{
    // Clearing the request here makes sure its outcome is told once. The pointer returned by the
    // exchange keeps the request alive until its answer has been read.
    const auto answer = getEditAnswer (*std::exchange (presetNameRequest, nullptr));

    // Another preset, or a name the unit shows already, needs no word.
    typedPresetName.follow (status->presetNumber, status->presetName);

    if (! typedPresetName.isWaiting())
        return;

    if (answer == EditAnswer::taken)
    {
        // The status still shows the old name at this point, so the typed one is marked as taken
        // rather than dropped.
        typedPresetName.state = TypedName::State::taken;
        return;
    }

    typedPresetName.state = TypedName::State::none;
    services.panelHost.showBubbleMessage (ValueCoding::describeUnconfirmedValue (answer, typedPresetName.typed.quoted(),
                                                                                 "Preset Name",
                                                                                 status->presetName.trim().quoted()),
                                          ValueCoding::untakenValueNoticeMs);
}

void ControlUnitContent::restartTempoPoll()
{
    setParameter ({ EffectId::controllers, ParamId::controllersTempo, ParamAction::none, 0.0f }, false, nullptr);
    objectSet.find (EffectId::controllers)->reset();
}

void ControlUnitContent::listCurrentName()
{
    // The preset may have been stored or renamed on the unit itself. But an unedited sound is not always the one
    // stored at its number: something else may have stored another there since it was loaded. Only the unit's list
    // can tell, so it is read again, once for each name that disagrees with it.
    const auto names = services.device.getPresetNames();
    const auto name = status->presetName.trim();
    const NameCheck check { status->presetNumber, name.isEmpty() ? DeviceState::emptyName : name };

    // The list is indexed only once it is complete. The exchange comes last, so a check is
    // remembered only when it disagrees: if preset 5 is called "Lead" but listed as "Clean", the
    // list is read again once, and not again until the number or name differs from that check.
    if (! status->edited && names.size() == services.device.getPresetCount() && names[check.preset] != check.name
        && std::exchange (lastNameCheck, check) != check)
        services.device.refreshNamesAfterThePage (true, false);

    reloadPresetNames();
}

void ControlUnitContent::reloadPresetNames()
{
    widgets->presetTable->setPresetNames (services.device.getPresetNames (true));
}

void ControlUnitContent::pollValues (PollTime now)
{
    lastPollMs = now;
    comm.settings.pollIntervals.noteRoundBegun (PollInterval::values, now);
    const ScopedPollRound polling (*this);

    // A query that is still marked as sent was lost or refused, and is repeated once it is overdue.
    const auto poll = [&] (PollState& state, uint16_t effectId, uint16_t paramId)
    {
        // tryBegin() stands last because it starts the query's wait, which must not happen when
        // nothing is to be asked.
        if ((objectSet.isRefreshDueForId (effectId, state) || state.busy) && state.tryBegin (now))
            requestParameterValue (effectId, paramId);
    };

    poll (tempoPoll, EffectId::controllers, ParamId::controllersTempo);
    poll (globalPoll, EffectId::global, ParamId::globalPresetNumberOffset);
    // Only after both polls: marked as seen any earlier, the changes would no longer make either
    // value due.
    objectSet.markAllSeen();
    pollObjectSet();
}

void ControlUnitContent::onParameterUpdate (const ParamValue& value)
{
    if (value.effectId == EffectId::controllers && value.paramId == ParamId::controllersTempo)
    {
        // Clearing the busy mark stops pollValues() from repeating the query. The unit's text is
        // for the field, its whole number for the beat light.
        tempoPoll.busy = false;
        tempoText = value.text;
        widgets->editTempo->valueArrived();
        widgets->editTempo->setText (tempoText);
        beatLight.setTempo (value.intValue);
    }
    else if (value.effectId == EffectId::global && value.paramId == ParamId::globalPresetNumberOffset)
    {
        globalPoll.busy = false;
        comm.settings.presetNumberOffset = value.intValue;
    }
}

void ControlUnitContent::onEditUnconfirmed (const ParameterChange& change, EditAnswer answer)
{
    auto& field = *widgets->editTempo;

    // Only a typed tempo has the field waiting for an answer; a tapped one goes straight to the
    // base class.
    if (change.effectId == EffectId::controllers && change.paramId == ParamId::controllersTempo
        && field.getWaiting() == KVSEffectParam::Waiting::forAnswer)
    {
        const auto typed = std::exchange (typedTempoText, {});
        // Built before tempoText may be cleared below, because the message quotes the tempo the
        // unit last told.
        const auto told = ValueCoding::describeUnconfirmedValue (answer, typed, "Tempo", tempoText.trim());

        // With no word of its own, the unit holds either tempo: none is shown until it is read again, below. That
        // read counts as the tempo's poll, so that it is asked again if it is lost too.
        if (answer == EditAnswer::unknown)
        {
            tempoText.clear();
            field.awaitValue();
            tempoPoll.markSent (getCommTime());
        }
        else
        {
            field.valueArrived();
        }

        field.setText (tempoText);
        services.panelHost.showBubbleMessage (told, ValueCoding::untakenValueNoticeMs);
    }

    // Called for every change, the tempo included, and after the poll has been marked as sent.
    QB7ComponentComm::onEditUnconfirmed (change, answer);
}

void ControlUnitContent::deviceStatusChanged (OperationStatus code)
{
    // Comes first, because both the picker and updateEnablement() depend on whether an operation
    // is now running.
    operations.statusChanged (code);
    services.picker.setControlsEnabled (! operations.isRunning());
    updateEnablement();

    switch (code)
    {
        case OperationStatus::queryDeviceVersionEnded:
            codec.model = services.device.getModelByte();
            break;

        case OperationStatus::savePresetEnded:
            widgets->showBubbleAt (services.texts.getText (TextId::tooltipPresetSaved), *widgets->btnSave);
            [[fallthrough]];

        case OperationStatus::initializationEnded:
        case OperationStatus::queryAllParamDefinitionsEnded:
        case OperationStatus::refreshPresetNamesEnded:
            reloadPresetNames();
            break;

        case OperationStatus::setSceneNameEnded:
            sceneRenameEnded (TypedName::State::taken);
            break;

        // These can alter the tempo while the preset and scene numbers stay the same, which
        // takeStatus() would not notice as a reason to read it again.
        case OperationStatus::pastePresetEnded:
        case OperationStatus::swapScenesEnded:
            restartTempoPoll();
            break;

        default: break;
    }
}

void ControlUnitContent::deviceOperationFailed (Operation operation)
{
    // Its own alert tells it, which is enough: the unit's name is shown again without a word more.
    if (operation == Operation::setSceneName)
        sceneRenameEnded (TypedName::State::none);
}

void ControlUnitContent::sceneRenameEnded (TypedName::State outcome)
{
    // An end that arrives with no rename waiting was not started from this strip, and there is
    // nothing to settle.
    if (sceneRenames.empty())
        return;

    auto& typed = typedSceneNames[sceneRenames.front()];
    sceneRenames.pop_front();

    // The wait may be over already, because the unit showed the name or the preset changed. The
    // late outcome must not overrule that.
    if (typed.isWaiting())
        typed.state = outcome;

    showTypedNames();
}

void ControlUnitContent::setPortsConnected (bool areConnected)
{
    portsConnected = areConnected;

    if (! portsConnected)
    {
        // An operation cut off by the disconnection may never report its end, and would otherwise
        // keep the controls disabled after reconnecting.
        operations.reset();
        objectSet.resetAll();
        // tick() takes no status while disconnected, so the strip has to be emptied here, and the
        // beat light switched off below.
        takeStatus (std::nullopt);
        widgets->presetTable->setPresetNames (services.device.getPresetNames());
        widgets->ledTempo->setEnabled (false);
    }

    updateEnablement();
}

void ControlUnitContent::communicationPauseChanged()
{
    // The pause dropped the polls that were on their way.
    objectSet.resetAll();
    updateEnablement();
}

void ControlUnitContent::updateEnablement()
{
    const auto enabled = portsConnected && services.panelHost.isDeviceReady() && ! operations.isRunning();
    widgets->setControlsEnabled (enabled, dropHighlight);
}

//==============================================================================
void ControlUnitContent::paint (juce::Graphics& g) { g.fillAll (Palette::window); }

void ControlUnitContent::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children, or the field's own widgets could cover the outline.
    if (dropHighlight && ! widgets->isCollapsed())
        strokeRectangleOutline (g, widgets->fieldPreset->getBounds().expanded (2), widgets->fileDropColour, 1.0f);
}

bool ControlUnitContent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files.size() == 1 && portsConnected && services.panelHost.isDeviceReady();
}

void ControlUnitContent::fileDragEnter (const juce::StringArray&, int, int) { setDropHighlight (true); }
void ControlUnitContent::fileDragExit (const juce::StringArray&) { setDropHighlight (false); }

void ControlUnitContent::filesDropped (const juce::StringArray& files, int, int)
{
    // JUCE may not call fileDragExit() after a drop, so the highlight is removed here too.
    setDropHighlight (false);

    // Asked again because the unit may have become busy or been disconnected during the drag.
    if (isInterestedInFileDrag (files))
        importFile (juce::File (files[0]));
}

void ControlUnitContent::setDropHighlight (bool shouldShow)
{
    dropHighlight = shouldShow;
    updateEnablement();
    // The outline lies 2 pixels outside the field and is 1 pixel wide, so a margin of 4 covers it,
    // and no trace is left when it goes.
    repaint (widgets->fieldPreset->getBounds().expanded (4));
}

} // namespace qb7
