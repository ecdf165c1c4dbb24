/*
 * Holds what the device models have in common: the models served, the one being talked to, and the
 * texts that tell the user how a transfer ended. The texts for a transfer that stopped early share
 * describeWhatIsLeft(), which has two forms: one judges by the kind alone, the other also by how
 * far the transfer got, and falls back on the first. Firmware has its own completion text, because
 * the unit goes on working after the last byte has arrived.
 */
#include "updates/tool/device/kbDevice.h"

#include "device/link/SysExTransaction.h"

namespace qb7
{

using enum ToolFileKind;

// The list must not be empty, as its first entry becomes the current model until setModel() is
// called. That entry is read from the member, because the parameter has been moved from by then;
// this depends on models being declared before modelId.
kbDevice::kbDevice (Capabilities whatItCanDo, std::vector<kbDeviceModel> modelsServed)
    : capabilities (whatItCanDo), models (std::move (modelsServed)), modelId (models.front().modelId)
{
}

bool kbDevice::hasModel (uint8_t model) const
{
    return std::ranges::find (models, model, &kbDeviceModel::modelId) != models.end();
}

// Empty for firmware, whose message comes from getFirmwareCompleteText().
juce::String kbDevice::getTransferCompleteText (ToolFileKind kind) const
{
    const juce::String complete = "Transfer complete!\n";
    const auto unit = getUnitName();

    switch (kind)
    {
        case preset:
            return complete + "Your preset has been sent to the edit buffer of the " + unit
                   + ".\n\nIf you wish to store the preset, please do so before continuing.";

        case presetBank:            return complete + "The bank has been sent to the " + unit + ".";
        case allPresetBanks:        return complete + "All banks have been sent to the " + unit + ".";
        case cab:                   return complete + "The cab IR has been sent to the " + unit + ".";
        case cabBank:               return complete + "The cab bank has been sent to the " + unit + ".";
        case ToolFileKind::system:  return complete + "Please reboot the " + unit + ".";
        default:                    return {};
    }
}

juce::String kbDevice::getTransferCancelledText (ToolFileKind kind) const
{
    const auto left = describeWhatIsLeft (kind);
    // Nothing and an empty string differ here: a cab gives an empty string and so a bare "Transfer
    // cancelled!", while a kind that is never sent gives no text.
    return left ? "Transfer cancelled!" + *left : juce::String();
}

juce::String kbDevice::getDisconnectedText (const juce::String& what) const
{
    return describeDisconnectedBefore (getUnitName(), what);
}

juce::String kbDevice::getNotSentText (const juce::String& fileLabel) const
{
    return "The " + getUnitName() + " was disconnected before " + fileLabel.quoted()
           + " was sent, so nothing on it was changed.\nPlease choose the file again once the " + getUnitName()
           + " is back.";
}

juce::String kbDevice::getTransferCutShortText (ToolFileKind kind, const TransferReach& reach) const
{
    return getDisconnectedText ("the transfer") + describeWhatIsLeft (kind, reach);
}

juce::String kbDevice::getTransferDamagedText (ToolFileKind kind, const TransferReach& reach) const
{
    // An upload sends each frame once, so unlike a read nothing was asked again; the unit did answer.
    return juce::String (damagedReplyTitle) + "\nWhat the " + getUnitName()
         + " answered arrived damaged (a wrong checksum, or frames missing or repeated), so the transfer was stopped."
         + describeWhatIsLeft (kind, reach);
}

// Goes from the most certain case to the least: nothing sent, then kinds or transfers whose dumps
// can't be named, then the dumps that were reached.
juce::String kbDevice::describeWhatIsLeft (ToolFileKind kind, const TransferReach& reach) const
{
    const juce::String untouched = "\nNothing on it had been overwritten yet.";

    if (reach.sent == 0)
        return untouched;

    // A system file or firmware leaves the unit needing a reboot however little of it went; presets and cabs are
    // named one by one, where the model can tell which.
    const auto writesDumps = kind == preset || kind == presetBank || kind == allPresetBanks || kind == cab
                             || kind == cabBank;

    // Without a list of dumps, as from a model that does not override findDumps(), only the
    // general note for the kind can be given.
    if (! writesDumps || reach.dumps.empty())
        return describeWhatIsLeft (kind).value_or ("");

    // Frames may have gone out without any dump having been overwritten yet. There is no
    // description then, and the unit is reported as untouched.
    if (const auto overwritten = describeOverwritten (reach))
        return "\n" + *overwritten;

    return untouched;
}

// An empty string means that the kind is sent but needs no further remark.
std::optional<juce::String> kbDevice::describeWhatIsLeft (ToolFileKind kind) const
{
    const auto reboot = "\nReboot the " + getUnitName() + " before attempting another ";

    switch (kind)
    {
        case preset:
        case cab:                   return juce::String();
        case presetBank:
        case allPresetBanks:        return "\nNote that some of the presets have been overwritten.";
        case cabBank:               return "\nNote that some of the cab IRs have been overwritten";
        case ToolFileKind::system:  return reboot + "system restore.";
        default:                    break;
    }

    // The firmware kinds share one text, so they are recognised here by isFirmwareLike() and not
    // by a case each. The kinds that are left, such as refused, give nothing.
    return isFirmwareLike (kind) ? std::optional (reboot + "update.") : std::nullopt;
}

juce::String kbDevice::getFirmwareCompleteText (ToolFileKind kind) const
{
    if (! isFirmwareLike (kind))
        return {};

    const auto opening = "IMPORTANT!\n\nThe transfer is complete but the " + getUnitName();
    const auto watch = "\n\nPlease watch the screen of your " + getUnitName()
                       + " for the \"UPDATE COMPLETE\" message with further instructions.";

    // Of the firmware kinds, only Tavik data adds the note about updating the editor.
    if (kind != tavikData)
        return opening + " needs time to process and program the new firmware." + watch;

    return opening + " may need time to process and program the new Tavik data." + watch
           + "\n\nNOTE: Don't forget to also update the editor software for your product. If you have any issues, "
             "try \"Refresh After New Firmware\" in the editor's Settings menu as a first step.";
}

juce::String kbDevice::getStatusText (int code)
{
    // The code is the index, so the order is fixed: 0 is "Success", 1 "Bad checksum" and 30 the
    // last text. A negative code, or 31 and above, gets the general text with its number.
    static constexpr const char* texts[] {
        "Success", "Bad checksum", "Wrong sysex id", "Wrong Model Number", "Bad Argument",
        "Message not recognized", "Invalid effect id", "Invalid parameter id", "Effect not in use", "No Modifiers left",
        "Wrong count", "Effect not routable", "Bad grid position", "DSP Overload", "Function failed",
        "Invalid patch number", "Illegal message", "Bad message length", "Image size incorrect", "Bad image checksum",
        "Not ready for firmware update", "Buffer overrun", "Invalid cab number", "Invalid modifier id",
        "Invalid bank number", "Firmware already current", "Command not supported", "Null data", "Flash write failed",
        "IR Capture busy", "This firmware is not compatible with your unit. It was not installed."
    };

    return juce::isPositiveAndBelow (code, std::size (texts)) ? texts[code] : "Unkown error " + juce::String (code);
}

} // namespace qb7
