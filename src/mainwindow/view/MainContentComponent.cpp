#include "mainwindow/view/MainContentComponent.h"

#include "device/link/MidiProcessing.h"
#include "device/link/ParameterAction.h"
#include "device/link/SysExTransaction.h"
#include "editors/pages/ParameterEditor.h"
#include "mainwindow/view/MainPanels.h"
#include "model/CommandTable.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "skin/SkinDrawing.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

MainContentComponent::MainContentComponent (const MainServices& mainServices, juce::MenuBarModel& menuBar)
    : Component ("MainContent"), services (mainServices), bubble (services.clock),
      tool (services.hub, { services.http, services.prompts, services.launcher }),
      updateChecks ({ services.http, services.prompts, services.launcher }, services.skin, services.settings, *this,
                    this),
      connection (services, services.device, *this), editorArea (services.device, *this, tool),
      panels (std::make_unique<MainPanels> (
          services, MainPanels::Hosts { *this, editorArea, editorArea, editorArea, *this, menuBar }))
{
    setSize (designWidth, designHeight);
    setOpaque (true);
    services.hub.addListener (this);

    // Otherwise the focus of a pop-up that closes would fall to whichever button comes first.
    setWantsKeyboardFocus (true);

    panels->addTo (*this, popups);
    editorArea.attach (*panels, services.commands);
    loadSkin();

    addChildComponent (progressBar);
    addChildComponent (bubble);
    addChildComponent (overlayBox);
    overlayBox.setBounds (getLocalBounds());
    popups.add (overlayBox, [this] { overlayBox.dismiss(); }, PopupPanels::Kind::needsDevice);

    tool.setPortsConnected (false);
    tool.defaultBackupFolder = juce::File (services.settings.libraryRoot).getChildFile ("backups");
    tool.claimLink = [this] { return connection.resume(); };
    tool.isEditorBusy = [this] { return services.device.isBusy() || panels->manageDialog.isWorking(); };
    panels->sharingWindow.isLinkReserved = [this] { return tool.isOpen() || panels->manageDialog.isWorking(); };
    tool.onClosed = [this]
    {
        // What the panels show belongs to the sound that the tool has written over, and is read again.
        if (tool.getWrites().editBuffer)
            services.effects.forgetDeviceValues();

        auto& writes = toolWritesToShow.emplace (toolWritesToShow.value_or (ToolWrites {}));
        writes.add (tool.getWrites());
        presetNamesDue = true;
        toolSoundAsked = false;
        showWhatTheToolWrote();
    };

    addCommands();
    services.device.setView (this);
}

MainContentComponent::~MainContentComponent()
{
    services.hub.removeListener (this);
    services.device.setView (nullptr);
    services.commands.clear();
}

void MainContentComponent::loadSkin()
{
    if (const SkinSection section { services.skin, "PauseModeBubbleMsgSkin" }; section.exists())
    {
        bubbleFont = services.skin.getFont (section.getText ("font"), section.getFloat ("fontSize"));
        bubbleFont.setBold (section.getInt ("fontBold") != 0);
        bubbleTextColour = section.getColour ("fontColor");
        bubbleBackgroundColour = section.getColour ("backgroundColor");
        bubblePopTime = section.getInt ("bubblePopTime");
    }

    bubble.maxTextWidth = designWidth / 2.0f;
    bubble.setAlwaysOnTop (true);

    const SkinSection section { services.skin, "MainContent" };
    noDeviceTitle = section.addLabel (*this, "labelNoDevice");
    noDeviceHint = section.addLabel (*this, "labelNoDeviceHint");
    noDeviceHintText = noDeviceHint->getText();

    for (auto* label : { noDeviceTitle.get(), noDeviceHint.get() })
        label->toBehind (&panels->pausedComm);

    const auto progress = section["progressBar"];
    progressBar.setBounds (progress.getBounds());
    progressBar.setColour (juce::ProgressBar::foregroundColourId, progress.getColour ("foregroundColor"));
    progressBar.setColour (juce::ProgressBar::backgroundColourId, progress.getColour ("backgroundColor"));
    progressBar.setAlwaysOnTop (true);
}

