/*
 * Lists the files of the bot's firmware package as rows in a scrolling viewport, each row sending
 * its own file by index. buildFileRows() makes the rows from the package, and refresh() then sets
 * their buttons and progress, so it has to follow each build. The rows share one bot and so one
 * sender, which is why each compares its index with the file in progress. Closing goes through the
 * base's accept(), which canAccept() can stop.
 */
#include "updates/tool/panels/kbMultiFirmwarePanel.h"

#include "updates/tool/KorvaneBot.h"
#include "updates/tool/panels/ToolProgressBar.h"

namespace qb7
{

class kbMultiFirmwarePanel::FileComponent : public juce::Component
{
public:
    // The index counts from 0, as the bot's package calls receive it; the user sees it plus one,
    // so index 0 is file 1.
    FileComponent (const SkinSection& section, KorvaneBot& tool, int fileIndex, const KVSFirmwareZipAsset& file)
        : juce::Component ("FileComponent" + juce::String (fileIndex + 1)), bot (tool), index (fileIndex)
    {
        labelNumber = section.addLabel (*this, "labelNumber");
        labelName   = section.addLabel (*this, "labelName");
        // The handler keeps its own copy of the description and doesn't reach back into the
        // package on a click.
        btnInfo     = section.addImageButton (*this, "btnInfo", [this, text = file.description]
                                              { showToolMessage (bot.context.prompts, text); });
        btnBegin    = section.addPaintedButton (*this, "btnBegin", [this] { bot.sendPackageFile (index); });
        btnCancel   = section.addPaintedButton (*this, "btnCancel", [this] { bot.cancelTransfer(); });
        progressBar.addTo (*this, section);

        // Without release notes the button is never made, so btnReleaseNotes can be null.
        if (file.releaseNotes.isNotEmpty())
            btnReleaseNotes =
                section.addPaintedButton (*this, "btnReleaseNotes", [this] { bot.openPackageNotes (index); });

        labelNumber->setText (juce::String (index + 1), juce::dontSendNotification);
        labelName->setText (file.name, juce::dontSendNotification);

        // A stray Return must not start, or stop, a firmware transfer.
        for (auto* child : getChildren())
            child->setWantsKeyboardFocus (false);
    }

    void refresh()
    {
        const auto isCurrent = bot.getPackageFileInProgress() == index;
        const auto isSending = bot.sender.isBusy();

        btnBegin->setEnabled (bot.connection.isConnected() && bot.canBeginTransfer());
        // While file 2 is being sent, its row shows Cancel and the other rows show neither button.
        // While the unit is awaited, the current row has neither.
        btnBegin->setVisible (! isSending && ! isCurrent);
        btnCancel->setVisible (isSending && isCurrent);

        if (isCurrent && bot.sender.isWaitingForUnit())
            progressBar.show (1.0, "Please wait...");
        else
            progressBar.show (isCurrent && isSending ? bot.sender.getProgress() : 0.0);
    }

private:
    KorvaneBot& bot;
    const int index;

    std::unique_ptr<KVSLabelComponent> labelNumber, labelName;
    std::unique_ptr<KVSDrawableButton> btnInfo;
    std::unique_ptr<KVSPaintedButton> btnBegin, btnCancel, btnReleaseNotes;
    ToolProgressBar progressBar;
};

//==============================================================================
kbMultiFirmwarePanel::kbMultiFirmwarePanel (const SkinManager& skin, KorvaneBot& tool, Listener& listenerToTell)
    : kbPanel ({ skin, "kbMultiFirmwarePanel" }, listenerToTell), bot (tool), section (skin, "kbMultiFirmwarePanel")
{
    labelTitle       = section.addLabel (*this, "labelTitle");
    labelDescription = section.addLabel (*this, "labelDescription");
    labelConnection  = section.addLabel (*this, "labelConnection");
    btnClose         = section.addPaintedButton (*this, "btnClose", [this] { accept(); });
    section.place (*this, "fileList", viewport);

    // The false leaves ownership here: fileList is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&fileList, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (8);
}

// Defined here because the header only declares FileComponent, and unique_ptr needs the whole type
// to delete the rows.
kbMultiFirmwarePanel::~kbMultiFirmwarePanel() = default;

void kbMultiFirmwarePanel::buildFileRows()
{
    const auto& package = *bot.getPackage();
    labelDescription->setText (package.getDescription(), juce::dontSendNotification);
    // A JUCE component leaves its parent when deleted, so this also takes the old rows out of
    // fileList.
    fileComponents.clear();

    auto bounds = section["FileComponent"].getBounds();

    for (const auto& file : package.release.zipAssets)
    {
        auto row = std::make_unique<FileComponent> (section, bot, (int) fileComponents.size(), file);
        row->setBounds (bounds);
        fileList.addAndMakeVisible (*row);
        fileList.setSize (bounds.getRight(), bounds.getBottom());
        fileComponents.push_back (std::move (row));
        // The gap is a quarter of the row height in whole pixels: rows 42 high get a gap of 10 and
        // start 52 apart.
        bounds.translate (0, bounds.getHeight() + bounds.getHeight() / 4);
    }
}

void kbMultiFirmwarePanel::refresh()
{
    for (const auto& row : fileComponents)
        row->refresh();

    updateConnectionText();
}

void kbMultiFirmwarePanel::updateConnectionText()
{
    // Gives "[Not connected: name]" for a package with a name, and "[Not connected]" if the name
    // is blank.
    juce::String text = "Not connected";

    if (bot.connection.isConnected())
    {
        const auto unit = formatFirmwareVersion (*bot.connection.getVersion());
        text = "Connected: " + unit.modelName + " firmware " + unit.versionText;
    }
    else if (const auto product = bot.getPackage()->release.name.trim(); product.isNotEmpty())
    {
        text << ": " << product;
    }

    labelConnection->setText ("[" + text + "]", juce::dontSendNotification);
}

bool kbMultiFirmwarePanel::canAccept()
{
    // Only a running send keeps the panel open; the user has to cancel it, as nothing is stopped
    // here.
    if (bot.sender.isBusy())
        showToolMessage (bot.context.prompts, "A file is currently being sent to the "
                                                  + bot.getPackage()->getProductName()
                                                  + ".\nPlease cancel the transmission before closing the panel.");

    return ! bot.sender.isBusy();
}

} // namespace qb7
