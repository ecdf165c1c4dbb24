/*
 * Runs a port search and offers its results as a list to choose from. Opening closes the hub's
 * ports and starts the prober; a timer then polls it, and once the search is over its results are
 * copied into the rows that the list box draws. Cancelling and connecting both pass through
 * finish() before the listener is told. Visibility doubles as the open state, so there is no
 * separate flag to keep in step.
 */
#include "mainwindow/chooser/DeviceEnumerator.h"

#include "base/Prompts.h"
#include "base/Version.h"
#include "device/link/MidiProcessing.h"
#include "skin/SkinDrawing.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/SkinSection.h"
#include "widgets/displays/KVSProgressBar.h"

namespace qb7
{

namespace
{
constexpr int progressIntervalMs = 100, textIndent = 12;
}

juce::String formatDeviceRowText (const DiscoveredDevice& device)
{
    const auto firmware = formatFirmwareVersion (device.version);
    return firmware.modelName + " (" + firmware.versionText + ") Ports[ " + device.inputName + ", " + device.outputName
           + " ]";
}

DeviceEnumerator::DeviceEnumerator (const SkinManager& skin, MidiProcessing& hubToUse, Prompts& promptsToUse,
                                    Listener& owner)
    : hub (hubToUse), prompts (promptsToUse), listener (owner), prober (hub),
      progressBar (std::make_unique<KVSProgressBar>())
{
    const SkinSection root { skin, "DeviceEnumerator" };
    setName ("DeviceEnumerator");
    setBounds (root.getRectangle ("backgroudBounds"));
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    backgroundColour = root.getColour ("backgroundColor");

    const auto size = root.getRectangle ("dlgBounds");
    // The parts are placed relative to the dialog, which is centred in the component, so the
    // bounds must be set first. A 400 by 300 dialog in a 1000 by 600 component puts the origin at
    // (300, 150).
    const auto section =
        root.withOrigin (getLocalBounds().withSizeKeepingCentre (size.getWidth(), size.getHeight()).getPosition());

    dialog = section.getRectStyle ("dialog");
    labelTitle = section.addLabel (*this, "labelTitle");
    labelDescription = section.addLabel (*this, "labelDescription");
    section.place (*this, "listbox", listBox);
    labelNoneFound = section.addLabel (*this, "labelNoneFound");
    btnScan = section.addPaintedButton (*this, "btnScan", [this] { scan(); });
    btnPing = section.addPaintedButton (*this, "btnPing", [this] { ping(); });
    btnCancel = section.addPaintedButton (*this, "btnCancel", [this] { close(); });
    btnConnect = section.addPaintedButton (*this, "btnConnect", [this] { connect(); });
    section.place (*this, "progressBar", *progressBar);

    const auto list = section["listbox"];
    rowFont = list.getFont (skin);
    listBox.setModel (this);
    listBox.setRowHeight (list.getInt ("rowHeight"));
    listBox.setOutlineThickness (1);
    listBox.setColour (juce::ListBox::backgroundColourId, list.getColour ("backgroundColor"));
    listBox.setColour (juce::ListBox::outlineColourId, Palette::hairline);

    setTitle (labelTitle->getText());
    labelNoneFound->setVisible (false);
    progressBar->setVisible (false);
}

// Defined here because the header only forward-declares the widgets that the unique_ptrs delete.
DeviceEnumerator::~DeviceEnumerator() = default;

void DeviceEnumerator::open (const juce::String& portFilter)
{
    if (isVisible())
        return;

    filter = portFilter;
    hub.closePorts();
    setVisible (true);
    // A component that is not on screen cannot take the keyboard focus, so it is asked for only
    // when showing.
    toFront (isShowing());
    scan();
}

void DeviceEnumerator::close()
{
    // Without this test, a close after a choice would report a cancellation as well.
    if (isVisible())
    {
        finish();
        listener.deviceChoiceCancelled();
    }
}

void DeviceEnumerator::connect()
{
    const auto* selected = getSelectedDevice();

    if (selected == nullptr)
        return prompts.showAlert (Prompts::Icon::warning, applicationName, "Please select a device.");

    // Copied because the pointer leads into the rows, which a listener that reopens the chooser
    // would clear.
    const auto chosen = *selected;
    finish();
    listener.deviceChosen (chosen);
}

void DeviceEnumerator::finish()
{
    // Left running, the search would go on opening and closing ports under the main window.
    prober.stopSearch();
    // A further tick would find the search over and fill the list of a hidden chooser.
    stopTimer();
    setVisible (false);
}

const DiscoveredDevice* DeviceEnumerator::getSelectedDevice() const
{
    const auto row = listBox.getSelectedRow();
    // The list box reports -1 when no row is selected.
    return juce::isPositiveAndBelow (row, rows.size()) ? &rows[(size_t) row] : nullptr;
}

//==============================================================================
void DeviceEnumerator::scan()
{
    // The filter serves for input and output names alike. If the search does not start, the rows
    // and buttons stay as they were.
    if (! prober.startSearch (DeviceEnumeratorThread::Mode::scan, filter, filter))
        return;

    rows.clear();
    listBox.updateContent();
    labelNoneFound->setVisible (false);
    btnPing->setVisible (false);
    progressBar->progress = 0.0;
    progressBar->setVisible (true);
    startTimer (progressIntervalMs);
}

void DeviceEnumerator::ping()
{
    // No timer is started, so a test leaves the rows and the progress bar as they are.
    if (const auto* selected = getSelectedDevice())
        prober.startSearch (DeviceEnumeratorThread::Mode::test, selected->inputName, selected->outputName);
}

void DeviceEnumerator::timerCallback()
{
    progressBar->progress = prober.getProgress();

    if (! prober.isSearching())
    {
        stopTimer();
        showResults();
    }
}

void DeviceEnumerator::showResults()
{
    rows = prober.getResults();
    auto widest = 0.0f;

    for (const auto& row : rows)
        widest = std::max (widest, getTextWidth (rowFont, formatDeviceRowText (row)));

    // Leaves the indent free on both sides: a widest text of 200.3 pixels gives 201 + 24 = 225.
    listBox.setMinimumContentWidth ((int) std::ceil (widest) + 2 * textIndent);
    listBox.updateContent();
    listBox.selectRow (0);

    // With the focus in the list, Return connects to the selected row instead of scanning again.
    if (isShowing() && ! rows.empty())
        KeyboardFocus::take (listBox);

    labelNoneFound->setVisible (rows.empty());
    progressBar->setVisible (false);
    btnPing->setVisible (showPingButton);
}

//==============================================================================
juce::String DeviceEnumerator::getNameForRow (int row)
{
    // The list box may ask for a row that no longer exists after the rows have changed.
    return juce::isPositiveAndBelow (row, rows.size()) ? formatDeviceRowText (rows[(size_t) row]) : juce::String();
}

void DeviceEnumerator::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (isSelected)
        g.fillAll (Palette::selection);

    g.setColour (Palette::text);
    g.setFont (rowFont);
    g.drawText (getNameForRow (row), textIndent, 0, width - textIndent, height, juce::Justification::centredLeft);
}

void DeviceEnumerator::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    paintRectStyle (g, dialog);
}

bool DeviceEnumerator::keyPressed (const juce::KeyPress& key)
{
    // Arrives here only when the focused child has not used the key, as the list does with Return
    // on a selected row.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        scan();
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        close();
    else
        return false;

    return true;
}

} // namespace qb7
