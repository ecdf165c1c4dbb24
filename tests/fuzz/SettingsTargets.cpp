/*
 * Runs arbitrary bytes through the readers of the settings, the language file, the tool's settings
 * and the save journal. The three XML readers first turn away input that names a path outside the
 * sandbox, then write the bytes to the file that the reader loads and use what it made of them.
 * The journal is parsed straight from memory, then written and read again to see that no entry is
 * lost. Every reader works under one sandbox folder that Scratch empties when it ends, so two
 * Scratch objects must never be alive at once.
 */
#include "fuzz/Targets.h"

#include "base/Files.h"
#include "base/Text.h"
#include "base/Xml.h"
#include "device/protocol/EffectIds.h"
#include "formats/CabDump.h"
#include "manager/slots/SaveJournal.h"
#include "model/DefaultTexts.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "simulator/SimulatedUnit.h"
#include "support/FakePrompts.h"
#include "updates/tool/KorvaneBotSettings.h"

namespace qb7::fuzz
{
namespace
{
    /** A folder for one input. Once it is done, the sandbox is emptied of all that the input made. */
    struct Scratch
    {
        Scratch() { use (folder.createDirectory()); }

        ~Scratch()
        {
            // Takes the whole sandbox, not just the scratch folder, because readers also write
            // into the home folder. It is made again at once, since HOME is set to it only once,
            // at the start.
            use (getSandbox().deleteRecursively());
            use (getSandbox().createDirectory());
        }

        const juce::File folder = getSandbox().getChildFile ("scratch");
    };

    // The path must lie below the sandbox: isAChildOf does not count the sandbox folder itself.
    bool isInSandbox (const juce::String& path)
    {
        // Another user's home, as in "~name/folder", may be anywhere, and one that is unknown is no absolute path.
        return (path.startsWithChar ('/') || path.startsWith ("~/")) && juce::File (path).isAChildOf (getSandbox());
    }

    /** Whether every path that the XML holds lies in the sandbox: the settings name folders that get made. */
    bool staysInSandbox (const juce::XmlElement& element)
    {
        for (int index = 0; index < element.getNumAttributes(); ++index)
        {
            const auto value = element.getAttributeValue (index);

            // A relative value such as "a/b" passes, but "a/../../b" does not, since it could
            // climb out of the folder it is added to. JUCE keeps the content of a text node as an
            // attribute too, so this loop also sees plain text.
            if (value.contains ("..") || (juce::File::isAbsolutePath (value) && ! isInSandbox (value)))
                return false;
        }

        for (const auto* child : element.getChildIterator())
            if (! staysInSandbox (*child))
                return false;

        return true;
    }

    /** Whether the file names no folder outside the sandbox. It is read as the readers read it. */
    bool isSafeToRead (ByteSpan data)
    {
        const auto xml = parseXml (decodeText (data));
        // Bytes that are no XML hold no attribute to check and pass, so the readers get broken
        // files as well.
        return xml == nullptr || staysInSandbox (*xml);
    }

    // Each pair becomes a VALUE element with the key as its name and the value as its val, the
    // form in which JUCE stores a PropertySet.
    Bytes makeSettingsFile (std::initializer_list<std::pair<const char*, juce::var>> values)
    {
        juce::PropertySet properties;

        for (const auto& [key, value] : values)
            properties.setValue (key, value);

        return toBytes (properties.createXml ("PROPERTIES")->toString());
    }

    //==============================================================================
    void readSettings (ByteSpan data)
    {
        if (! isSafeToRead (data))
            return;

        // Declared first so that it is destroyed last, after the settings that use its folder.
        const Scratch scratch;
        QB7GlobalConfiguration settings (scratch.folder);
        use (saveDataToFile (settings.getSettingsFile(), data));

        test::FakePrompts prompts;
        settings.load (prompts);
        use (settings.save());
    }

    Samples sampleSettings()
    {
        // The home folder is that of whichever process reads them.
        return { makeSettingsFile ({ { "PROMPT_EDITED", 0 },
                                     { "GLOBAL_REFRESH_RATE", 2 },
                                     { "LANGUAGE", 1 },
                                     { "TEMPLATES_DIR", "~/Documents/Templates/" },
                                     { "IR_OUTPUT_FORMAT", 1 },
                                     { "BROWSER_SPLITTER_PRESET", 0.4 },
                                     { "MIDI_IN", "QB7" } }) };
    }

