/*
 * Builds the widgets of the tool's steps from one skin section, sends clicks on to the bot or the
 * owner, and brings the widgets back into line through refresh(). No transfer state is kept here:
 * each refresh reads the bot, its settings and the owner's current tab anew, so a change made
 * elsewhere shows up only after the next call. Most handlers just pass an order on. The menu and
 * the file choosers give their answers later, through callbacks wrapped in whileAlive().
 */
#include "updates/tool/panels/ToolMainControls.h"

#include "base/Text.h"
#include "device/link/MidiProcessing.h"
#include "updates/tool/KorvaneBot.h"

namespace qb7
{

namespace
{
// This is Command on macOS and Ctrl on other systems, read at the moment of the call.
bool isCommandKeyDown() { return juce::ModifierKeys::getCurrentModifiers().isCommandDown(); }

void setText (juce::Label& label, const juce::String& text) { label.setText (text, juce::dontSendNotification); }

/** A path too long for the field loses its start, a folder at a time, rather than being cut through a letter at the
    field's edge; the tooltip holds the whole of it.
*/
void showInField (juce::TextEditor& field, const juce::String& text)
{
    // These are raw UTF-8 bytes, so they have to go through fromUTF8(): juce::String expects plain
    // ASCII from a char pointer.
    constexpr auto ellipsis = "\xe2\x80\xa6"; // …
    const auto room = (float) (field.getWidth() - field.getBorder().getLeftAndRight() - 2 * field.getLeftIndent());
    const auto fits = [&] (const juce::String& candidate)
    { return juce::GlyphArrangement::getStringWidth (field.getFont(), candidate) <= room; };

    auto shown = text;

    // The search starts at 1 to pass over a leading slash: "/Users/ann/Dumps/a.syx" becomes
    // "…/ann/Dumps/a.syx", then "…/Dumps/a.syx". It ends when no slash is left, as indexOfChar()
    // then gives -1.
    for (auto start = text.indexOfChar (1, '/'); ! fits (shown) && start > 0; start = text.indexOfChar (start + 1, '/'))
        shown = juce::String::fromUTF8 (ellipsis) + text.substring (start);

    // Reached with a text still too wide when the last name alone doesn't fit, or when there is no
    // slash to cut at. Letters then go one by one, "Backup.syx" giving "…ackup.syx", and at least
    // the last letter stays.
    for (auto start = 1; ! fits (shown) && start < text.length(); ++start)
        shown = juce::String::fromUTF8 (ellipsis) + text.substring (start);

    if (field.getText() != shown)
        field.setText (shown, false);

    field.setTooltip (shown == text ? juce::String() : text);
}
} // namespace

// Widgets that are not touched again go into fixedWidgets, which only owns them. The rest show
// nothing of the bot's state until the first refresh().
ToolMainControls::ToolMainControls (const SkinSection& dialogSection, KorvaneBot& tool, Owner& ownerToCall)
    : section (dialogSection), bot (tool), owner (ownerToCall)
{
    for (const auto* name :
         { "labelStep1", "labelStep2", "labelStep3", "labelStep4", "labelDescription1", "labelDescription4" })
        fixedWidgets.push_back (section.addLabel (*this, name));

    fixedWidgets.push_back (section.addDrawing (*this, "checkConnected"));

    ddDevice             = section.addButton (*this, "ddDevice", [this] { showDeviceMenu(); });
    ddInput              = section.addButton (*this, "ddInput");
    ddOutput             = section.addButton (*this, "ddOutput");
    checkInput           = section.addDrawing (*this, "checkInput");
    checkOutput          = section.addDrawing (*this, "checkOutput");
    labelConnected       = section.addLabel (*this, "labelConnected");
    btnFirmwareAvailable =
        section.addPaintedButton (*this, "btnFirmwareAvailable", [this] { owner.showFirmwareNotice(); });
    labelDescription2    = section.addLabel (*this, "labelDescription2");
    btnBrowse            = section.addButton (*this, "btnBrowse", [this] { chooseFolder(); });
    editorDirectory      = section.addTextEditor (*this, "editorDirectory");
    btnShowFile          = section.addButton (*this, "btnShowFile", [this] { showFileOrFolder(); });
    btnFirmwareReady     = section.addPaintedButton (*this, "btnFirmwareReady");
    labelDescription3    = section.addLabel (*this, "labelDescription3");
    btnBegin             = section.addButton (*this, "btnBegin", [this] { beginTransfer(); });
    btnCancel            = section.addButton (*this, "btnCancel", [this] { bot.cancelTransfer(); });
    checkTransmit        = section.addDrawing (*this, "checkTransmit");
    labelProgress        = section.addLabel (*this, "labelProgress");
    btnRecvHelp          = section.addPaintedButton (*this, "btnRecvHelp");
    progressBar.addTo (*this, section);
    addBufferDelay();

    btnFirmwareReady->onClick = [this]
    {
        // A plain click does nothing; the firmware is saved only if the command key is down when
        // the button is clicked.
        if (isCommandKeyDown())
            bot.saveFirmware();
    };

    // The ports are the editor's and are only shown here. Disabling the fields would make them too faint to read.
    for (auto* port : { ddInput.get(), ddOutput.get() })
    {
        port->setInterceptsMouseClicks (false, false);
        port->setWantsKeyboardFocus (false);
    }

    editorDirectory->setMouseCursor (juce::MouseCursor::NormalCursor);
    // Clicks between the widgets fall through to whatever lies behind, while the child widgets
    // still get theirs.
    setInterceptsMouseClicks (false, true);
}

void ToolMainControls::addBufferDelay()
{
    labelBufDelay = section.addLabel (*this, "labelBufDelay");
    section.place (*this, "sliderBufDelay", sliderBufDelay);

    // Typed values are held to this range and step as well: 123 becomes 120 and 1500 becomes 1000.
    sliderBufDelay.setRange (0.0, 1000.0, 10.0);
    sliderBufDelay.setTextValueSuffix (" ms");
    sliderBufDelay.setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
    sliderBufDelay.setPopupDisplayEnabled (true, true, this);
    // The bot holds the delay. refreshDevice() copies it back into the slider without a
    // notification, so that showing the value doesn't set it again.
    sliderBufDelay.onValueChange = [this] { bot.bufferDelayMs = (int) sliderBufDelay.getValue(); };

    // JUCE would take text with no number in it for 0 ms: such text leaves the delay as it was.
    sliderBufDelay.valueFromTextFunction = [this] (const juce::String& text)
    { return readTypedNumber (text).value_or (sliderBufDelay.getValue()); };
}

void ToolMainControls::paint (juce::Graphics& g)
{
    // JUCE paints a component before its children, so the circles lie behind the labels.
    for (const auto* name : { "circle1", "circle2", "circle3", "circle4" })
    {
        g.setColour (section[name].getColour ("color"));
        g.fillEllipse (section[name].getRectangleFloat ("bounds"));
    }
}

//==============================================================================
void ToolMainControls::refresh()
{
    refreshDevice();
    refreshFile();
    refreshTransfer();
}

void ToolMainControls::refreshDevice()
{
    const auto& hub = bot.hub;
    const auto& model = bot.getCurrentModel();

    ddDevice->setMasterLabelText (model.name);
    ddDevice->setEnabled (! bot.isBusy());

    // A port that the device doesn't use says so even if it is open, and gets no check mark. A
    // used one shows its name when open, or else the prompt in whenClosed.
    const auto showPort = [] (RectTextButton& field, juce::Drawable& check, bool isUsed, bool isOpen,
                              const juce::String& portName, const char* whenClosed)
    {
        field.setMasterLabelText (! isUsed ? "Port is not needed" : isOpen ? portName : whenClosed);
        check.setVisible (isUsed && isOpen);
    };

    showPort (*ddInput, *checkInput, bot.device.usesInputPort(), hub.isInputOpen(), hub.getInputPortName(),
              "Select an Input Port");
    showPort (*ddOutput, *checkOutput, bot.device.usesOutputPort(), hub.isOutputOpen(), hub.getOutputPortName(),
              "Select an Output Port");

    labelConnected->setVisible (bot.connection.isConnected());

    // The version is dereferenced without a test of its own, so a connection must imply that the
    // version is known.
    if (bot.connection.isConnected())
        setText (*labelConnected,
                 "Connected (FW: " + formatFirmwareVersion (*bot.connection.getVersion()).versionText + ")");

    // A model without a bufferDelayMs has no delay to set, so the label and the slider disappear
    // together.
    const auto showsDelay = isSendTab() && hub.isOutputOpen() && model.bufferDelayMs.has_value();
    labelBufDelay->setVisible (showsDelay);
    sliderBufDelay.setVisible (showsDelay);
    sliderBufDelay.setEnabled (! bot.isBusy());
    sliderBufDelay.setValue (bot.bufferDelayMs, juce::dontSendNotification);
}

void ToolMainControls::refreshFile()
{
    setText (*labelDescription2, isSendTab() ? "CHOOSE A FILE TO SEND" : "CHOOSE WHERE TO SAVE FILES");
    // Both tabs need an open output port here, even though the receive tab only picks a folder.
    btnBrowse->setEnabled (! bot.isBusy() && bot.hub.isOutputOpen());
    showInField (*editorDirectory,
                 isSendTab() ? bot.sender.getLoaded().label : bot.settings.getReceiveFolder().getFullPathName());

    // At most one of the two buttons shows: "available" until the firmware is in memory, "ready"
    // from then on, and neither on the receive tab.
    const auto isOffered = isSendTab() && bot.offer.isAvailable();
    btnFirmwareAvailable->setVisible (isOffered && ! bot.sender.isFirmwareInMemory());
    btnFirmwareReady->setVisible (isOffered && bot.sender.isFirmwareInMemory());

    if (isOffered)
    {
        btnFirmwareAvailable->setLabelText (bot.offer.getNoticeText());
        btnFirmwareReady->setLabelText (bot.offer.getReadyText());
    }
}

void ToolMainControls::refreshTransfer()
{
    const auto& sender = bot.sender;
    // On top of what the bot asks for, sending needs loaded data and receiving needs an open input
    // port to hear the replies.
    const auto canBegin =
        bot.canBeginTransfer() && (isSendTab() ? ! sender.getLoaded().data.empty() : bot.hub.isInputOpen());

    setText (*labelDescription3, isSendTab() ? "SEND THE FILE!" : "RECEIVE FILES!");
    btnBegin->setEnabled (canBegin);
    btnCancel->setEnabled (sender.canCancel() || bot.backup.isBusy());
    btnRecvHelp->setVisible (canBegin && ! isSendTab() && bot.backup.canSaveIn (bot.settings.getReceiveFolder()));
    checkTransmit->setVisible (sender.isBusy());
    progressBar.setEnabled (bot.isBusy());
    labelProgress->setVisible (! bot.canBeginTransfer() || sender.isWaitingForUnit());

    // A running send comes first, then the wait for the unit; the backup has the bar in all other
    // cases. Without a text the bar shows a percentage.
    if (sender.isBusy())
    {
        progressBar.show (sender.getProgress());
        setText (*labelProgress, "Transferring sysex...");
    }
    else if (sender.isWaitingForUnit())
    {
        progressBar.show (1.0, "Please wait...");
        setText (*labelProgress, "Please wait...");
    }
    else
    {
        // An idle backup reports 0.0, which empties the bar. A running one without a progress
        // value of its own counts replies: 3 of 12 expected gives 0.25.
        progressBar.show (bot.backup.getProgress());
        setText (*labelProgress, bot.backup.isBusy() ? bot.backup.getProgressText() : "Please wait...");
    }
}

//==============================================================================
void ToolMainControls::showDeviceMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    // The model's id doubles as the menu item's id. JUCE reports 0 for a menu closed without a
    // choice, so no model may have the id 0.
    for (const auto& model : bot.device.getModels())
        menu.addItem (model.modelId, model.name);

