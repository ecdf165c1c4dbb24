/*
 * Drives the cabinet name label and the cabinet number readout with mouse, keyboard and file
 * drops, then checks what reaches the simulated unit. Imports and exports run as device
 * operations, so a test starts one through a label, calls finish() and only then looks at the
 * unit. File choosers, menus and messages go through prompts, which the tests answer and inspect.
 * Banks and slots count from 0 here, while the readout shows numbers from 1.
 */
#include "controls/cabinet/QB7CabNameLabel.h"
#include "controls/cabinet/QB7CabNumReadout.h"
#include "skin/SkinValues.h"
#include "support/ControlRig.h"
#include "support/Gestures.h"

#include <gtest/gtest.h>

namespace qb7::test
{

struct CabinetControls : testing::Test, ControlRig
{
    const juce::XmlElement* getTemplate (const char* name) const
    {
        return findSkinWidget (skin.getSection ("GenericControls"), name);
    }

    std::unique_ptr<QB7CabNameLabel> makeLabel (int bank, int slot)
    {
        WidgetSkin style;
        loadLabelSkin (&skin, getTemplate ("labelCabName"), style);

        auto label = createCabNameLabelFromSkin (style, controls.getContext());
        label->setCabBank (bank);
        label->setCabSlot (slot);
        return label;
    }

    // Writes 2400 frames at 48 kHz, which is 50 ms, of a cosine that starts at 0.8 and decays by a
    // factor of e every 200 frames. The second channel has twice the frequency of the first, so
    // the two channels differ.
    juce::File writeStereoWav() const
    {
        juce::AudioBuffer<float> buffer (2, 2400);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (
                    channel, i, 0.8f * std::exp ((float) -i / 200.0f) * std::cos ((float) (i * (channel + 1)) / 5.0f));

        // The capital extension makes the import accept .WAV as well as .wav, and the name before
        // it becomes the cabinet's name.
        const auto file = temp / "Oak 2x12.WAV";
        // The writer takes over the released stream. It is destroyed before the caller gets the
        // file, which completes the WAV on disk.
        const std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), 48000.0, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

    static void drop (QB7CabNameLabel& label, const juce::File& file)
    {
        dropFiles (label, centreOf (label), { file.getFullPathName() });
        pumpMessages();
    }

    // Returns false when the menu does not offer the item, which the scratchpad test relies on.
    bool chooseFromMenu (QB7CabNameLabel& label, const char* item)
    {
        rightClick (label);
        return prompts.chooseMenuItem (item);
    }

