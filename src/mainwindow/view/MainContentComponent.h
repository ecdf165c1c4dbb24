#pragma once

#include "device/link/MidiProcessing.h"
#include "mainwindow/MainServices.h"
#include "mainwindow/chooser/DeviceEnumerator.h"
#include "mainwindow/view/EditorArea.h"
#include "mainwindow/view/OverlayMessageBox.h"
#include "mainwindow/view/PopupPanels.h"
#include "mainwindow/window/DeviceConnection.h"
#include "updates/UpdateChecks.h"
#include "updates/tool/KorvaneBotHost.h"
#include "widgets/ZnBubbleMessage.h"
#include "widgets/displays/KVSProgressBar.h"

namespace qb7
{

/** The whole main view at its design size: the parent and owner of every panel, the connection to the device, and the
    tick that moves them all. The main window owns it and scales it as one. Message thread only.
*/
class MainContentComponent : public juce::Component,
                             public juce::DragAndDropContainer,
                             public PanelHost,
                             private DeviceOperationsView,
                             private DeviceConnection::Owner,
                             private DeviceEnumerator::Listener,
                             private UpdateChecks::Host,
                             private MidiProcessing::Listener
{
public:
    static constexpr int designWidth = 1538, designHeight = 922;

    MainContentComponent (const MainServices&, juce::MenuBarModel&);
    ~MainContentComponent() override;

    /** The editor's heartbeat. It never waits. */
    void tick();

    /** Adds a pop-up panel that its creator owns and that works without a device. It must stay until the last tick. */
    void addPopupPanel (juce::Component&, std::function<void()> close);

    /** Before the application quits: lets the edits that are on their way reach the device, then ends all traffic,
        closes the panels and calls back. The panels go on ticking meanwhile, which sends the values that a drag held
        back. A device that does not answer is waited for no longer than longestQuitWaitMs. With no edit on its way
        it calls back at once. Only the first call counts.
    */
    void prepareToQuit (std::function<void()> whenReady);

    static constexpr int64_t longestQuitWaitMs = DeviceConnection::longestEditWaitMs;

    /** Why the editor can't quit now; empty when it can. */
    juce::String getReasonNotToQuit() const;

    MainPanels& getPanels() { return *panels; }
    const DeviceConnection& getConnection() const { return connection; }

    /** Called when the connection's status text or the pause has changed. */
    std::function<void()> onConnectionChanged;

    void showBubbleMessage (const juce::String& text, int milliseconds = -1) override;
    void showOperationBubble (const juce::String& text, int milliseconds = -1) override;
    void showOverlayMessageBox (const RectStyle& panel, const TextBlockArray& texts) override;
    bool isPopupPanelVisible() const override { return popups.isAnyVisible(); }
    bool isBehindPopupPanel (const juce::Component& component) const override { return popups.covers (component); }
    void closePopupPanels (std::function<void()> whenClosed) override { popups.closeAll (std::move (whenClosed)); }
    void closePopups() override;
    bool isDeviceReady() const override;
    bool canEditPreset() const override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void showOperationProgress (const juce::String& text, double proportion) override;
    void hideOperationProgress() override;
    void setWaitCursor (bool) override;
    void showOperationCutShort (const juce::String& operationName) override;
    int countWaitsOnPage() const override;

    void portsConnectedChanged (bool) override;
    void communicationPauseChanged() override;
    void deviceAccepted() override;
    void deviceFoundInUse() override;
    bool isSearchingForDevices() const override;
    bool isLinkReserved() const override;

    void deviceChosen (const DiscoveredDevice&) override;
    void deviceChoiceCancelled() override {}

    void editConfirmed() override;

    void openTool() override;
    bool isToolOpen() const override { return tool.isOpen(); }
    void requestQuit() override;

    void loadSkin();
    void addCommands();
    void openDeviceChooser();
    void togglePause();
    void showWhatTheToolWrote();
    void showBubble (const juce::String& text, int milliseconds, juce::Rectangle<int> target,
                     juce::BubbleComponent::BubblePlacement,
                     ZnBubbleMessage::Pointing = ZnBubbleMessage::Pointing::atTarget);
    juce::UndoManager* findFocusedUndoManager() const;

    const MainServices services;

    juce::Font bubbleFont { juce::FontOptions { 12.0f } };
    juce::Colour bubbleTextColour { juce::Colours::black }, bubbleBackgroundColour { juce::Colours::white };
    int bubblePopTime = 2000;
    bool operationBubbleShown = false; ///< Until the operation's progress goes.

    ZnBubbleMessage bubble;
    KVSProgressBar progressBar;
    OverlayMessageBox overlayBox;
    std::unique_ptr<KVSLabelComponent> noDeviceTitle, noDeviceHint;
    juce::String noDeviceHintText;
    PopupPanels popups;
    KorvaneBotHost tool;

    /** What the tools that closed have written into the unit and the editor has not yet read again. */
    std::optional<ToolWrites> toolWritesToShow;
    bool presetNamesDue = false, toolSoundAsked = false;

    struct QuitDue
    {
        int64_t since;
        std::function<void()> whenReady;
    };

    std::optional<QuitDue> quitDue;
    bool quitBegun = false;
    void finishQuitOnceEditsLanded();
    UpdateChecks updateChecks;
    DeviceConnection connection;
    EditorArea editorArea;
    std::unique_ptr<MainPanels> panels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};

} // namespace qb7