void MainContentComponent::addCommands()
{
    using enum CommandId;
    auto& commands = services.commands;
    auto& device = services.device;

    panels->addCommands (commands);
    tool.addCommands (commands);
    updateChecks.addCommands (commands);

    const auto idle = [this, &device] { return isDeviceReady() && ! device.isBusy(); };
    commands.add (refreshDefinitions, "Refresh Block Definitions", idle,
                  [&device] { device.queryAllParamDefinitions(); });
    commands.add (refreshCabinetNames, "Refresh Cab Names", idle, [&device] { device.refreshCabinetNames(); });

    commands.add (reopenMidiInput, "Reopen MIDI Input", {}, [this] { connection.reopenPorts(); });
    commands.add (reopenMidiOutput, "Reopen MIDI Output", {}, [this] { connection.reopenPorts(); });

    commands.add (showAvailableDevices, "Show Available Devices...", [this] { return ! isSearchingForDevices(); },
                  [this] { closePopupPanels ([this] { openDeviceChooser(); }); });

    commands.add ({ pauseCommunications, "Pause Communications", [this] { return connection.arePortsConnected(); },
                    [this] (int) { togglePause(); }, [this] { return connection.isPaused(); } });

    // A step that can't be applied where the user is, such as an edit on another channel, is not offered.
    const auto addHistoryCommand = [&] (CommandId id, const char* name, auto isPossible, auto action)
    {
        const auto isEnabled = [this, isPossible]
        {
            auto* history = findFocusedUndoManager();
            return isDeviceReady() && history != nullptr && isPossible (*history);
        };

        commands.add (id, name, isEnabled, [this, action] { action (*findFocusedUndoManager()); });
    };

    addHistoryCommand (undo, "Undo", EditHistory::canUndo, EditHistory::undo);
    addHistoryCommand (redo, "Redo", EditHistory::canRedo, EditHistory::redo);
}

juce::UndoManager* MainContentComponent::findFocusedUndoManager() const
{
    // The window remembers its focus while a menu of the menu bar has taken it.
    auto* focused = getCurrentlyFocusedComponent();

    if (auto* peer = getPeer(); peer != nullptr && focused == nullptr)
        focused = peer->getLastFocusedSubcomponent();

    for (auto* component = focused; component != nullptr; component = component->getParentComponent())
        if (auto* client = dynamic_cast<UndoManagerClient*> (component); client != nullptr && component->isShowing())
            return &client->getUndoManager();

    return nullptr;
}

void MainContentComponent::tick()
{
    connection.tick();

    // An operation that ended just now held the polls: the panels follow what it left on this tick, not the next.
    connection.updatePollIntervals (tool.isOpen());

    // Panels ask the unit for more than their polls, and nothing may come between the messages of a transfer.
    if (! tool.isTransferring())
    {
        panels->tick();
        editorArea.tick();
        panels->controlUnit.showLatestEditedMark();
    }

    connection.updatePollIntervals (tool.isOpen());
    updateChecks.tick();
    showWhatTheToolWrote();
    finishQuitOnceEditsLanded();
}

// A slow unit's answer comes a good part of a tick before the tick that would show it. The mark is all that is shown
// now: the panels still hear of the answer on the tick, as of every other.
void MainContentComponent::editConfirmed()
{
    if (! tool.isTransferring())
        panels->controlUnit.showLatestEditedMark();
}

