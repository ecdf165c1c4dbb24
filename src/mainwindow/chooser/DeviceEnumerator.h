#pragma once

#include "device/ops/DeviceEnumeratorThread.h"
#include "widgets/KVSResizableComponent.h"
#include "widgets/RectStyle.h"

namespace qb7
{

class KVSLabelComponent;
class KVSPaintedButton;
class KVSProgressBar;
class Prompts;
class SkinManager;

/** The device chooser: veils the main view, scans the MIDI ports, and lets the user pick one of the units that answer.
    It never opens the chosen ports; its owner does. The main content adds it hidden. Message thread only.
*/
class DeviceEnumerator final : public juce::Component,
                               public KVSResizableComponent,
                               private juce::ListBoxModel,
                               private juce::Timer
{
public:
    /** By the time either is called, the chooser is hidden, its scan has ended and the ports are closed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void deviceChosen (const DiscoveredDevice&) = 0;
        virtual void deviceChoiceCancelled() = 0;
    };

    DeviceEnumerator (const SkinManager&, MidiProcessing&, Prompts&, Listener&);
    ~DeviceEnumerator() override;

    /** Closes the hub's ports, shows the chooser and scans the ports whose names contain the filter.
        Cancel the device's operations first. */
    void open (const juce::String& portFilter = "QB7");

    /** Cancels, if the chooser is open. */
    void close();

    /** True from open() until the user has chosen or cancelled: nobody else may open the ports meanwhile. */
    bool isSearching() const { return isVisible(); }

    /** Whether the Test button is offered after a scan. */
    bool showPingButton = true;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    int getNumRows() override { return (int) rows.size(); }
    juce::String getNameForRow (int row) override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool isSelected) override;
    void listBoxItemDoubleClicked (int, const juce::MouseEvent&) override { connect(); }
    void returnKeyPressed (int) override { connect(); }
    void timerCallback() override;

    void scan();
    void ping();
    void connect();
    void finish();
    void showResults();
    const DiscoveredDevice* getSelectedDevice() const;

    MidiProcessing& hub;
    Prompts& prompts;
    Listener& listener;
    DeviceEnumeratorThread prober;
    juce::String filter;
    std::vector<DiscoveredDevice> rows;

    juce::Colour backgroundColour;
    RectStyle dialog;
    juce::Font rowFont { juce::FontOptions() };
    juce::ListBox listBox;
    std::unique_ptr<KVSLabelComponent> labelTitle, labelDescription, labelNoneFound;
    std::unique_ptr<KVSPaintedButton> btnScan, btnPing, btnCancel, btnConnect;
    std::unique_ptr<KVSProgressBar> progressBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceEnumerator)
};

/** Such as "QB7 (2.05) Ports[ A, B ]". */
juce::String formatDeviceRowText (const DiscoveredDevice&);

} // namespace qb7
