#pragma once

#include "base/Prompts.h"
#include "manager/ManageServices.h"
#include "manager/ManageWidgets.h"
#include "manager/browser/BrowserWorkerThread.h"

namespace qb7
{

/** The overlay that scans a folder, or dropped files, for the browser. Owned by the manager dialog, which ticks it. */
class BrowserChooserDlg : public juce::Component
{
public:
    using OnResults = std::function<void (std::vector<BrowserEntry>)>;

    BrowserChooserDlg (const ManageServices&, const SkinManager&);

    /** Scans the paths at once or, without any, waits for the user to choose a folder. Calls back only after OK. */
    void showScanDialog (ScanKind, const juce::StringArray& paths, OnResults);

    /** Hides the dialog, stops the scan and discards what it found. */
    void cancel();

    void tick();

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void visibilityChanged() override;

private:
    void browse();
    void startScan (const juce::StringArray& paths);
    void stopOrCancel();
    void accept();
    void showState();
    juce::String getDescription() const;

    const ManageServices services;
    juce::Colour backgroundColour;
    RectStyle panel;

    std::unique_ptr<KVSLabelComponent> labelTitle, labelDescription, labelDirectory, progressLabel;
    std::unique_ptr<RectTextButton> btnBrowse, btnCancel, btnClose;
    std::unique_ptr<KVSCheckBox> checkRecursive, checkBankFiles;
    RectStyle directoryField;
    KVSProgressBar progressBar;

    ScanKind scanKind = ScanKind::presets;
    OnResults onResults;
    bool scanning = false;
    std::unique_ptr<BrowserWorkerThread> worker;

    /** Cancelled scans, kept until they end so that nobody waits for them. */
    std::vector<std::unique_ptr<BrowserWorkerThread>> abandoned;
};

} // namespace qb7