void MainContentComponent::showWhatTheToolWrote()
{
    // The tool can close while the unit is away, as after a send that a dropped link cut short: then what it wrote is
    // read once the unit is back, or the names shown would be those the unit no longer holds, and Save would store the
    // edit buffer from before a restore over the restored preset.
    if (! toolWritesToShow || tool.isOpen() || ! isDeviceReady())
        return;

    auto& device = services.device;
    const auto writes = *toolWritesToShow;

    // A preset sent into the edit buffer is what the unit plays now, and what the panels must show; it is taken as it
    // is, since choosing the preset again would load the stored one over it. After a restore, though, the edit buffer
    // still holds the current preset as it was before the tool wrote over it, which Save would store again: it is
    // loaded anew, as after any change of preset, once the unit has said which preset that is.
    if (! std::exchange (toolSoundAsked, true))
    {
        if (writes.editBuffer)
        {
            device.rereadPreset();
        }
        else if (writes.storedPresets)
        {
            if (const auto current = device.getCurrentPresetNumber())
                device.changePreset (*current, true);
            else
                toolSoundAsked = false;
        }
    }

    if (! toolSoundAsked)
        return;

    // The names take seconds on a slow unit, and the panels rest while they are read: the page shows the sound first.
    if (std::exchange (presetNamesDue, false))
        device.refreshNamesAfterThePage (true, writes.cabs);

    toolWritesToShow.reset();
    toolSoundAsked = false;
}

void MainContentComponent::addPopupPanel (juce::Component& panel, std::function<void()> close)
{
    addChildComponent (panel);
    popups.add (panel, std::move (close), PopupPanels::Kind::worksOffline);
}

juce::String MainContentComponent::getReasonNotToQuit() const
{
    return panels->manageDialog.isVisible() ? services.texts.getText (TextId::promptAppExitManagerOpen)
                                            : tool.getReasonNotToQuit();
}

void MainContentComponent::prepareToQuit (std::function<void()> whenReady)
{
    if (std::exchange (quitBegun, true))
        return;

    quitDue = QuitDue { services.clock.nowMs(), std::move (whenReady) };
    connection.beginStopping();
    finishQuitOnceEditsLanded();
}

void MainContentComponent::finishQuitOnceEditsLanded()
{
    if (! quitDue)
        return;

    // Suspending the hub drops whatever still waits in its queue, and a held-back value is sent only once the edit
    // before it has been answered.
    if (services.device.areEditsOnTheirWay() && services.clock.nowMs() - quitDue->since < longestQuitWaitMs)
        return;

    const auto whenReady = std::move (quitDue->whenReady);
    quitDue.reset();

    tool.closeSilently();
    closePopupPanels ({});
    panels->levelingWindow.closeButtonPressed();
    connection.stop();
    juce::NullCheckedInvocation::invoke (whenReady);
}

//==============================================================================
void MainContentComponent::showBubbleMessage (const juce::String& text, int milliseconds)
{
    // Just below the menus, which a bubble must never cover: it takes the click that would open one. The notice is
    // about no part of the window, so it points at none.
    constexpr int belowTheMenus = 44;
    operationBubbleShown = false;
    showBubble (text, milliseconds, { designWidth / 2, belowTheMenus, 1, 1 }, juce::BubbleComponent::below,
                ZnBubbleMessage::Pointing::atNothing);
}

void MainContentComponent::showOperationBubble (const juce::String& text, int milliseconds)
{
    showBubble (text, milliseconds, progressBar.getBounds().withHeight (1), juce::BubbleComponent::above);
    operationBubbleShown = true;
}

void MainContentComponent::showBubble (const juce::String& text, int milliseconds, juce::Rectangle<int> target,
                                       juce::BubbleComponent::BubblePlacement placement,
                                       ZnBubbleMessage::Pointing pointing)
{
    bubble.setAllowedPlacement (placement);
    juce::AttributedString message;
    message.append (text, bubbleFont, bubbleTextColour);
    bubble.show (message, bubbleBackgroundColour, target, milliseconds < 0 ? bubblePopTime : milliseconds, pointing);
}

void MainContentComponent::showOverlayMessageBox (const RectStyle& panel, const TextBlockArray& texts)
{
    overlayBox.show (panel, texts);
}

void MainContentComponent::closePopups()
{
    editorArea.closeLowerPanels();
    overlayBox.dismiss();
}

bool MainContentComponent::isDeviceReady() const
{
    return connection.arePortsConnected() && ! connection.isPaused() && services.device.isDeviceReady();
}

bool MainContentComponent::canEditPreset() const
{
    const auto& device = services.device;

    // Pages read single definitions in the background, which is no reason to ignore a key.
    const auto busy = device.isBusy() && ! device.isActive (Operation::queryParamDefinition);
    return isDeviceReady() && ! busy && ! isPopupPanelVisible() && device.getPresetStatus().has_value();
}