    const TempFolder temp;
};

TEST_F (CabinetControls, ADroppedWavReachesTheUnitExportsAndImportsUnchanged)
{
    const auto first = makeLabel (0, 40), second = makeLabel (0, 41);
    drop (*first, writeStereoWav());
    ASSERT_TRUE (finish (Operation::importUserCab));
    // The label is told to read the cabinet again once the import is over, before its text is
    // compared.
    first->refreshCabinet();
    EXPECT_EQ (first->getText(), "Oak 2x12 (L)");
    EXPECT_EQ (unit.getCabinetName (40), "Oak 2x12 (L)");

    ASSERT_TRUE (chooseFromMenu (*first, "Export Cab..."));
    ASSERT_TRUE (finish (Operation::exportUserCab));
    // The name is given without an extension. The import below picks "oak.syx", so the export has
    // to add it.
    ASSERT_TRUE (prompts.pickFile (temp / "oak"));

    ASSERT_TRUE (chooseFromMenu (*second, "Import Cab..."));
    // The import must go to slot 41, the one shown when the menu item was chosen, and not to slot
    // 42.
    second->setCabSlot (42); // A footswitch, while the chooser is open.
    ASSERT_TRUE (prompts.pickFile (temp / "oak.syx"));
    ASSERT_TRUE (finish (Operation::importUserCab));
    EXPECT_TRUE (unit.getCabinetImage (41) == unit.getCabinetImage (40));
    EXPECT_TRUE (prompts.asked.empty());
}

TEST_F (CabinetControls, ARefusedImportSaysWhy)
{
    const auto wav = writeStereoWav(), notes = temp / "notes.txt", quiet = temp / "quiet.ir";
    notes.replaceWithText ("not a cabinet");
    // Everything in this file is zero except the appended 2. Its .ir extension is an accepted one,
    // so it is refused for its content, unlike the .txt file.
    Bytes silence (64);
    appendU32 (silence, 2);
    silence.resize (silence.size() + 8);
    ASSERT_TRUE (saveDataToFile (quiet, silence));

    // The first two rows aim at a usable slot, so the file is at fault. The others use a good WAV,
    // so the destination is at fault: bank 2, slot -1, and slot 2 of bank 1, whose slot 1 is
    // accepted further down.
    const std::tuple<int, int, juce::File, const char*> cases[] {
        { 0, 3, notes, "Unable to import \"notes.txt\".\nOnly .syx, .ir and .wav files hold cabinets." },
        { 0, 3, quiet, "Unable to import \"quiet.ir\".\nIt is silent" },
        { 2, 3, wav, "please select a User or Scratchpad bank." },
        { 0, -1, wav, "please select a User or Scratchpad bank." },
        { 1, 2, wav, "please select a User or Scratchpad bank." },
    };

    for (const auto& [bank, slot, file, message] : cases)
    {
        // Without this, a message left by an earlier row with the same text would satisfy the
        // check.
        prompts.asked.clear();
        drop (*makeLabel (bank, slot), file);
        EXPECT_TRUE (prompts.wasShown (message)) << bank << ", " << slot;
        // A refused file is turned down before any device operation starts.
        EXPECT_FALSE (device.isActive (Operation::importUserCab));
    }

    const auto scratchpad = makeLabel (1, 1);
    EXPECT_FALSE (chooseFromMenu (*scratchpad, "Export Cab..."));
    // The second drop has to come before finish(), because it is the running import that makes the
    // label refuse it.
    drop (*scratchpad, wav);
    drop (*scratchpad, wav);
    EXPECT_TRUE (prompts.wasShown ("still being imported"));
    EXPECT_TRUE (finish (Operation::importUserCab));
}

TEST_F (CabinetControls, AnExportStaysInItsFolderAndAFailedOneSavesNothingLater)
{
    auto image = unit.getCabinetImage (0);
    // The eight characters replace the start of the image, where the name is read from. Joined to
    // a folder as it stands, such a name would lead two levels up.
    std::ranges::copy (std::string_view ("../../up"), image.begin());
    unit.setCabinetImage (0, image);
    settings.mruDirectory = temp.folder.getFullPathName();

    const auto label = makeLabel (0, 0);
    ASSERT_TRUE (chooseFromMenu (*label, "Export Cab..."));
    ASSERT_TRUE (finish (Operation::exportUserCab));
    EXPECT_TRUE (prompts.fileRequest.start.getParentDirectory() == temp.folder);
    // An empty choice stands for a cancelled chooser, which clears the way for the second export.
    ASSERT_TRUE (prompts.pickFiles ({}));

    ASSERT_TRUE (chooseFromMenu (*label, "Export Cab..."));
    // The label's export is cancelled before its data arrives. The next export is started on the
    // device directly, so its completion must not open a chooser on behalf of the label's
    // abandoned request.
    device.cancelAllOperations();
    sync();
    ASSERT_TRUE (device.exportUserCab (CabBank::user, 5));
    ASSERT_TRUE (finish (Operation::exportUserCab));
    EXPECT_FALSE (prompts.isChoosingFiles());
}

TEST_F (CabinetControls, TheNumberCountsFromOneAndMarksALumirisCabinet)
{
    CabNumReadoutSkin style;
    loadCabNumReadoutSkin (&skin, getTemplate ("readoutCabNumber"), style);
    const auto number = createCabNumReadoutFromSkin (style, controls.getContext());
    CodeRecorder codes (*number);

    // An empty record stands for slot 0, shown as 1.
    number->showRecord ({});
    EXPECT_EQ (number->getValueText(), "1");

    rightClick (*number, { 10, 10 });
    EXPECT_EQ (codes.take(), std::vector { 2 });
    pressKey (*number, juce::KeyPress::leftKey, Keys::command);
    EXPECT_EQ (codes.take(), std::vector { 8 });

    pressKey (*number, juce::KeyPress::returnKey);
    // The first Return opens the editor and the second commits it. The letter is dropped from
    // "1x2", so 12 is requested.
    typeText (*number, "1x2");
    pressKey (*number, juce::KeyPress::returnKey);
    pumpMessages();
    EXPECT_EQ (codes.take(), std::vector { 10 });
    EXPECT_EQ (number->getRequestedValue(), 12.0f);

    // Only the type differs in a way the tooltip should show: slot 1 is marked and slot 0 is not.
    device.setNameListEntry (CabBank::user, 0, "Plain", CabIrType::standard);
    device.setNameListEntry (CabBank::user, 1, "Bright", CabIrType::lumiris);
    number->setCabBank (0);

    for (const auto slot : { 0, 1 })
    {
        number->setCabSlot (slot);
        EXPECT_EQ (findDescendant<KVSLabelComponent> (*number)->getTooltip().startsWith ("Lumiris"), slot == 1);
    }
}

} // namespace qb7::test
