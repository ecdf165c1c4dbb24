/*
 * Works through a list of presets or cabs on its own thread, one item at a time, and records how
 * each ended. run() asks mayStart() before each item and hands it to the method for the job; those
 * methods talk to the unit through one shared session. The owner steers by atomic flags followed
 * by notify(), and reads progress under the mutex. Items, failure flags and the library result are
 * written without a lock, so they may be read only once `finished` is set. What the session says
 * of its last answer holds until the next request, so it is read right after a failure.
 */
#include "manager/jobs/VornManageThread.h"

#include "device/link/MidiProcessing.h"
#include "device/ops/PresetImport.h"
#include "device/ops/QB7DeviceManager.h"
#include "device/ops/jobs/BlockTransfer.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/protocol/EffectIds.h"
#include "base/Files.h"
#include "formats/BlockLibraryManager.h"
#include "formats/CabDump.h"
#include "formats/NameField.h"
#include "formats/PresetTranslator.h"
#include "manager/jobs/AmpReset.h"
#include "model/GlobalConfiguration.h"

namespace qb7
{

namespace
{
constexpr uint32_t dumpTimeoutMs = 10000;

// For these jobs progress counts whole items, and a failed item doesn't stop the ones after it.
bool worksOnWholePresets (ManageJob job)
{
    return job == ManageJob::resetAmpBlocks || job == ManageJob::exportPresetBlocks;
}
} // namespace

VornManageThread::VornManageThread (const ManageServices& s, ManageJob jobToRun, std::vector<ManageJobItem> jobItems)
    : Thread ("VornManageThread"), job (jobToRun), services (s), presetNumberOffset (s.settings.presetNumberOffset),
      session (s.hub, s.device.getModelByte(), *this), items (std::move (jobItems))
{
    // Last, because run() may begin at once and uses the members set up above.
    startThread();
}

// A negative timeout waits for run() to return however long that takes, since the thread uses
// members that are destroyed right after this.
VornManageThread::~VornManageThread() { stopThread (-1); }

void VornManageThread::setPaused (bool shouldPause)
{
    paused = shouldPause;
    notify();
}

void VornManageThread::finishEarly()
{
    finishingEarly = true;

    // A writing job gets no exit signal: its current item runs to the end, and so do the items
    // that must follow. The others are told to exit, an amp reset included.
    if (! isWriting (job))
        signalThreadShouldExit();

    notify();
}

VornManageThread::Progress VornManageThread::getProgress() const
{
    const std::scoped_lock lock (mutex);
    return progress;
}

void VornManageThread::showStep (double partOfItem, const juce::String& text)
{
    // Four items with the second one half done give (1 + 0.5) / 4 = 0.375. A job on whole presets
    // ignores the part and shows (1 + 1) / (4 + 1) = 0.4 throughout that item. `position` needs no
    // lock here, as only run()'s own thread changes it.
    const auto count = (double) items.size();
    const std::scoped_lock lock (mutex);
    progress.proportion =
        worksOnWholePresets (job) ? double (position + 1) / (count + 1) : ((double) position + partOfItem) / count;
    progress.text = text;
}

//==============================================================================
void VornManageThread::run()
{
    if (job == ManageJob::exportPresetBlocks)
    {
        const std::scoped_lock lock (mutex);
        progress.text = "Exporting Preset Blocks: Initializing...";
    }

    // Asked before the first item, whose load changes the unit's current preset.
    if (loadsPresets (job) && ! items.empty())
        if (const auto status = session.readPresetStatus())
            presetBefore = status->presetNumber;

    for (; position < items.size() && mayStart (items[position]); ++position)
    {
        auto& item = items[position];
        item.done = runItem (item);

        if (item.done)
        {
            const std::scoped_lock lock (mutex);
            progress.doneNumbers.push_back (item.number);
        }
        else if (! threadShouldExit())
        {
            // An item cut short by a stop is neither done nor failed. When a job goes on after a
            // failure, the flags describe the latest failed item.
            failed = true;
            failedOnDamaged = session.wasLastAnswerDamaged();
            failedOnRefused = session.wasLastAnswerRefused();
            failedUnanswered = ! failedOnDamaged && ! failedOnRefused && ! session.wasLastRequestAnswered();

            if (! worksOnWholePresets (job))
                break;
        }
    }

    if (job == ManageJob::exportPresetBlocks)
    {
        // Reached after a stop or a failed preset too, so that blocks copied until then still get
        // their turn to be saved.
        libraryResult = services.blockLibrary.saveEntry();

        // The library lists only what is in its files.
        for (const auto& identity : addedEntries)
            services.blockLibrary.takeBackUnsaved (identity, std::nullopt);
    }

    // Comes last: once the owner sees this, the worker writes nothing more to the members that it
    // then reads.
    finished = true;
}

bool VornManageThread::mayStart (const ManageJobItem& item)
{
    // The loop checks again after each wake, since notify() also comes from finishEarly(). An item
    // that must follow passes through a pause and an early finish; only the exit signal holds it
    // back.
    while (paused && ! item.mustFollow && ! finishingEarly && ! threadShouldExit())
        wait (-1);

    return ! threadShouldExit() && (item.mustFollow || ! finishingEarly);
}

bool VornManageThread::runItem (ManageJobItem& item)
{
    switch (job)
    {
        case ManageJob::writePresets: return writePreset (item);
        case ManageJob::writeCabinets: return writeCabinet (item);
        case ManageJob::exportPresets: return readPreset (item);
        case ManageJob::exportCabinets: return readCabinet (item);
        case ManageJob::resetAmpBlocks: return resetAmpBlock (item);
        case ManageJob::exportPresetBlocks: return exportBlocks (item.number);
    }

    return false;
}

//==============================================================================
Overwritten VornManageThread::getOverwrittenByRequest() const
{
    return session.wasLastAnswerRefused() ? Overwritten::no : Overwritten::perhaps;
}

bool VornManageThread::store (ManageJobItem& item)
{
    const bool stored = session.storePreset (item.number);
    item.overwritten = stored ? Overwritten::yes : getOverwrittenByRequest();
    return stored;
}

bool VornManageThread::writePreset (ManageJobItem& item)
{
    const auto text = "Writing preset " + formatPresetLocation (item.number);
    const auto step = [&] (int number) { showStep (number / 6.0, text); };
    const auto& codec = session.codec;
    auto dump = item.data;

    step (0);

    if (! services.device.isMessageFromCompatibleModel (dump)
        || ! retargetDumpMessage ((uint16_t) editBufferDumpLocation[0], (uint16_t) editBufferDumpLocation[1], dump))
        return false;

    step (1);
    // The load must come before the upload: it replaces what the edit buffer holds, and would wipe
    // out a sound sent there earlier.
    const auto loaded = session.loadPreset (item.number);

    // The sound that was playing goes from the edit buffer once the unit has taken the load, and may have gone when
    // the load went unanswered.
    if (loaded)
        editBuffer = Overwritten::yes;
    else if (editBuffer == Overwritten::no && ! session.wasLastAnswerRefused())
        editBuffer = Overwritten::perhaps;

    if (! loaded)
        return false;

    step (2);

    if (! session.upload (std::move (dump)))
        return false;

    // The sound is worth storing even under its old name.
    step (3);
    const bool named = ! item.rename || session.ask (codec.buildSetPresetName ((uint32_t) item.number, item.name));

    // The sound went to the edit buffer; the location is written only by the store.
    step (4);

    if (! store (item))
        return false;

    step (5);
    const auto reply = session.exchange ({ codec.buildPresetRequest (PresetParam::name, ParamAction::queryIndexedName,
                                                                     paramDataFromU32 ((uint32_t) item.number)) });

    // The unit's own answer is preferred. Without one, the wanted name is listed if the rename
    // went through or none was needed; after a failed rename the list stays as it was.
    if (const auto name = reply ? SysExCodec::parseStringReply (reply->getReply (0)) : std::nullopt; name || named)
        services.device.setPresetName (item.number, name.value_or (item.name));

    step (6);
    // A failed rename makes the item fail although the sound is stored; `overwritten` then still
    // says yes.
    return named;
}

bool VornManageThread::writeCabinet (ManageJobItem& item)
{
    const auto text = "Writing cab " + juce::String (item.number + 1).paddedLeft ('0', 3);
    SysExCodec::NameReply listed { DeviceState::emptyName, (uint32_t) CabIrType::unknown };

    showStep (0.0, text);

    if (getNameFromNameField (item.data) == DeviceState::emptyName)
    {
        if (! clearCabinet (item.number))
        {
            item.overwritten = getOverwrittenByRequest();
            return false;
        }
    }
    else
    {
        auto cabinet = services.device.prepareCabImport (CabBank::user, item.number, item.data);
        showStep (1.0 / 3.0, text);

        if (! cabinet)
            return false;

        // The dump goes straight into the slot, so one cut part of the way leaves it partly written.
        if (! session.upload (std::move (cabinet->dump)))
        {
            item.overwritten = services.hub.getUploader().getSentCount() > 0 ? Overwritten::perhaps : Overwritten::no;
            return false;
        }

        listed = { cabinet->name, (uint32_t) cabinet->type };
    }

    item.overwritten = Overwritten::yes;
    showStep (2.0 / 3.0, text);

    // The slot has already been written here, so a missing answer doesn't fail the item and only
    // leaves `listed` as it is.
    if (const auto reply = session.exchange (
            { session.codec.buildRequest (EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName,
                                          paramDataFromU32 ((uint32_t) item.number)) }))
        listed = SysExCodec::parseNameReply (reply->getReply (0)).value_or (listed);

    services.device.setNameListEntry (CabBank::user, item.number, listed.name, toCabIrType (listed.number));
    showStep (1.0, text);
    return true;
}

bool VornManageThread::clearCabinet (int slot)
{
    Bytes payload { (uint8_t) CabBank::user };
    appendPacked7BitValue (payload, (uint32_t) slot, 2);

    const auto reply = session.exchange ({ buildSysExMessage (SysExFunction::clearCab, payload, session.codec.model) });
    const auto acknowledge = reply ? parseAcknowledge (reply->getReply (0)) : std::nullopt;
    return acknowledge && acknowledge->code == 0;
}

//==============================================================================
bool VornManageThread::readPreset (ManageJobItem& item)
{
    showStep (0.0, "Exporting preset " + formatPresetLocation (item.number));

    // The number is split into seven-bit parts for the request: 300 becomes 2 and 44, as 2 * 128 +
    // 44 = 300.
    const auto number = (uint32_t) item.number;
    const auto model = session.codec.model;
    const auto reply = session.exchangeTrying (buildPresetDumpRequest ({ number >> 7, number & 0x7f, 0 }, model),
                                               RequestTries::defaultTries, dumpTimeoutMs);

    if (reply == nullptr || ! collectPresetDump (*reply))
        return false;

    // Kept even if the dump then fails to load, so `done` tells whether it is usable, not `data`.
    item.data = reply->getAllReplyData();
    return PresetTranslator().loadSysexDump (item.data, model);
}

bool VornManageThread::readCabinet (ManageJobItem& item)
{
    showStep (0.0, "Exporting cabinet " + juce::String (position + 1) + " of " + juce::String (items.size()));

    const auto reply = session.exchangeTrying (buildDump19Request ((uint32_t) item.number, session.codec.model),
                                               RequestTries::defaultTries, dumpTimeoutMs);

    if (reply != nullptr && collectDump7A (*reply))
        item.data = decodeSysexDump (reply->getAllReplyData()).value_or (Bytes());

    // Emptiness is the only sign of failure, so the item must arrive without data: if no reply
    // comes, it stays as it was.
    return ! item.data.empty();
}

//==============================================================================
bool VornManageThread::resetAmpBlock (ManageJobItem& item)
{
    const auto presetNumber = item.number;
    const auto showChannel = [&] (int channel)
    {
        showStep (0.0, "Preset " + formatPresetLocation (presetNumber) + ": Updating AMP1 channel "
                           + juce::String::charToString (juce::juce_wchar ('A' + channel)));
    };

    // The order of the && chain keeps a half reset amp out of the device's memory: store() runs
    // only after the load and every channel have succeeded.
    return session.loadPreset (presetNumber)
           && resetAmpChannels (session, services.layouts, services.device.getFirmwareVersion(), showChannel)
           && store (item);
}

bool VornManageThread::exportBlocks (int presetNumber)
{
    const auto status = session.loadPreset (presetNumber) ? session.readPresetStatus() : std::nullopt;

    if (! status)
        return false;

    std::vector<std::pair<uint16_t, juce::String>> blocks;

    for (const auto effectId : status->slots)
        if (effectId != EffectId::none && effectIdToType (effectId) != BlockType::shunt)
            blocks.emplace_back (effectId, effectIdToName (effectId));

    blocks.emplace_back (EffectId::controllers, "Control");
    blocks.emplace_back (EffectId::performance, "Performance");

    // The files keep a number that sorts; what the user reads names the location as the lists do.
    const auto name = status->presetName.trim();
    // Preset 5 with an offset of 1 and the name Lead gives 0006_Lead, and its blocks become
    // 0006_Lead-Control and so on.
    const auto prefix = juce::String (presetNumber + presetNumberOffset).paddedLeft ('0', 4) + "_" + name;
    const auto shownPreset = (formatPresetLocation (presetNumber) + " " + name).trimEnd();
    const OperationArguments noArguments;
    const JobContext context { session, services.device, services, Step(), noArguments, [] (const juce::String&) {} };
    bool complete = true;

    for (const auto& [effectId, blockName] : blocks)
    {
        showStep (0.0, "Exporting Blocks: " + shownPreset + ": " + blockName);
        auto entry = BlockTransfer (context).copyBlockWithCab (effectId, true);

        if (! entry)
        {
            complete = false;
            continue;
        }

        entry->name = prefix + "-" + blockName;
        entry->subFolder = libraryFolderName + "/" + makeLegalFileName (prefix);
        entry->timeStampFileName = false;
        const auto serial = services.blockLibrary.addEntry (std::move (*entry));
        // The entry has been moved away, so its identity comes from the library. run() uses it to
        // take back what didn't reach a file.
        addedEntries.push_back (services.blockLibrary.findEntryBySerial (serial)->identity);
    }

    return complete;
}

} // namespace qb7
