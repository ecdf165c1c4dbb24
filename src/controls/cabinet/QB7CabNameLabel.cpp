/*
 * Shows the name of the cabinet in the current slot and moves cabinet files between disk and
 * device. Imports from the menu and from a drop meet in sendCabFile(), which checks, converts and
 * sends the file. An export runs in two stages: the label asks the device for the cabinet and
 * listens, then saves the dump once the device reports the end. File chooser callbacks carry
 * copies of what they need, because the label may be gone by the time they run.
 */
#include "controls/cabinet/QB7CabNameLabel.h"

#include "base/Files.h"
#include "base/Version.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/CabDump.h"
#include "formats/CabIrImporter.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "skin/SkinDrawing.h"
#include "widgets/ParameterGestures.h"

namespace qb7
{

namespace
{
    // Numbering starts at 1 because JUCE reports a menu closed without a choice as 0.
    enum MenuItem { importItem = 1, exportItem };

    const juce::Colour dropHighlightColour { 0xffffbc00 };

    void warnIfFailed (Prompts& prompts, const juce::Result& result)
    {
        if (result.failed())
            prompts.showAlert (Prompts::Icon::warning, applicationName, result.getErrorMessage());
    }

    // Takes the path by value, since the replacement changes it in place and the stored setting
    // must stay as it is.
    juce::File getRememberedFolder (juce::String path)
    {
        replaceMissingPathWithDocuments (path);
        return juce::File (path);
    }

    juce::String getFolderPath (const juce::File& file)
    {
        return juce::File::addTrailingSeparator (file.getParentDirectory().getFullPathName());
    }

