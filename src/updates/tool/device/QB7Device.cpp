/*
 * Works out what a SysEx file holds from the function codes of its frames, turns an accepted file
 * into bytes addressed to places in the unit, and lists the dump requests of a backup.
 * validateFile() settles the kind, which the later calls take as given, and findDamage() looks
 * harder at preset and system dumps. confirmTransmit() picks a path by kind: bank, cab and system
 * files pass through a question first, while a single preset and firmware go straight to onReady.
 * startBackup() fills a queue, from which getNextBackupRequest() hands out one request at a time.
 */
#include "updates/tool/device/QB7Device.h"

#include "device/ops/PresetImport.h"
#include "device/protocol/EffectIds.h"
#include "formats/CabDump.h"
#include "formats/DumpFileCheck.h"
#include "formats/DumpFrames.h"
#include "updates/tool/ToolAlerts.h"

namespace qb7
{

namespace
{
constexpr int numPresetBanks = numPresetLocations / QB7Device::presetsPerBank;
// Stands in for a bank number both when a preset is sent to the edit buffer and when a backup asks
// for what is in it.
constexpr uint16_t editBufferBank = 0x7F;

// The unit writes to flash before it acknowledges a footer.
constexpr uint32_t storeTimeoutMs = 10000, programTimeoutMs = 120000;

/** A kind of file that any one frame of its header's function gives away. */
struct WholeFileKind
{
    ToolFileKind kind;
    // The data frames of a kind carry the code between these two, such as 0x7E between 0x7D and
    // 0x7F. findFirmwareFault() looks for header + 1, so a new firmware row has to keep that gap.
    uint8_t header, footer;
};

/** In order of precedence. */
constexpr WholeFileKind wholeFileKinds[] { { ToolFileKind::tavikData, 0x5D, 0x5F },
                                           { ToolFileKind::system, 0x51, 0x53 },
                                           { ToolFileKind::firmware, 0x7D, 0x7F },
                                           { ToolFileKind::firmware60, 0x60, 0x62 },
                                           { ToolFileKind::firmware71, 0x71, 0x73 } };

// Frames of any model are counted, because the kind is settled before validateFile() compares
// models.
std::map<SysExFunction, int> countFunctions (ByteSpan data)
{
    std::map<SysExFunction, int> counts;
    SysExScanner scanner (data, ModelByte::anyModel);

    while (const auto message = scanner.readNextMessage())
        ++counts[getFrameFunction (*message)];

    return counts;
}

// Whole file kinds win over presets, and presets over cabs: a single system header makes a system
// file of one that also holds presets.
ToolFileKind classify (ByteSpan data)
{
    // Can't be const, because looking up a function that did not occur adds it with a count of 0.
    auto counts = countFunctions (data);

    for (const auto& candidate : wholeFileKinds)
        if (counts[SysExFunction (candidate.header)] > 0)
            return candidate.kind;

    // One header means a single preset, 2 to numPresetLocations - 1 a bank, and numPresetLocations
    // or more all banks.
    if (const auto presets = counts[SysExFunction::presetHeader]; presets > 0)
        return presets == 1                   ? ToolFileKind::preset
               : presets < numPresetLocations ? ToolFileKind::presetBank
                                              : ToolFileKind::allPresetBanks;

    // One header means a single cab, 2 to 256 a bank, and 257 is refused. No other branch here
    // gives refused, so validateFile() can answer it with the message about too many cabs.
    if (const auto cabs = counts[SysExFunction::cabHeader]; cabs > 0)
        return cabs == 1                        ? ToolFileKind::cab
               : cabs <= QB7Device::numUserCabs ? ToolFileKind::cabBank
                                                : ToolFileKind::refused;

    return ToolFileKind::unknown;
}

juce::String getBankLetter (int bank) { return juce::String::charToString ((juce::juce_wchar) ('A' + bank)); }

juce::StringArray getPresetBankNames()
{
    juce::StringArray names;

    for (int bank = 0; bank < numPresetBanks; ++bank)
    {
        // Bank 1 gives first 4 and last 7, so its name is "Bank B (Presets 004 - 007)". The
        // position in the list is the bank number that confirmPresetBank() gets back.
        const auto first = bank * QB7Device::presetsPerBank, last = first + QB7Device::presetsPerBank - 1;
        names.add ("Bank " + getBankLetter (bank) + juce::String::formatted (" (Presets %03d - %03d)", first, last));
    }

    return names;
}

/** Why a firmware file can't be sent, or nothing when it is whole: only frames, each with its checksum right, in runs
    that each open with their header, hold nothing but their data and close with their footer. A unit that is sent a
    firmware cut short would be left without a working one.
*/
std::optional<juce::String> findFirmwareFault (ByteSpan data)
{
    const auto frames = splitCheckedFrames (data);

    if (! frames)
        return "Some of its messages are damaged or cut short.";

    // Each pass takes one run. With the functions 7D 7E 7E 7F, first is 0, next stops at 3 on the
    // footer, and the following run would open at 4. The kind is looked up afresh for each run, so
    // runs of different firmware kinds may follow one another.
    for (size_t first = 0; first < frames->size();)
    {
        const auto& opening = (*frames)[first];
        const auto* kind = std::ranges::find_if (wholeFileKinds, [&] (const WholeFileKind& k)
                                                 { return hasFunction (opening, SysExFunction (k.header)); });

        // The table also has a row for system files, so finding a match is not enough. The end
        // test has to come first, as kind can't be read without a match.
        if (kind == std::end (wholeFileKinds) || ! isFirmwareLike (kind->kind))
            return "It does not begin where a firmware begins.";

        auto next = first + 1;

        while (next < frames->size() && hasFunction ((*frames)[next], SysExFunction (kind->header + 1)))
            ++next;

        // Has to come before the footer test, which reads the frame at next.
        if (next == frames->size())
            return "It ends before its last message.";

        if (! hasFunction ((*frames)[next], SysExFunction (kind->footer)))
            return "Its messages are out of order.";

        first = next + 1;
    }

    return std::nullopt;
}

juce::String describeDamage (const DumpFileCheck& check, const juce::String& unitName)
{
    return "The selected file can't be sent to the " + unitName + ".\n" + check.describe();
}

// Only the wait for the footer's acknowledgement is given the longer time here. The caller names
// the footer that fits its data: preset or cab.
kbTransferRecord makeStoringRecord (Bytes data, SysExFunction footer)
{
    return { std::move (data), { { (uint8_t) footer, storeTimeoutMs } } };
}
} // namespace

QB7Device::QB7Device (SendQuestions& questionsToAsk, Prompts& promptsToUse)
    : kbDevice ({ .inputPort = true, .outputPort = true, .firmwareVersionPoll = true, .statusPoll = true,
                  .firmwareCheck = true },
                { { ModelByte::qb7, "QB7" } }),
      questions (questionsToAsk),
      prompts (promptsToUse)
{
}

// The order of the checks matters: the maker prefix and the frames are checked before anything is
// counted, and the kind is known before the model is compared, since cabs are exempt from that
// comparison. An empty error goes with an accepted kind.
kbDevice::Validation QB7Device::validateFile (ByteSpan data) const
{
    constexpr auto refused = ToolFileKind::refused;

    // The length is tested first, so that a file too short to hold a function code is turned away
    // before its bytes are looked at.
    if (data.size() <= SysExFrame::functionOffset || ! hasMakerPrefix (data))
        return { refused, "The selected file is not a SysEx file for the " + getUnitName() + ", so it can't be sent." };

    // Frames that are damaged or doubled would be counted as other dumps than those the file holds.
    if (const auto check = checkDumpFile (data); check.hasFaultyFrames())
        return { refused, describeDamage (check, getUnitName()) };

    const auto kind = classify (data);
    const auto fileModel = data[SysExFrame::modelOffset];

    if (kind == refused)
        return { kind, "The " + getUnitName() + " does not support Cab bank files with more than "
                           + juce::String (numUserCabs) + " cabs." };

    // Reported as refused rather than unknown, because isRejected() does not count unknown as a
    // rejection.
    if (kind == ToolFileKind::unknown)
        return { refused, "The selected file holds no presets, cabs, system settings or firmware, so there is nothing "
                          "in it to send to the "
                              + getUnitName() + "." };

    // Cabinets are encoded afresh for this unit, so those of any model will do.
    if (kind != ToolFileKind::cab && kind != ToolFileKind::cabBank && ! hasModel (fileModel))
        return { ToolFileKind::otherModel, "The selected file is for the " + getDeviceModelName (fileModel)
                                               + " and is not valid for the " + getUnitName() + "." };

    // The last value marks the file as firmware although its kind says refused, so the caller can
    // still tell what it was.
    if (const auto fault = isFirmwareLike (kind) ? findFirmwareFault (data) : std::nullopt)
        return { refused,
                 "The firmware is not complete, so nothing will be sent to the " + getUnitName() + ".\n" + *fault,
                 true };

    return { kind, {}, isFirmwareLike (kind) };
}

// validateFile() turns away only files with faulty frames. isWhole() is the wider test, and it is
// applied here to the dumps that are sent on without being encoded afresh.
std::optional<juce::String> QB7Device::findDamage (ToolFileKind kind, ByteSpan data) const
{
    using enum ToolFileKind;

    // Cabs are decoded and encoded afresh before they are sent, and firmware has checks of its own.
    if (kind != preset && kind != presetBank && kind != allPresetBanks && kind != system)
        return std::nullopt;

    if (const auto check = checkDumpFile (data); ! check.isWhole())
        return describeDamage (check, getUnitName());

    return std::nullopt;
}

//==============================================================================
void QB7Device::confirmTransmit (ToolFileKind kind, const juce::String& fileName, const Bytes& data, Ready onReady)
{
    switch (kind)
    {
        // Calls onReady before returning, as firmware does below. For the kinds that ask a
        // question, onReady waits for the answer.
        case ToolFileKind::preset:          return preparePresets (data, std::nullopt, onReady);
        case ToolFileKind::presetBank:
        case ToolFileKind::allPresetBanks:  return confirmPresetBank (kind, fileName, data, onReady);
        case ToolFileKind::cab:             return confirmCab (fileName, data, onReady);
        case ToolFileKind::cabBank:         return confirmCabBank (fileName, data, onReady);
        case ToolFileKind::system:          return confirmSystemFile (fileName, data, onReady);
        default:                            break;
    }

    // Each firmware-like kind has a row in the table, so known points at one whenever it is read.
    // For the kinds that are left, such as refused or unknown, the search may find nothing and
    // onReady is not called.
    if (const auto* known = std::ranges::find (wholeFileKinds, kind, &WholeFileKind::kind); isFirmwareLike (kind))
        onReady ({ data, { { known->footer, programTimeoutMs } } });
}

juce::String QB7Device::getOverwriteWarning (int count, const juce::String& things) const
{
    return "Warning!\n\nIf you continue, you will permanently overwrite " + juce::String (count) + " " + things
           + " in your " + getUnitName() + ".";
}

void QB7Device::confirmPresetBank (ToolFileKind kind, const juce::String& fileName, const Bytes& data, Ready onReady)
{
    const auto isAll = kind == ToolFileKind::allPresetBanks;
    const auto count = countFunctions (data)[SysExFunction::presetHeader];

    // The callback may run long after this call has returned, so it holds its own copies of data
    // and onReady. It also holds this, which is why an open question must not outlive the device.
    questions.askAboutBankFile ({ isAll ? "Transmit All Banks File" : "Transmit Bank File", fileName,
                                  getUnitName() + (isAll ? " 'All Preset Banks' file" : " Bank file"),
                                  getOverwriteWarning (count, "presets") },
                                isAll ? juce::StringArray() : getPresetBankNames(),
                                [this, data, count, onReady] (int bank)
    {
        // Bank 2 starts at location 8. For an all banks file the list of destinations is empty,
        // the answer is 0, and the presets start at location 0.
        const auto first = bank * presetsPerBank;

        // The file may fill the last location exactly. One preset more and nothing is sent, not
        // even those that would fit.
        if (first + count <= numPresetLocations)
            return preparePresets (data, first, onReady);

        showToolWarning (prompts, "The file holds " + juce::String (count) + " presets, but there is only room for "
                                      + juce::String (numPresetLocations - first) + " from Bank " + getBankLetter (bank)
                                      + " on. Nothing was sent.");
    });
}

// Rewrites the address in each preset's header and joins the pieces again. The location is taken
// by value and counts up with each preset, so consecutive presets land in consecutive places.
void QB7Device::preparePresets (const Bytes& data, std::optional<int> location, const Ready& onReady)
{
    Bytes addressed;

    for (auto& piece : splitSysExMessages (data, SysExFunction::presetHeader, ModelByte::anyModel))
    {
        // A piece that does not open with a preset header is passed on unchanged and uses up no
        // location.
        if (const auto header = parsePresetDumpHeader (piece))
        {
            // Read before the next line moves the location on. Location 7 gives bank 1 and
            // position 3, and the preset after it gets bank 2 and position 0. Without a location,
            // the position from the file's own header is kept.
            const auto bank = location ? *location / presetsPerBank : editBufferBank;
            const auto position = location ? (*location)++ % presetsPerBank : header->location1;

            // Returns before onReady, so one preset that can't be addressed stops the whole file.
            if (! retargetDumpMessage ((uint16_t) bank, (uint16_t) position, piece))
                return showToolWarning (prompts, "An error occurred while processing the preset file.");
        }

        append (addressed, piece);
    }

    onReady (makeStoringRecord (std::move (addressed), SysExFunction::presetFooter));
}

void QB7Device::confirmCabBank (const juce::String& fileName, const Bytes& data, Ready onReady)
{
    questions.askAboutBankFile ({ "Transmit Cab Bank File", fileName, getUnitName() + " Cab Bank file",
                                  getOverwriteWarning (countFunctions (data)[SysExFunction::cabHeader], "cabs") },
                                { "User Bank (1-1024)" },
                                [this, data, onReady] (int) { prepareCabBank (data, onReady); });
}

// Unlike presets, a cab that fails does not hold back the rest: the user is warned and the others
// are still handed over.
void QB7Device::prepareCabBank (const Bytes& data, const Ready& onReady)
{
    Bytes addressed;
    uint16_t slot = 0;
    auto isAnyDamaged = false;

    for (const auto& piece : splitSysExMessages (data, SysExFunction::cabHeader, ModelByte::anyModel))
    {
        // What comes before the first cabinet must not push the others up a slot.
        if (! hasFunction (piece, SysExFunction::cabHeader))
            continue;

        // The slot counts up even when the cab fails, so the later ones keep their places. If the
        // second of three is damaged, the others go to slots 0 and 2.
        if (const auto dump = retargetSysexDump (piece, CabTarget::user, slot++, getModel()))
            append (addressed, *dump);
        else
            isAnyDamaged = true;
    }

    if (isAnyDamaged)
        showToolWarning (prompts, "An error occurred while processing the cab bank.");

    // With no cab left there would be no footer to wait for, so nothing is handed over.
    if (! addressed.empty())
        onReady (makeStoringRecord (std::move (addressed), SysExFunction::cabFooter));
}

void QB7Device::confirmCab (const juce::String& fileName, const Bytes& data, Ready onReady)
{
    questions.askAboutCabFile ({ "Transmit One Cab", fileName, getUnitName() + " Cab File", {} },
                               { { "User" }, { "1", "2" }, numUserCabs, lastCabDestination },
                               [this, data, onReady] (CabDestination destination)
    {
        // Remembered before the cab is converted, so the next question opens with this choice even
        // if the conversion fails.
        lastCabDestination = destination;

        const auto target = destination.toUser ? CabTarget::user : CabTarget::scratchpad;
        // The user counts slots from 1 and the unit is addressed from 0: bank 0, slot 1 gives 0
        // and slot 256 gives 255. The scratchpad number counts from 0 already.
        const auto slot = destination.toUser ? destination.bank * numUserCabs + destination.slot - 1
                                             : destination.scratchpad;

        if (auto dump = retargetSysexDump (data, target, (uint16_t) slot, getModel()))
            onReady (makeStoringRecord (std::move (*dump), SysExFunction::cabFooter));
        else
            showToolWarning (prompts, "An error occurred while processing the cab.");
    });
}

// The file goes out byte for byte, with no timeouts of its own. The callback holds copies and not
// this, unlike those of the other questions.
void QB7Device::confirmSystemFile (const juce::String& fileName, const Bytes& data, Ready onReady)
{
    questions.askAboutSystemFile (
        { "Transmit System File", fileName, "You have selected an " + getUnitName() + " System Backup file.",
          "Warning!\n\nIf you continue, you will overwrite Global Settings (Global, I/O, MIDI/Remote, and Tuner), and "
          "Foot Control Settings. A System Backup file does NOT overwrite presets or firmware.\n\nPlease ensure the "
          "target system has the same firmware version as the system where the backup was created." },
        [data, onReady] { onReady ({ data }); });
}

std::vector<SentDump> QB7Device::findDumps (ByteSpan data, uint8_t model) const
{
    return findSentDumps (data, model);
}

//==============================================================================
SysExRequest QB7Device::requestPreset (int number, uint32_t flags) const
{
    // Preset 5 is asked for as bank 1, position 1.
    return buildPresetDumpRequest (
        { (uint32_t) (number / presetsPerBank), (uint32_t) (number % presetsPerBank), flags }, getModel());
}

// Builds the requests for the whole backup at once, with the model set at this moment, so a later
// setModel() does not change those already queued. Nothing is sent here.
void QB7Device::startBackup (const BackupPlan& plan, juce::Time now)
{
    const juce::String prefix = "QB7-";
    // Formatted once, so the files named from it share one time stamp however long the backup
    // takes.
    const auto stem = prefix + now.formatted ("%y%m%d-%H%M%S");

    // Leaves the file name empty and gives the prefix instead, so the file is named after its
    // content. Progress stays unset and endsFile true, as the dump is the whole file.
    const auto addSingle = [&] (SysExRequest request, const char* itemName)
    {
        backupRequests.push_back ({ std::move (request), {}, prefix, itemName });
    };

    // The dumps of a bank share one file name, and only the last closes the file. With n = 63 of
    // 256 the progress is 64 / 256 = 0.25; with n = 255 it is 1 and endsFile is true.
    const auto addToBank = [&] (SysExRequest request, const char* suffix, const juce::String& item, int n, int total)
    {
        backupRequests.push_back ({ std::move (request), stem + suffix, {}, item, (n + 1.0) / total, n + 1 == total });
    };

    backupRequests.clear();

    if (plan.system)
        backupRequests.push_back ({ { buildSysExMessage (SysExFunction::systemDumpRequest, {}, getModel()) },
                                    stem + "-system.syx", {}, "System + Global Blocks + LT" });

    if (plan.currentPreset)
        addSingle (buildPresetDumpRequest ({ editBufferBank, 0, 0 }, getModel()), "Preset");

    // The plan is tested in the loop condition, so an unwanted bank adds nothing. The requests
    // count from 0 while the text shows patch and total from 1: n = 5 reads "Bank B, patch 2 (6 of
    // ...".
    for (int n = 0; plan.allPresetBanks && n < numPresetLocations; ++n)
        addToBank (
            requestPreset (n, 0), "-allBanks.syx",
            "Bank " + getBankLetter (n / presetsPerBank)
                + juce::String::formatted (", patch %d (%d of %d)", n % presetsPerBank + 1, n + 1, numPresetLocations),
            n, numPresetLocations);

    if (plan.presetNumber)
        addSingle (requestPreset (*plan.presetNumber, 1), "Preset");

    for (int n = 0; plan.cabBank && n < numUserCabs; ++n)
        addToBank (buildDump19Request ((uint32_t) n, getModel()), "-user-cab-bank-1.syx",
                   juce::String::formatted ("User Cab Bank 1: slot %d of %d", n + 1, numUserCabs), n, numUserCabs);

    // The plan counts user cabs from 1 and the request from 0, so a number of 0 must not get this
    // far: it would wrap round to a huge unsigned value.
    if (plan.userCabNumber)
        addSingle (buildDump19Request ((uint32_t) (*plan.userCabNumber - 1), getModel()), "User Cab");
}

std::optional<BackupRequest> QB7Device::getNextBackupRequest()
{
    if (backupRequests.empty())
        return std::nullopt;

    // Moved out before the pop, which destroys the element at the front.
    auto next = std::move (backupRequests.front());
    backupRequests.pop_front();
    return next;
}

} // namespace qb7
