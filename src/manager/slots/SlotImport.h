#pragma once

#include "formats/CabIrImporter.h"
#include "manager/browser/BrowserEntry.h"
#include "manager/slots/ManageSlotList.h"

namespace qb7
{

/** Why a file that was chosen or dropped cannot go into a slot, in words for the user; empty when it can. */
[[nodiscard]] juce::String checkImportFile (const juce::File&, ByteSpan data, bool isOneOfSeveral, ManageTab,
                                            uint8_t connectedModel, const LanguageStrings&);

struct ImportOptions
{
    ManageTab tab = ManageTab::presets;
    uint8_t model = 0;
    IrProcessingMode processing = IrProcessingMode::none;
    IrOutputFormat format = IrOutputFormat::normal;
};

/** What a slot holds once the entry is imported; nothing when the entry is damaged or of the wrong kind, and then the
    problem says why.
*/
struct ImportedSlot
{
    std::optional<ManageSlot> slot;
    juce::String problem;
};

[[nodiscard]] ImportedSlot convertToSlot (const BrowserEntry&, const ImportOptions&);

/** Converts entries, from its construction until all are done. Deleting it waits for one entry at most. */
class ImportThread : private juce::Thread
{
public:
    ImportThread (std::vector<BrowserEntry>, ImportOptions);
    ~ImportThread() override;

    double getProgress() const { return (double) numDone / (double) std::max<size_t> (entries.size(), 1); }
    bool hasFinished() const { return numDone == entries.size(); }

    /** One for each entry. Only to be read once it has finished. */
    const std::vector<ImportedSlot>& getResults() const { return results; }

    const std::vector<BrowserEntry> entries;

private:
    void run() override;

    const ImportOptions options;
    std::vector<ImportedSlot> results;
    std::atomic<size_t> numDone { 0 };
};

} // namespace qb7