    // A free function, so that a chooser's callback can run it without the label. Its result
    // carries the text for the user, and nothing is sent until the last step.
    juce::Result sendCabFile (const ControlContext& context, std::optional<CabBank> bank, int slot,
                              const juce::File& file)
    {
        if (! bank)
            return juce::Result::fail ("To import a Cab IR, please select a User or Scratchpad bank.");

        const auto entry = CabIrImporter::loadFile (file);

        // Long-form files are refused before any processing is spent on them.
        if (entry.isLongForm())
            return juce::Result::fail ("Unable to import.\nThe QB7 does not support the Broadtap IR format.");

        const auto image = CabIrImporter::processIr (entry, (IrProcessingMode) context.settings.irProcessingMode,
                                                     (IrOutputFormat) context.settings.irOutputFormat);

        // Asked only when there is an image, so an unusable file gets its own explanation below
        // even while another import is running.
        if (image && context.device.isActive (Operation::importUserCab))
            return juce::Result::fail ("Unable to import.\nAnother Cab IR is still being imported.");

        if (! image)
            return juce::Result::fail ("Unable to import " + file.getFileName().quoted() + ".\n"
                                       + CabIrImporter::describeProblem (entry));

        // The device has the last word and may still refuse an image that was processed
        // successfully.
        if (! context.device.importUserCab (*bank, slot, *image))
            return juce::Result::fail ("Unable to import.\nNot a valid Cab IR file.");

        return juce::Result::ok();
    }
} // namespace

QB7CabNameLabel::QB7CabNameLabel (const WidgetSkin& skin, const ControlContext& contextToUse) : context (contextToUse)
{
    applySkin (skin);
    setWantsKeyboardFocus (true);
    reportsToParameter = true;
}

// The label may be deleted in the middle of an export, and the device must not call it afterwards.
QB7CabNameLabel::~QB7CabNameLabel() { context.device.removeListener (this); }

void QB7CabNameLabel::refreshCabinet()
{
    // Without a valid slot the previous name stays, for instance while only the bank has arrived.
    if (const auto bank = getValidBank())
        setText (context.device.getNameListEntry (*bank, getCabSlot()).name, juce::dontSendNotification);
}

void QB7CabNameLabel::showContextMenu()
{
    // An empty optional never equals a value, so both items are greyed out without a valid slot as
    // well as for the scratchpad.
    const bool isUserCab = getValidBank() == CabBank::user;

    juce::PopupMenu menu;
    menu.addItem (importItem, "Import Cab...", isUserCab);
    menu.addItem (exportItem, "Export Cab...", isUserCab);

    const auto options = juce::PopupMenu::Options().withTargetComponent (*this).withDeletionCheck (*this);

    // Whatever the menu's end, it was no click on the name: that would open the cabinet picker, and the keys meant
    // for a file chooser would then change the slot.
    context.prompts.showMenu (menu, options, whileAlive (*this, [this] (int item)
    {
        if (item == importItem)
            chooseFileToImport();
        else if (item == exportItem)
            requestExport();
    }));
}

//==============================================================================
void QB7CabNameLabel::chooseFileToImport()
{
    // While the chooser is open a footswitch can put another cabinet under this label, or have the page rebuilt.
    context.prompts.chooseFileToOpen (
        context.texts.getText (TextId::promptFileImportCabIrTitle), getRememberedFolder (context.settings.mruDirImport),
        "*.syx",
        [services = context, bank = getValidBank(), slot = getCabSlot()] (const juce::File& file)
        {
            // The folder is remembered before the import is tried, so it is kept even if the file
            // is refused.
            services.settings.mruDirImport = getFolderPath (file);
            warnIfFailed (services.prompts, sendCabFile (services, bank, slot, file));
        });
}

void QB7CabNameLabel::importCabFile (const juce::File& file)
{
    warnIfFailed (context.prompts, sendCabFile (context, getValidBank(), getCabSlot(), file));
}

void QB7CabNameLabel::filesDropped (const juce::StringArray& files, int, int)
{
    // JUCE ends a drag with either an exit or a drop, so the highlight has to be cleared here too.
    setDropHighlight (false);
    // isInterestedInFileDrag() accepts exactly one file, so the first is the only one.
    importCabFile (juce::File (files[0]));
}

void QB7CabNameLabel::setDropHighlight (bool shouldHighlight)
{
    dropHighlight = shouldHighlight;
    repaint();
}

//==============================================================================
void QB7CabNameLabel::requestExport()
{
    // The slot is read when the item is chosen, not when the menu opened, so it has to be checked
    // again.
    const auto bank = getValidBank();

    if (! bank)
        return;

    // Listening to an export that someone else asked for would save their cabinet as this one.
    if (context.device.exportUserCab (*bank, getCabSlot()))
        context.device.addListener (this);
    else
        warnIfFailed (context.prompts,
                      juce::Result::fail ("Unable to export.\nAnother Cab IR is still being exported."));
}

void QB7CabNameLabel::deviceStatusChanged (OperationStatus status)
{
    if (status == OperationStatus::exportUserCabEnded)
    {
        // Listening ends before the save, so one request leads to one file and later exports by
        // others are ignored.
        context.device.removeListener (this);
        saveExportedCab();
    }
}

void QB7CabNameLabel::deviceOperationFailed (Operation operation)
{
    // A failed export leaves no dump to save; the label just stops listening. Failures of other
    // operations don't end its wait.
    if (operation == Operation::exportUserCab)
        context.device.removeListener (this);
}

void QB7CabNameLabel::saveExportedCab()
{
    const auto dump = context.device.getCabinetDump();
    // Decoding proves that the dump is usable and yields the name. The file itself gets the dump
    // as it was received.
    const auto image = decodeSysexDump (dump);

    if (! image)
        return warnIfFailed (context.prompts,
                             juce::Result::fail ("Unable to export.\nThe QB7 did not send a valid Cab IR."));

    // A cabinet name may hold characters that a file name can't, so it is cleaned before it is
    // suggested.
    const auto suggestion = getRememberedFolder (context.settings.mruDirectory)
                                .getChildFile (makeLegalFileName (getNameFromNameField (*image)));

    // The page may be rebuilt while the chooser is open, and the file must still be written.
    context.prompts.chooseFileToSave ("Export Cab", suggestion, ".syx",
                                      [services = context, dump] (const juce::File& file)
                                      {
                                          // Exports remember their folder in mruDirectory, apart
                                          // from mruDirImport, so neither choice moves the other.
                                          services.settings.mruDirectory = getFolderPath (file);
                                          warnIfFailed (services.prompts, saveDataToFile (file, dump));
                                      });
}

//==============================================================================
void QB7CabNameLabel::paint (juce::Graphics& g)
{
    // The label is painted first, so that the outline lies on top of its background and text.
    KVSLabelComponent::paint (g);

    if (dropHighlight)
        strokeRectangleOutline (g, getLocalBounds().reduced (1), dropHighlightColour, 0.5f);
}

void QB7CabNameLabel::mouseDown (const juce::MouseEvent& e)
{
    // A reported click opens the cabinet picker, so a context click is never reported.
    if (isEnabled() && e.mods.isPopupMenu())
        showContextMenu();
    else
        KVSLabelComponent::mouseDown (e);
}

void QB7CabNameLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        ParameterGestures::handleWheel (*this, e, wheel);

    // The event is also passed on to the base class, whether or not the label is enabled.
    KVSLabelComponent::mouseWheelMove (e, wheel);
}

bool QB7CabNameLabel::keyPressed (const juce::KeyPress& key)
{
    // A disabled label returns false, which lets JUCE offer the key to the parent component.
    return isEnabled() && ParameterGestures::handleStepKey (*this, key, ParameterGestures::StepKeys::allArrows);
}

void QB7CabNameLabel::focusGained (FocusChangeType cause)
{
    // A click is reported by mouseDown(), which knows whether it was a context click.
    if (cause == focusChangedByTabKey)
        setChangeCode (PARAM_CHANGE_CODE::clicked);

    KVSLabelComponent::focusGained (cause);
}

std::unique_ptr<QB7CabNameLabel> createCabNameLabelFromSkin (const WidgetSkin& skin, const ControlContext& context)
{
    return skin.isLoaded ? std::make_unique<QB7CabNameLabel> (skin, context) : nullptr;
}

} // namespace qb7
