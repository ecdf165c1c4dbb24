/*
 * Shows the state of the KorvaneBot and passes the user's choices back to it. refresh() is the
 * centre: it is called after each choice and on the host's ticks, and it picks the panel from
 * whether there is a package and a ready link, then updates tabs, controls and eyes. showPanel()
 * keeps to one view at a time, either the main controls or a single panel. Panels report back
 * through panelAccepted() and panelCancelled(), which act on the bot and refresh again.
 */
#include "updates/tool/KorvaneBotDialog.h"

#include "device/link/MidiProcessing.h"
#include "skin/BuiltInSkins.h"
#include "skin/SkinDrawing.h"
#include "updates/tool/KorvaneBot.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{

namespace
{
constexpr auto toolVersion = "3.0.24";
constexpr auto releaseNotesEntry = "Korvane-Bot-Release-Notes.txt";
// The shortest time the mascot's eyes stay lit or dark.
constexpr int64_t blinkMs = 50;

constexpr std::pair<const char*, const char*> links[] {
    { "btnManual", "https://korvane.example/korvane-bot/manual.pdf" },
    { "btnVideo", "https://korvane.example/korvane-bot/video" },
    { "btnForum", "https://korvane.example/forum" },
    { "btnSupport", supportPageAddress }
};

juce::String getAboutLine()
{
    return "Copyright " + juce::String (juce::Time::getCurrentTime().getYear())
           + " Korvane Audio. All rights reserved. Korvane-Bot Version " + toolVersion + ".";
}

// The content of the release notes window, with its text read from the tool's built-in skin.
struct ReleaseNotes : juce::Component
{
    explicit ReleaseNotes (const SkinSection& section) : editor (section.addTextEditor (*this, "editorNotes"))
    {
        section.setUpPanel (*this);
        editor->setIndents (12, 12);
        editor->setText (readBuiltInText (BuiltInSkin::tool, releaseNotesEntry), false);
    }

    const std::unique_ptr<juce::TextEditor> editor;
};
} // namespace

KorvaneBotDialog::KorvaneBotDialog (const SkinManager& skin, KorvaneBot& tool)
    : section (skin, "KorvaneBotDialog"),
      bot (tool),
      backgroundField (section.getRectStyle ("backgroundField")),
      mainControls (section, bot, *this),
      backupPanel (skin, bot.context.prompts, *this),
      firmwareNoticePanel (skin, *this),
      firmwarePanel (skin, bot, *this)
{
    section.setUpPanel (*this);
    setOpaque (true);
    setWantsKeyboardFocus (true);

    for (const auto* name : { "imgLogo", "svgHelpBalloon", "svgBot", "svgTitle" })
        fixedWidgets.push_back (section.addDrawing (*this, name));

    // Held apart from the fixed widgets because it blinks. The lids are added after it, as later
    // children are drawn on top of earlier ones.
    svgBotEyes = section.addDrawing (*this, "svgBotEyes");
    svgBotEyes->setVisible (false);
    fixedWidgets.push_back (section.addDrawing (*this, "svgBotEyeLids"));
    addLinks();

    btnTabSend   = section.addButton (*this, "btnTabSend", [this] { selectTab (ToolTab::send); });
    btnTabRecv   = section.addButton (*this, "btnTabRecv", [this] { selectTab (ToolTab::receive); });
    btnCopyright = section.addButton (*this, "btnCopyright", [this] { showReleaseNotes(); });
    btnCopyright->setText (getAboutLine());

    mainControls.setBounds (getLocalBounds());
    addAndMakeVisible (mainControls);

    // All start hidden; showPanel() is what reveals them.
    for (auto* panel : std::initializer_list<kbPanel*> { &backupPanel, &firmwareNoticePanel, &firmwarePanel })
        addChildComponent (panel);

    refresh();
}

KorvaneBotDialog::~KorvaneBotDialog() = default;

void KorvaneBotDialog::addLinks()
{
    fixedWidgets.push_back (section.addLabel (*this, "labelNeedHelp"));

    // The callback holds a copy of the pair, since the loop's reference is gone by the time of a
    // click.
    for (const auto& link : links)
        fixedWidgets.push_back (section.addButton (*this, link.first,
                                                   [this, link] { bot.context.launcher.openAddress (link.second); }));
}

void KorvaneBotDialog::paint (juce::Graphics& g)
{
    // The component is declared opaque, so this fill has to cover all of it before anything else
    // is drawn.
    g.fillAll (section["backgroundColor"].getColour ("color"));

    const auto gradient = section["backgroundGradient"];
    const auto area = gradient.getRectangleFloat ("bounds");
    g.setGradientFill (
        juce::ColourGradient::vertical (gradient.getColour ("color1"), gradient.getColour ("color2"), area));
    g.fillRect (area);

    paintRectStyle (g, backgroundField);
}

void KorvaneBotDialog::paintOverChildren (juce::Graphics& g)
{
    // Drawn over the children so that none of them hides the outline, which lies 2 pixels outside
    // the target.
    if (const auto target = section["dropTarget"]; dragOver)
        strokeRectangleOutline (g, target.getBounds().expanded (2), target.getColour ("color"), 1.0f);
}