    const auto options = juce::PopupMenu::Options().withTargetComponent (*ddDevice).withDeletionCheck (*this);

    bot.context.prompts.showMenu (menu, options, whileAlive (*this, [this] (int id)
    {
        // The list is searched again when the answer comes, so no reference to a model has to
        // outlast the open menu. A dismissed menu matches nothing.
        for (const auto& model : bot.device.getModels())
            if (model.modelId == id)
                bot.selectModel (model, isCommandKeyDown());
    }));
}

void ToolMainControls::chooseFolder()
{
    auto& prompts = bot.context.prompts;

    if (! isSendTab())
        return prompts.chooseFolder ("Choose save location", bot.settings.getReceiveFolder(),
                                     whileAlive (*this, [this] (const juce::File& folder)
                                                 { bot.settings.setReceiveFolder (folder); }));

    prompts.chooseFileToOpen ("Select a file", bot.settings.getSendLocation(), "*.syx",
                              whileAlive (*this, [this] (const juce::File& file)
    {
        // The folder is stored before the file is loaded, so the next chooser starts there
        // whatever becomes of the load.
        bot.settings.setSendLocation (file.getParentDirectory());
        bot.sender.loadFileToSend (file);
    }));
}

void ToolMainControls::showFileOrFolder()
{
    // Firmware held in memory has no place on the disk that could be opened.
    if (isSendTab() && bot.sender.isFirmwareInMemory())
        return showToolMessage (bot.context.prompts, "The downloaded firmware file is contained in Korvane-Bot memory. "
                                                     "It is not written to disk.");

    const auto& loaded = bot.sender.getLoaded().file;
    // The receive tab takes the backup folder; the send tab takes the loaded file, or the last
    // send location if no file is loaded.
    const auto place = ! isSendTab()           ? bot.settings.getReceiveFolder()
                       : loaded != juce::File() ? loaded
                                                : bot.settings.getSendLocation();

    // The default folder for backups may not have been made yet.
    if (! isSendTab() && place != juce::File())
        std::ignore = place.createDirectory();

    // A folder is opened itself, and a file is shown by opening its parent: /Dumps/a.syx opens
    // /Dumps. If the place doesn't exist, nothing is opened.
    if (place.isDirectory())
        bot.context.launcher.openFile (place);
    else if (isSendTab() && place.exists())
        bot.context.launcher.openFile (place.getParentDirectory());
}

void ToolMainControls::beginTransfer()
{
    // Only the send tab starts a transfer at once; the receive tab just asks the owner for the
    // backup panel.
    if (isSendTab())
        bot.beginSending();
    else
        owner.showBackupPanel();

    refresh();
}

} // namespace qb7
