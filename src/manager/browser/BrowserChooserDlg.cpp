/*
 * Runs one scan at a time on a worker and hands its entries to a callback when the user accepts.
 * showScanDialog() or browse() leads to startScan(), tick() polls the worker until it has
 * finished, and accept() takes the entries. The pair of worker and scanning gives the state: no
 * worker is idle, a worker with scanning set is running, and a worker without it has ended.
 * showState() turns that state into enabled buttons, text and focus, so it has to follow a change
 * of either while the dialog is open.
 */
#include "manager/browser/BrowserChooserDlg.h"

#include "device/ops/QB7DeviceManager.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"

namespace qb7
{

BrowserChooserDlg::BrowserChooserDlg (const ManageServices& s, const SkinManager& skin)
    : Component ("BrowserDialog"), services (s)
{
    const SkinSection whole { skin, "BrowserDialog" };
    setBounds (whole.getRectangle ("backgroudBounds"));
    backgroundColour = whole.getColour ("backgroundColor");

    const auto size = whole.getRectangle ("dlgBounds");
    // Moves the origin of the section to the top left of the centred panel. In an overlay of 1000
    // by 600, a panel of 400 by 200 starts at 300, 200.
    const auto section = whole.withOrigin (size.withCentre (getLocalBounds().getCentre()).getPosition());

    panel = section.getRectStyle ("background");
    directoryField = section.getRectStyle ("fieldDirectory");
    labelTitle = section.addLabel (*this, "labelTitle");
    labelDescription = section.addLabel (*this, "labelDescription");
    labelDirectory = section.addLabel (*this, "labelDirectory");
    btnBrowse = section.addButton (*this, "btnBrowse", [this] { browse(); });
    checkRecursive = section.addCheckBox (*this, "checkRecursive");
    checkBankFiles = section.addCheckBox (*this, "checkBankFiles");
    progressLabel = section.addLabel (*this, "progressLabel");
    btnClose = section.addButton (*this, "btnClose", [this] { accept(); });
    btnCancel = section.addButton (*this, "btnCancel", [this] { stopOrCancel(); });
    addProgressBar (*this, section, progressBar);
    // A new JUCE component is itself invisible, so the bar starts hidden too and
    // visibilityChanged() keeps both in step from here on.
    progressBar.setVisible (false);

    for (auto* button : { btnBrowse.get(), btnClose.get(), btnCancel.get() })
        button->setWantsKeyboardFocus (true);

    labelDirectory->setMinimumHorizontalScale (1.0f);
    // Set only here, so the user's last choice lasts as long as the dialog object. The recursion
    // box is instead reset from the settings at each showing.
    checkBankFiles->setToggleState (true, juce::dontSendNotification);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

juce::String BrowserChooserDlg::getDescription() const
{
    return services.texts.getText (scanKind == ScanKind::presets ? TextId::browserPresetDescr
                                                                 : TextId::browserCabsDescr);
}

void BrowserChooserDlg::showScanDialog (ScanKind kind, const juce::StringArray& paths, OnResults callback)
{
    // Puts away an earlier scan first, so its results cannot reach the new callback.
    cancel();
    scanKind = kind;
    onResults = std::move (callback);

    const auto& texts = services.texts;
    labelTitle->setText (
        texts.getText (kind == ScanKind::presets ? TextId::browserPresetTitlebar : TextId::browserCabsTitlebar),
        juce::dontSendNotification);
    labelDescription->setText (getDescription(), juce::dontSendNotification);
    checkRecursive->setButtonText (texts.getText (TextId::browserCheckRecursive));
    checkBankFiles->setButtonText (texts.getText (TextId::browserCheckBankFiles));
    checkRecursive->setToggleState (services.settings.browserRecurseDirectories, juce::dontSendNotification);

    setVisible (true);
    startScan (paths);
}

void BrowserChooserDlg::browse()
{
    auto& start = services.settings.mruDirImport;
    replaceMissingPathWithDocuments (start);

    services.prompts.chooseFolder (getDescription(), juce::File (start),
                                   whileAlive (*this,
                                               [this] (juce::File folder)
                                               {
                                                   services.settings.mruDirImport = folder.getFullPathName();

                                                   // By the time a folder is chosen the dialog may be
                                                   // hidden or busy with another scan. The folder is
                                                   // then only remembered as the next starting point.
                                                   if (isVisible() && ! scanning)
                                                       startScan ({ folder.getFullPathName() });
                                               }));
}

void BrowserChooserDlg::startScan (const juce::StringArray& paths)
{
    // For an empty array JUCE returns an empty string here, which blanks the label.
    labelDirectory->setText (paths[0], juce::dontSendNotification);
    labelDirectory->setTooltip (paths[0]);
    progressLabel->setText ({}, juce::dontSendNotification);
    scanning = ! paths.isEmpty();

    // A worker replaced here has already ended, since both callers get here only when no scan is
    // running. The check boxes are read once, now, and stay disabled until the scan ends.
    if (scanning)
        worker = std::make_unique<BrowserWorkerThread> (
            ScanRequest { scanKind, services.device.getModelByte(), paths, checkRecursive->getToggleState(),
                          checkBankFiles->getToggleState(), (WavMode) services.settings.wavImportFormat });
    showState();
}

void BrowserChooserDlg::showState()
{
    const bool ended = worker != nullptr && ! scanning;

    for (auto* control :
         std::initializer_list<Component*> { btnBrowse.get(), checkRecursive.get(), checkBankFiles.get() })
        control->setEnabled (! scanning);

    btnClose->setEnabled (ended);
    // The bar does not measure progress: it is full during a scan and empty otherwise.
    progressBar.progress = scanning ? 1.0 : 0.0;
    progressBar.setTextToDisplay (scanning               ? "Scanning..."
                                  : ! ended              ? ""
                                  : worker->wasStopped() ? "Scan Canceled."
                                                         : "Scan Complete.");
    // Comes after the enabling above, because focusIfFree() passes over a disabled button.
    focusIfFree (scanning ? *btnCancel : ended ? *btnClose : *btnBrowse);
}

void BrowserChooserDlg::tick()
{
    // Stands before the early return so that cancelled scans are freed even while the dialog is
    // idle or hidden. The ticks must therefore go on after it closes.
    std::erase_if (abandoned, [] (const auto& scan) { return scan->hasFinished(); });

    if (! scanning)
        return;

    // Asked before the count is read, so that the last count shown is the one of the finished
    // scan.
    scanning = ! worker->hasFinished();

    // Indexed by the value of ScanKind, so the order must match the enumerators and a new kind
    // needs its own text.
    constexpr const char* foundTexts[] { " Presets Found", " User Cabs Found", " Broadtap(tm) IRs Found" };
    progressLabel->setText (juce::String (worker->getNumEntries()) + foundTexts[(size_t) scanKind],
                            juce::dontSendNotification);

    if (! scanning)
        showState();
    else if (const auto name = worker->getCurrentFileName(); name.isNotEmpty())
        progressBar.setTextToDisplay (name);
}

// The first press during a scan only asks the worker to stop. The dialog stays open, and once
// tick() sees the end, OK is enabled. A second press, or one with no scan running, closes the
// dialog.
void BrowserChooserDlg::stopOrCancel()
{
    if (scanning && ! worker->wasStopped())
        worker->requestStop();
    else
        cancel();
}

void BrowserChooserDlg::cancel()
{
    if (worker != nullptr)
    {
        worker->requestStop();
        // The move leaves worker null, which puts the dialog back into its idle state.
        abandoned.push_back (std::move (worker));
    }

    scanning = false;
    setVisible (false);
}

void BrowserChooserDlg::accept()
{
    if (worker == nullptr || scanning)
        return;

    // Must precede cancel(), which gives the worker away. The callback comes last, when the dialog
    // is hidden and idle again.
    auto found = worker->takeEntries();
    services.settings.browserRecurseDirectories = checkRecursive->getToggleState();
    cancel();
    onResults (std::move (found));
}

void BrowserChooserDlg::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    paintRectStyle (g, panel);
    paintRectStyle (g, directoryField);
}

void BrowserChooserDlg::visibilityChanged()
{
    // A progress bar animates on a timer for as long as it is visible itself, whether or not the dialog is.
    progressBar.setVisible (isVisible());
}

// Escape acts like the Cancel button, so it may take two presses to close during a scan. Other
// keys are passed on.
bool BrowserChooserDlg::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    stopOrCancel();
    return true;
}

} // namespace qb7
