/*
 * Judges whether a file may go into a slot of the manager, and converts entries to slots on a
 * thread of its own. checkImportFile() weighs the extension, the frames, and the kind and model of
 * the data, and answers with a text for the user or an empty string. convertToSlot() does the
 * actual decoding and reports its own problems, since data can pass the check and still not
 * convert. ImportThread applies it to its entries in order and counts the finished ones.
 */
#include "manager/slots/SlotImport.h"

#include "device/ops/PresetImport.h"
#include "device/protocol/DeviceModels.h"
#include "device/protocol/SysExFiles.h"
#include "formats/CabDump.h"
#include "formats/DumpFileCheck.h"
#include "formats/NameField.h"
#include "formats/PresetTranslator.h"
#include "model/LanguageStrings.h"

namespace qb7
{

namespace
{
bool isBundle (SysExFileKind kind) { return kind == SysExFileKind::bundle || kind == SysExFileKind::bundles; }

juce::String describePresetRefusal (SysExFileKind kind, uint8_t fileModel, const LanguageStrings& texts)
{
    // findRefusal() has already let a preset of a compatible model through, so one that arrives
    // here has the wrong model.
    if (kind == SysExFileKind::preset)
        return texts.getText (TextId::promptFileImportWarnWrongModel)
            .replace ("<KVSMODEL>", getDeviceModelName (fileModel));

    return texts.getText (kind == SysExFileKind::cab       ? TextId::promptFileImportWarnCabIr
                          : isBundle (kind)                ? TextId::promptManagerWarnPresetBundleVmpresets
                          : kind == SysExFileKind::presets ? TextId::promptFileImportWarnUseBrowser
                                                           : TextId::promptManagerWarnImport);
}

juce::String describeCabRefusal (SysExFileKind kind, const juce::File& file, ByteSpan data,
                                 const LanguageStrings& texts)
{
    // A cabinet arrives here either for its high resolution or for its model. The second case
    // falls through to the general text at the end.
    if (kind == SysExFileKind::cab && isHighResolutionCabData (data))
        return "Broadtap(tm) IR files can not be loaded into the standard resolution User Cab bank.";

    // The extension counts only when the content was not recognised, so a SysEx cabinet named .wav
    // is still judged as a cabinet.
    const bool isAudio = kind == SysExFileKind::unknown && file.hasFileExtension ("ir;wav");

    return texts.getText (kind == SysExFileKind::preset ? TextId::promptFileImportWarnPreset
                          : isBundle (kind)             ? TextId::promptManagerWarnPresetBundleVmcabs
                          : isAudio                     ? TextId::promptFileImportWarnUseBrowser
                                                        : TextId::promptManagerWarnImport);
}

ImportedSlot convertPreset (const BrowserEntry& entry, uint8_t model)
{
    PresetTranslator translator;

    if (! translator.loadSysexDump (entry.data, getFrameModel (entry.data)))
    {
        // A failed load has two explanations: the frames are faulty, and the check can say how, or
        // they are whole but don't make up a preset.
        const auto check = checkDumpFile (entry.data);
        return { std::nullopt, check.isWhole() ? "The file holds no whole preset." : check.describe() };
    }

    if (! translator.convertToModel (model))
        return { std::nullopt, "Its preset can't be converted for the " + getDeviceModelName (model) + "." };

    return { ManageSlot { .name = translator.getPresetName(), .data = translator.writeSysexDump() }, {} };
}

IrImportEntry readImpulseResponse (const BrowserEntry& entry)
{
    using enum BrowserEntry::Kind;

    switch (entry.kind)
    {
        case cab:
        case broadtapCab: return CabIrImporter::loadCabSysex (entry.data);
        case rawIr:
        case broadtapRawIr: return parseIrFileData (entry.data);
        case wavMono:
        case wavLeft: return CabIrImporter::readWavFile (entry.file, 0);
        case wavRight: return CabIrImporter::readWavFile (entry.file, 1);
        case preset: break;
    }

    return {};
}

// Before each fallback name is written, the name field of the image is read again: the file's name
// goes in first, and "Untitled" only if the field still reads as empty or as the name of an empty
// slot.
ImportedSlot convertCabFile (const BrowserEntry& entry, const ImportOptions& options)
{
    const auto read = readImpulseResponse (entry);
    auto image = CabIrImporter::processIr (read, options.processing, options.format);

    if (! image)
        return { std::nullopt, CabIrImporter::describeProblem (read) };

    // A cabinet without a name would be listed, and from then on treated, as an empty slot.
    for (const auto& name : { entry.file.getFileNameWithoutExtension(), juce::String ("Untitled") })
        if (const auto own = getNameFromNameField (*image); own.isEmpty() || own == ManageSlot::emptyName)
            writeNameField (*image, name);

    // Members are initialised in the order written, so the name and the type are read before the
    // image is moved away. The data has to stay last.
    return { ManageSlot { .name = getNameFromNameField (*image),
                          .isLumiris = getCabImageType (*image) == CabImageType::lumiris,
                          .data = std::move (*image) },
             {} };
}

juce::String findRefusal (const juce::File& file, ByteSpan data, bool isOneOfSeveral, ManageTab tab,
                          uint8_t connectedModel, const LanguageStrings& texts)
{
    if (file.hasFileExtension ("kvsBundle"))
        return "You are importing one or more Preset+Cab Bundles.\n\nTo import Preset+Cab Bundles, please use "
               "\"Import Preset\" from the editor's Preset menu.";

    // Frames that are damaged or doubled would make the file look like another kind of file.
    if (const auto check = checkDumpFile (data); ! check.isWhole() && check.fault != DumpFileCheck::Fault::notSysEx)
        return "Unable to import.\n" + check.describe();

    // Data that is not SysEx at all also gets this far, so that an audio file can be given a text
    // of its own.
    const auto kind = identifySysExFileKind (data);
    const bool wantsPreset = tab == ManageTab::presets;

    if (wantsPreset ? kind == SysExFileKind::preset && isMessageFromCompatibleModel (data, connectedModel)
                    : kind == SysExFileKind::cab && ! isHighResolutionCabData (data)
                          && areModelsCompatible (connectedModel, getFrameModel (data)))
        return {};

    if (kind == SysExFileKind::system)
        return texts.getText (TextId::promptFileImportWarnSystemBank);

    if (isOneOfSeveral)
        return texts.getText (wantsPreset ? TextId::promptMultiFileImportNotPreset
                                          : TextId::promptMultiFileImportNotCabIr);

    return wantsPreset ? describePresetRefusal (kind, getFrameModel (data), texts)
                       : describeCabRefusal (kind, file, data, texts);
}

} // namespace

juce::String checkImportFile (const juce::File& file, ByteSpan data, bool isOneOfSeveral, ManageTab tab,
                              uint8_t connectedModel, const LanguageStrings& texts)
{
    const auto refusal = findRefusal (file, data, isOneOfSeveral, tab, connectedModel, texts);
    return refusal.isEmpty() ? refusal : refusal + "\n\n" + file.getFullPathName();
}

ImportedSlot convertToSlot (const BrowserEntry& entry, const ImportOptions& options)
{
    return options.tab == ManageTab::presets ? convertPreset (entry, options.model) : convertCabFile (entry, options);
}

//==============================================================================
ImportThread::ImportThread (std::vector<BrowserEntry> entriesToConvert, ImportOptions importOptions)
    : Thread ("ImportThread"), entries (std::move (entriesToConvert)), options (importOptions)
{
    startThread();
}

// Waits without a time limit, so the thread is never killed in the middle of an entry. The wait
// has to happen here, before the members that run() uses are destroyed.
ImportThread::~ImportThread() { stopThread (-1); }

void ImportThread::run()
{
    // The count goes up only after the result is stored, so a reader that sees it reach the number
    // of entries finds all results in place. After two of three entries the progress is 2/3. A
    // stop before the last entry leaves the count short, and hasFinished() stays false.
    for (; numDone < entries.size() && ! threadShouldExit(); ++numDone)
        results.push_back (convertToSlot (entries[numDone], options));
}

} // namespace qb7