void MainContentComponent::paint (juce::Graphics& g) { g.fillAll (Palette::window); }

bool MainContentComponent::keyPressed (const juce::KeyPress& key)
{
    // A pop-up that was opened during the pause has taken the focus from the panel.
    return panels->pausedComm.isVisible() && ! isPopupPanelVisible() && panels->pausedComm.keyPressed (key);
}

//==============================================================================
void MainContentComponent::showOperationProgress (const juce::String& text, double proportion)
{
    progressBar.progress = proportion;
    progressBar.setTextToDisplay (text);
    progressBar.setVisible (true);
}

void MainContentComponent::hideOperationProgress()
{
    progressBar.setVisible (false);

    // It would go on saying what is no longer happening.
    if (std::exchange (operationBubbleShown, false))
        bubble.setVisible (false);
}

void MainContentComponent::setWaitCursor (bool shouldShow) { services.look.setShowWaitCursor (shouldShow); }

void MainContentComponent::showOperationCutShort (const juce::String& operationName)
{
    noDeviceHint->setText (describeDisconnectedBefore ("QB7", operationName.quoted()) + "\n" + noDeviceHintText,
                           juce::dontSendNotification);
}

int MainContentComponent::countWaitsOnPage() const
{
    // Pages are built in the panels and their pop-ups; only those that the user sees count.
    const std::function<int (const juce::Component&)> count = [&count] (const juce::Component& component)
    {
        if (! component.isVisible())
            return 0;

        if (const auto* page = dynamic_cast<const ParameterEditor*> (&component))
            return page->countWaitsOnScreen();

        auto waits = 0;

        for (const auto* child : component.getChildren())
            waits += count (*child);

        return waits;
    };

    return count (*this);
}

//==============================================================================
void MainContentComponent::portsConnectedChanged (bool connected)
{
    panels->setPortsConnected (connected);
    tool.setPortsConnected (connected);
    noDeviceTitle->setVisible (! connected);
    noDeviceHint->setVisible (! connected);

    // What was cut short may have been said a moment before the ports went; it stays until the unit is back.
    if (connected)
        noDeviceHint->setText (noDeviceHintText, juce::dontSendNotification);

    if (! connected)
    {
        popups.closeForLostDevice();
        closePopups();
        editorArea.setExpertView (false);
    }

    juce::NullCheckedInvocation::invoke (onConnectionChanged);
}

void MainContentComponent::communicationPauseChanged()
{
    panels->communicationPauseChanged();
    juce::NullCheckedInvocation::invoke (onConnectionChanged);
}

void MainContentComponent::togglePause()
{
    if (isPopupPanelVisible() && ! connection.isPaused())
        showBubbleMessage (services.texts.getText (TextId::promptPauseCommWarnModeDlg));
    else
        connection.requestPauseToggle();
}

void MainContentComponent::deviceAccepted()
{
    updateChecks.deviceAccepted (services.device.getModelByte(), services.device.getFirmwareVersion());
    juce::NullCheckedInvocation::invoke (onConnectionChanged);
}

void MainContentComponent::deviceFoundInUse() { services.commands.perform (CommandId::preferences); }

bool MainContentComponent::isSearchingForDevices() const { return panels->deviceEnumerator.isSearching(); }

bool MainContentComponent::isLinkReserved() const { return tool.isOpen() || updateChecks.isPromptShowing(); }

void MainContentComponent::openDeviceChooser()
{
    connection.reopenPorts ([this] { panels->deviceEnumerator.open(); });
}

void MainContentComponent::deviceChosen (const DiscoveredDevice& choice)
{
    auto& settings = services.settings;
    settings.midiIn = choice.inputName;
    settings.midiOut = choice.outputName;
    settings.midiInIndex = choice.inputIndex;
    settings.midiOutIndex = choice.outputIndex;
    settings.usePortIndexes = settings.deviceChosen = true;
}

void MainContentComponent::openTool() { tool.launch(); }

void MainContentComponent::requestQuit() { services.commands.performLater (CommandId::quit); }

} // namespace qb7