//==============================================================================
void KorvaneBotDialog::refresh()
{
    // The rows are built once, when a package first appears, and not on every refresh. With a
    // package the panel stays even if the link goes, as it does when the unit reboots between
    // files. Without one, the package panel closes, and so does any other panel when the link is
    // not ready.
    if (bot.getPackage() != nullptr && shownPanel != &firmwarePanel)
    {
        firmwarePanel.buildFileRows();
        showPanel (&firmwarePanel);
    }
    else if (bot.getPackage() == nullptr && (shownPanel == &firmwarePanel || ! bot.connection.isLinkReady()))
    {
        showPanel (nullptr);
    }

    btnTabSend->setToggleState (tab == ToolTab::send, juce::dontSendNotification);
    btnTabRecv->setToggleState (tab == ToolTab::receive, juce::dontSendNotification);
    btnTabSend->setEnabled (! bot.isBusy());
    btnTabRecv->setEnabled (! bot.isBusy() && shownPanel != &firmwareNoticePanel);

    mainControls.refresh();
    updateEyes();

    if (shownPanel == &firmwarePanel)
        firmwarePanel.refresh();
}

void KorvaneBotDialog::updateEyes()
{
    const auto now = bot.hub.getClock().nowMs();
    auto& connection = bot.hub.getConnection();

    // Lit eyes go dark once the time is up without reading the flags, so traffic seen meanwhile
    // causes another blink. With the last change at 1000, a call at 1040 does nothing and one at
    // 1050 may switch. The sent flag is asked first, and if it is set the received flag is left
    // for a later blink.
    if (now - eyesChangedAt >= blinkMs
        && (svgBotEyes->isVisible() || connection.takeSentFlag() || connection.takeReceivedFlag()))
    {
        svgBotEyes->setVisible (! svgBotEyes->isVisible());
        eyesChangedAt = now;
    }
}

void KorvaneBotDialog::selectTab (ToolTab newTab)
{
    if (bot.isBusy())
        return;

    if (tab == ToolTab::receive && newTab == ToolTab::send)
    {
        // The package has to go before refresh() runs, which would otherwise bring its panel
        // straight back.
        bot.closePackage();
        showPanel (nullptr);
    }

    tab = newTab;
    refresh();
}

void KorvaneBotDialog::showPanel (kbPanel* panel)
{
    // refresh() can ask for the same view on every tick; without this exit the focus would be
    // taken each time.
    if (panel == shownPanel)
        return;

    if (auto* previous = std::exchange (shownPanel, panel))
        previous->setVisible (false);

    mainControls.setVisible (panel == nullptr);

    if (panel != nullptr)
        panel->setVisible (true);

    // Left to itself, the focus would land on a button that the next Return presses.
    if (panel != nullptr && panel->isShowing() && panel->getWantsKeyboardFocus())
        KeyboardFocus::take (*panel);
    else if (isShowing())
        KeyboardFocus::take (*this);
}

void KorvaneBotDialog::showBackupPanel() { showPanel (&backupPanel); }

void KorvaneBotDialog::showFirmwareNotice()
{
    if (! bot.offer.isAvailable() || bot.offer.isDownloading() || bot.isBusy())
        return;

    // Filled in before it is shown. The refresh below then locks the receive tab while the notice
    // is up.
    firmwareNoticePanel.setRelease (bot.offer.getVersionSentence(), bot.offer.getRelease().releaseNotes);
    showPanel (&firmwareNoticePanel);
    refresh();
}

void KorvaneBotDialog::panelAccepted (kbPanel& panel)
{
    // The panel is hidden first, but it keeps its values, so the backup plan can still be read
    // from it. The last branch is the package panel: closing the package keeps refresh() from
    // showing it again.
    showPanel (nullptr);

    if (&panel == &backupPanel)
        bot.beginBackup (backupPanel.buildBackupPlan());
    else if (&panel == &firmwareNoticePanel)
        bot.downloadFirmware (this);
    else
        bot.closePackage();

    refresh();
}

void KorvaneBotDialog::panelCancelled (kbPanel& panel)
{
    // Only the firmware notice has something to turn down; it also says whether this version
    // should be skipped from now on.
    if (&panel == &firmwareNoticePanel)
        bot.offer.decline (firmwareNoticePanel.shouldSkipVersion());

    showPanel (nullptr);
    refresh();
}

void KorvaneBotDialog::showReleaseNotes()
{
    auto notes = std::make_unique<ReleaseNotes> (SkinSection { section.getSkin(), "ReleaseNotes" });
    // The notes go into a window of their own and so do not inherit the look-and-feel from this
    // dialog.
    notes->setLookAndFeel (&getLookAndFeel());

    releaseNotesWindow = std::make_unique<ModalWindow> ("Release Notes", std::move (notes));
    releaseNotesWindow->launch (nullptr, [this] { releaseNotesWindow.reset(); });
}

//==============================================================================
bool KorvaneBotDialog::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One item only, with an open output, nothing running or awaited, and the main controls in
    // view. filesDropped() relies on this when it takes files[0].
    return files.size() == 1 && bot.hub.isOutputOpen() && ! bot.isBusy() && ! bot.sender.isWaitingForUnit()
        && shownPanel == nullptr;
}

void KorvaneBotDialog::setDragOver (bool isOver)
{
    // Repaints only on a real change.
    if (std::exchange (dragOver, isOver) != isOver)
        repaint();
}

void KorvaneBotDialog::filesDropped (const juce::StringArray& files, int, int)
{
    const juce::File dropped (files[0]);

    // The tab decides what a drop means: a file to send, or a folder for backups. A folder on the
    // send tab or a file on the receive tab is ignored.
    if (tab == ToolTab::send && dropped.existsAsFile())
    {
        bot.sender.loadFileToSend (dropped);
        bot.settings.setSendLocation (dropped);
    }
    else if (tab == ToolTab::receive && dropped.isDirectory())
    {
        bot.settings.setReceiveFolder (dropped);
    }

    setDragOver (false);
    refresh();
}

} // namespace qb7
