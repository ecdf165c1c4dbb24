/*
 * Stages sounds from .syx files in the open tab's slots, and writes slots read from the device out
 * to such files. An import narrows from a chosen file, through paths that are loaded and checked,
 * to entries handed to an ImportThread; tick() notices its end and calls finishImport(), which
 * fills consecutive slots from importTarget. An export refuses staged changes, lets
 * prepareOperation() read the selection, asks for a destination and then writes one file per slot.
 * Each stage that waits for an answer or a thread hands over to the next by callback, so the state
 * is checked again on the way.
 */
#include "manager/ManageSession.h"

#include "base/Files.h"
#include "base/Version.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/CabDump.h"
#include "model/GlobalConfiguration.h"
#include "widgets/PanelHost.h"

namespace qb7
{

void ManageSession::importFromFile (int target)
{
    if (! canEdit())
        return;

    // A reference, so a missing folder is replaced in the settings themselves and not just for
    // this prompt.
    auto& folder = services.settings.mruDirImport;
    replaceMissingPathWithDocuments (folder);

    const auto title =
        text (tab == ManageTab::presets ? TextId::promptFileImportTitle : TextId::promptFileImportCabIrTitle);

    // The target is an index into the list as it stands now, which is why the answer is dropped
    // once the list has been filled again.
    services.prompts.chooseFileToOpen (title, juce::File (folder), "*.syx",
                                       whileUnchanged (
                                           [this, target] (juce::File file)
                                           {
                                               services.settings.mruDirImport =
                                                   file.getParentDirectory().getFullPathName();
                                               importFiles ({ file.getFullPathName() }, target);
                                           }));
}

void ManageSession::importFiles (juce::StringArray paths, int target)
{
    if (! canEdit() || ! checkRoom (target, (size_t) paths.size(), TextId::promptManagerWarnTooFewTargets))
        return;

    // Natural order puts "Lead 2" before "Lead 10", and this order decides the slots: the first
    // path goes to target, the next to target + 1.
    paths.sortNatural();
    // Every file is loaded and checked before any is passed on, so one bad file abandons the whole
    // import with nothing staged.
    std::vector<BrowserEntry> entries;

    for (const auto& path : paths)
    {
        // JUCE's File expects an absolute path; anything else becomes the empty File.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        auto data = file.isDirectory() ? std::nullopt : loadFile (file);

        if (! data)
            return file.isDirectory() ? warn (TextId::promptManagerWarnImport)
                                      : warn ("Unable to import file.\n" + describeUnreadableFile (file));

        const auto refusal =
            checkImportFile (file, *data, paths.size() > 1, tab, services.device.getModelByte(), services.texts);

        if (refusal.isNotEmpty())
            return warn (refusal);

        entries.push_back ({ file, file.getFileName(),
                             tab == ManageTab::presets ? BrowserEntry::Kind::preset : BrowserEntry::Kind::cab,
                             std::move (*data) });
    }

    importEntries (std::move (entries), target);
}

void ManageSession::importEntries (std::vector<BrowserEntry> entries, int target)
{
    // Callers may come here directly with entries of their own, so the checks of importFiles() are
    // repeated.
    if (! canEdit() || entries.empty() || ! checkRoom (target, entries.size(), TextId::promptManagerWarnTooFewTargets))
        return;

    const ImportOptions options { tab, services.device.getModelByte(),
                                  (IrProcessingMode) services.settings.irProcessingMode,
                                  (IrOutputFormat) services.settings.irOutputFormat };
    const auto targets = getRange (target, entries.size());

    // An Action must be copyable and its captures are const when it runs, so the entries sit
    // behind a shared pointer from which they can still be moved. That move also means that the
    // edit can run only once.
    confirmReplacing (
        targets,
        [this, target, options, shared = std::make_shared<std::vector<BrowserEntry>> (std::move (entries))]
        {
            // Remembered for finishImport(). From the next line on, isWorking() is true, which
            // makes whileUnchanged() drop late answers.
            importTarget = target;
            importer = std::make_unique<ImportThread> (std::move (*shared), options);
        });
}

void ManageSession::finishImport()
{
    // Taking the thread out of the member first ends the import as far as isWorking() can tell,
    // before any warning or listener call. The local keeps the results alive until the return.
    const auto ended = std::move (importer);
    const auto& results = ended->getResults();

    // All or nothing: a single result without a slot rejects the import before the first slot is
    // staged. Results and entries share their order, so the position of the bad result finds its
    // entry.
    if (const auto bad = std::ranges::find_if (results, [] (auto& result) { return ! result.slot; });
        bad != results.end())
    {
        const auto& entry = ended->entries[size_t (bad - results.begin())];
        const auto what = entry.name == entry.file.getFileName()
                              ? entry.name.quoted()
                              : entry.name.quoted() + " from " + entry.file.getFileName().quoted();
        return warn ("Unable to import " + what + ".\n" + bad->problem);
    }

    SlotIndexes filled;

    for (const auto& result : results)
    {
        // The size is read before the push, so with importTarget 5 three results go to 5, 6 and 7.
        filled.push_back (importTarget + (int) filled.size());
        slots.setSlot (filled.back(), *result.slot);
    }

    slotsWereEdited();
    listener.selectSlots (filled);
}

//==============================================================================
void ManageSession::exportSlots (const SlotIndexes& selection)
{
    if (! canEdit())
        return;

    if (slots.hasChanges())
        return warn (TextId::promptManagerWarnExport);

    // Copies read earlier are dropped, so that the export takes what prepareOperation() reads now.
    for (const auto index : selection)
        slots.forgetData (index);

    prepareOperation (selection, {},
                      [this, selection]
                      {
                          auto filled = selection;
                          // Empty cabs are left out quietly as long as something else remains to
                          // be written.
                          std::erase_if (filled, [this] (int index) { return slots.isCabSlotEmpty (index); });

                          if (filled.empty())
                              warn ("Nothing to export.\nThe selected User Cabs are EMPTY.");
                          else
                              chooseExportFiles (filled);
                      });
}

juce::String ManageSession::getExportName (int index) const
{
    // The location comes first, as in "B2_LeadDry" for a preset "Lead/Dry" at B2, whose slash
    // JUCE's pass removes.
    return makeLegalFileName (juce::File::createLegalFileName (getSlotNumberText (index) + "_" + slots[index].name));
}

void ManageSession::chooseExportFiles (const SlotIndexes& indexes)
{
    auto start = services.settings.mruDirectory;
    replaceMissingPathWithDocuments (start);

    const auto title = text (TextId::promptFileExportTitle);

    // For a single slot the user settles the full file name, so getFile ignores its index. For
    // several, only the folder is chosen and the names are made up.
    if (indexes.size() == 1)
        return services.prompts.chooseFileToSave (
            title, juce::File (start).getChildFile (getExportName (indexes[0]) + ".syx"), ".syx",
            whileUnchanged ([this, indexes] (juce::File file)
                            { writeExportFiles (indexes, file.getParentDirectory(), [&] (int) { return file; }); }));

    services.prompts.chooseFolder (
        title, juce::File (start),
        whileUnchanged (
            [this, indexes] (juce::File folder)
            {
                // Capturing by reference is enough, because writeExportFiles() is done with
                // getFile when it returns.
                writeExportFiles (indexes, folder,
                                  [&] (int index) {
                                      return makeTimestampedName (folder, getExportName (index), ".syx", false)
                                          .value_or (juce::File());
                                  });
            }));
}

void ManageSession::writeExportFiles (const SlotIndexes& indexes, const juce::File& folder,
                                      const std::function<juce::File (int)>& getFile)
{
    services.settings.mruDirectory = juce::File::addTrailingSeparator (folder.getFullPathName());

    for (const auto index : indexes)
    {
        // The copy has to come before forgetData(), which would otherwise leave nothing to write.
        auto data = slots[index].data;
        slots.forgetData (index);

        // Presets are already held as dumps, while a cabinet is a bare image that has to be
        // wrapped for a file. A failed encoding leaves no data and is reported below like a failed
        // read.
        if (tab == ManageTab::cabs && ! data.empty())
            data = encodeSysexDump (data, CabTarget::file, 0, services.device.getModelByte()).value_or (Bytes());

        const auto file = getFile (index);
        // A failed save names its file and what stood in the way.
        const auto result = data.empty() ? juce::Result::fail (file.getFullPathName()
                                                               + ": The data could not be read from the QB7.")
                                         : saveDataToFile (file, data);

        // The first failure ends the export; files written before it stay on disk.
        if (result.failed())
            return services.prompts.showAlert (Prompts::Icon::warning, applicationName, result.getErrorMessage());
    }

    services.host.showBubbleMessage ("Export complete.");
}

} // namespace qb7