    void readLanguage (ByteSpan data)
    {
        if (! isSafeToRead (data))
            return;

        const Scratch scratch;
        use (saveDataToFile (scratch.folder.getChildFile ("english.kvlang"), data));
        const LanguageStrings texts (scratch.folder);

        // The last index is one past the default texts, so getText is also asked for an id that
        // has none.
        for (size_t index = 0; index <= getDefaultTexts().size(); ++index)
            use (texts.getText ((TextId) index));
    }

    Samples sampleLanguage()
    {
        const auto texts = getDefaultTexts();
        // The keys come from the default texts, which must number at least six. The angle brackets
        // are escaped when the XML is written.
        return { makeSettingsFile ({ { texts[0].key, "Bypass" }, { texts[5].key, "<number> <name> <name2>" } }) };
    }

    void readToolSettings (ByteSpan data)
    {
        if (! isSafeToRead (data))
            return;

        const Scratch scratch;
        // This path is not built from the scratch folder, so its parent has to be made here.
        const auto file = KorvaneBotSettings::getFile();
        use (file.getParentDirectory().createDirectory(), saveDataToFile (file, data));

        KorvaneBotSettings settings;
        use (settings.getSendLocation(), settings.getReceiveFolder(), settings.isSkipped ({ 0x15, 1, 4 }));
        settings.skip ({ 0x15, 2, 0 });
    }

    Samples sampleToolSettings()
    {
        return { makeSettingsFile ({ { "SEND_DIR", "~" },
                                     { "RCV_DIR", "~/Backups" },
                                     { "HIDE_LEGACY", 1 },
                                     { "SKIP_FW", "[21,1,5];[7,3,0];" } }) };
    }

    //==============================================================================
    /** As the next start takes a journal: it finishes the save, puts the sounds back or keeps them as files. */
    void readJournal (ByteSpan data)
    {
        // Input that is no journal ends here, before any folder is made.
        const auto journal = parseSaveJournal (data);

        if (! journal)
            return;

        // An entry at index 0 with origin 1 is named by location 1; without an origin, its own
        // index serves.
        for (const auto& [index, slot, oldName] : journal->entries)
            use (formatPresetLocation (slot.origin.value_or (index)), makeLegalFileName (oldName + "_" + slot.name),
                 journal->tab == ManageTab::cabs ? encodeSysexDump (slot.data, CabTarget::file, 0, journal->model)
                                                 : std::nullopt);

        // What was read is written back as it was.
        const Scratch scratch;
        const auto file = getSaveJournalFile (scratch.folder);

        // A write that fails is let pass. After one that worked, two entries must come back as
        // two, or the abort reports the input as a crash; only their number is compared.
        if (writeSaveJournal (file, *journal).wasOk())
            if (const auto again = readSaveJournal (file); ! again || again->entries.size() != journal->entries.size())
                std::abort();
    }

    Samples sampleJournal()
    {
        const Scratch scratch;
        const sim::SimulatedUnit unit;
        const auto file = getSaveJournalFile (scratch.folder);
        Samples samples;

        for (const auto tab : { ManageTab::presets, ManageTab::cabs })
        {
            const auto sound = tab == ManageTab::presets ? unit.getPresetImage (1) : unit.getCabinetImage (0);
            const ManageSlot moved { .name = "Harrow", .colourId = 3, .data = sound, .origin = 1, .changed = true };
            const ManageSlot cleared { .name = ManageSlot::emptyName, .cleared = true };

            // Harrow moves from slot 1 to slot 0, over Lamplight, and slot 1 is left cleared. Both
            // passes write the same file, so each is loaded before the next replaces it.
            if (writeSaveJournal (file, { tab, 0x15, { { 0, moved, "Lamplight" }, { 1, cleared, "Harrow" } } })
                    .wasOk())
                samples.push_back (*loadFile (file));
        }

        return samples;
    }

    constexpr Target targets[] {
        { "settings", readSettings, sampleSettings },
        { "language", readLanguage, sampleLanguage },
        { "toolsettings", readToolSettings, sampleToolSettings },
        { "journal", readJournal, sampleJournal },
    };
} // namespace

// The span points into a static array, so it stays valid after the call.
std::span<const Target> getSettingsTargets() { return targets; }

} // namespace qb7::fuzz
