/*
 * Drives the strip as a user would, through buttons, commands, file choosers and dropped files,
 * and then compares the simulated unit's memory and the files on disk with what was there before.
 * Choosers and questions are answered through prompts, so a test has to answer what a command
 * asked before it looks at the outcome. Nearly every gesture goes through a helper that settles
 * the rig first, which is why expectations can follow it directly.
 */
#include "StripRig.h"

#include "formats/DumpFrames.h"

#include <filesystem>

namespace qb7::test
{

namespace
{
// Takes the first part by value, so the caller's own bytes stay as they were and calls can be
// nested.
Bytes joined (Bytes first, const Bytes& second)
{
    append (first, second);
    return first;
}

// Builds a header and a footer with nothing between them, which is enough for the import to
// recognise firmware and tell which model it is for.
Bytes makeFirmware (uint8_t model)
{
    return joined (buildSysExMessage (SysExFunction::firmwareHeader, Bytes (5), model),
                   buildSysExMessage (SysExFunction::firmwareFooter, Bytes (5), model));
}

int countFiles (const juce::String& folder)
{
    return juce::File (folder).getNumberOfChildFiles (juce::File::findFiles);
}
} // namespace

TEST_F (StripTest, ASnapshotBringsAWreckedPresetBack)
{
    const auto original = unit.getMemory().editBuffer;
    // One snapshot is taken before the edit and one after it, so the oldest holds the original
    // sound and the folder ends up with two files.
    press ("btnSnapshot");
    editPreset();
    press ("btnSnapshot");
    EXPECT_EQ (countFiles (settings.snapshotsDir), 2);

    // Builds the menu afresh on every call and keeps the text of the last item, since the oldest
    // snapshot is listed last. A failed assertion in here leaves the lambda, not the test.
    const auto chooseOldest = [&]
    {
        const auto menu = strip.createSnapshotListMenu();
        juce::String oldest;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            oldest = it.getItem().text;

        EXPECT_TRUE (oldest.startsWith ("1: Glass Porch_")) << oldest;
        press ("btnSnapshotArrow");
        ASSERT_TRUE (prompts.chooseMenuItem (oldest));
    };

    chooseOldest();
    answer ("OK");
    EXPECT_TRUE (unit.getMemory().editBuffer == original);

    // The menu must go on offering the snapshot after its file has gone, so that choosing it ends
    // in a message rather than in a changed preset.
    juce::File (settings.snapshotsDir).deleteRecursively();
    chooseOldest();
    EXPECT_TRUE (prompts.wasShown ("Unable to locate snapshot file"));
}

TEST_F (StripTest, ADamagedDumpWritesNoFile)
{
    // This snapshot is made while the dumps are still whole. It is the one file that the count at
    // the end expects.
    press ("btnSnapshot");

    // Every dump frame after the first, so that no repeat of the request, however soon it goes out, is whole.
    for (int frame = 2; frame <= 1000; ++frame)
        unit.damageChecksum (frame, (int) SysExFunction::presetData);

    // Calls the command directly and runs until a prompt is up, because the error comes after the
    // strip has asked the unit for its dump.
    ASSERT_TRUE (commands.perform (CommandId::saveSnapshot));
    ASSERT_TRUE (runUntil ([&] { return prompts.isShowing(); }));
    EXPECT_EQ (countFiles (settings.snapshotsDir), 1);
}

TEST_F (StripTest, AnExportAsksAboutTheFinalNameAndCanBeDroppedBack)
{
    const auto original = unit.getMemory().editBuffer;
    const auto file = files / "Mine.syx";
    ASSERT_TRUE (saveTextToFile (file, "precious").wasOk());

    perform (CommandId::exportPreset);
    EXPECT_EQ (prompts.fileRequest.start.getFileNameWithoutExtension(), "Glass Porch");
    // The name is picked without an extension. The question about overwriting must be about
    // Mine.syx, the name that is really written, and the old text must still be there until it is
    // answered.
    ASSERT_TRUE (prompts.pickFile (files / "Mine"));
    EXPECT_EQ (file.loadFileAsString(), "precious");
    answer (prompts.asked.back().buttons[0]);
    EXPECT_EQ (juce::File (settings.mruDirectory), files.folder);

    // Moves the unit to another preset, so that the dropped file has something to bring back.
    unit.selectPreset (5);
    settle();
    dropFiles (strip, { 600, 210 }, { file.getFullPathName() });
    settle();
    EXPECT_TRUE (unit.getMemory().editBuffer == original);
    EXPECT_EQ (textOf ("editPresetName"), "Glass Porch");
    EXPECT_TRUE (find ("editPresetName").isEnabled());
}

TEST_F (StripTest, TemplatesLiveInTheirOwnFolder)
{
    perform (CommandId::saveAsTemplate);
    // Kept in a variable because the name is needed again after the next chooser has been opened.
    const auto suggestion = prompts.fileRequest.start;
    EXPECT_EQ (suggestion.getParentDirectory(), juce::File (settings.templatesDir));
    ASSERT_TRUE (prompts.pickFile (suggestion));

    // Clears the preset first, so that the amp found in slot 1 at the end can only have come from
    // the template.
    perform (CommandId::clearPreset);
    perform (CommandId::newFromTemplate);
    ASSERT_TRUE (prompts.pickFile (suggestion.withFileExtension (".syx")));
    prompts.press ("OK");
    settle();
    EXPECT_EQ (unit.getStatus().slots[1], EffectId::amp1);
}

TEST_F (StripTest, ImportRefusesAllButAWholePresetOrOurFirmware)
{
    // Flips one bit halfway through the dump, which the import is expected to report as a message
    // that is broken off.
    auto damaged = unit.getPresetDump (3);
    damaged[damaged.size() / 2] ^= 1;

    // Flips a bit in the first payload byte and leaves the framing whole, so that just the
    // checksum of one message is wrong.
    auto badChecksum = unit.getPresetDump (3);
    badChecksum[SysExFrame::payloadOffset] ^= 1;
    Bytes everyFrameTwice;

    // Doubles the frames one by one, A A B B and so on. Each copy is valid in itself, so the
    // repetition is the only thing to complain about.
    const auto frames = splitCheckedFrames (unit.getPresetDump (3)).value();

    for (const auto& frame : frames)
        everyFrameTwice = joined (joined (everyFrameTwice, frame), frame);

    // Pairs a file's contents with a part of the message it must bring up. The firmware for this
    // unit has to stay last, because the loop expects that no firmware has been handed over when a
    // pass begins.
    const std::pair<Bytes, const char*> cases[] {
        { { 'h', 'i' }, "damaged" },
        { damaged, "The file is damaged: one of its messages is broken off" },
        { badChecksum, "The file is damaged: one of its 6 messages has a wrong checksum" },
        { everyFrameTwice, "damaged: 6 of its messages come twice in a row" },
        { unit.getCabinetDump (0), "User Cab" },
        { joined (unit.getPresetDump (1), unit.getPresetDump (2)), "Preset Bank" },
        { makeFirmware (ModelByte::pw7), "PW7" },
        { makeFirmware (ModelByte::qb7), "A firmware file was detected" }
    };

    const auto before = unit.getMemory();
    const auto file = files / "dropped.syx";

    for (const auto& [data, message] : cases)
    {
        EXPECT_EQ (firmwareFile, juce::File());
        ASSERT_TRUE (saveDataToFile (file, data).wasOk());
        prompts.asked.clear();
        strip.importFile (file);
        EXPECT_TRUE (prompts.wasShown (message)) << message;
        // A refusal must name the full path of the file. The firmware question is exempt, and a
        // case in which nothing was asked fails here instead of reading the back of an empty list.
        EXPECT_TRUE (data == makeFirmware (ModelByte::qb7)
                     || (! prompts.asked.empty() && prompts.asked.back().message.contains (file.getFullPathName())))
            << message << " names no file";
        answer ("OK");
    }

    // The OK to the last case handed the file on to the launcher hook, and none of the eight files
    // changed the unit's memory.
    EXPECT_EQ (firmwareFile, file);
    EXPECT_TRUE (unit.getMemory() == before);

    // A file too large for any preset or firmware says so, and how large it is.
    const auto huge = files / "huge.syx";
    ASSERT_TRUE (huge.create());
    // Sets the size without writing any contents. 300 << 20 is 314,572,800 bytes, which the
    // message must give as 300 MB.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 300 << 20);
    prompts.asked.clear();
    strip.importFile (huge);
    EXPECT_TRUE (prompts.wasShown ("huge.syx\" is too large: it holds 300 MB"));
    answer ("OK");

    strip.importFile (files.folder);
    EXPECT_TRUE (prompts.wasShown ("is a folder, not a file."));
    answer ("OK");
}

TEST_F (StripTest, TheListsOfNamesAreExported)
{
    perform (CommandId::exportPresetNames);
    EXPECT_EQ (prompts.fileRequest.start.getFileName(), "preset names.txt");
    ASSERT_TRUE (prompts.pickFile (files / "names.txt"));
    EXPECT_TRUE ((files / "names.txt").loadFileAsString().startsWith ("A1: Glass Porch\nA2: "));

    // Read before the edit, as the text to look for in the exported list.
    const auto sceneName = unit.getStatus().sceneNames[1];
    editPreset();
    perform (CommandId::exportPresetAndSceneNames);
    ASSERT_TRUE (prompts.pickFile (files / "scenes.txt"));
    // With an edited preset the export asks first, and it must leave the unit alone until OK is
    // pressed.
    EXPECT_FALSE (device.isBusy());
    ASSERT_TRUE (prompts.press ("OK"));
    // The file appears some time after the answer, once the names have been collected, so the test
    // runs the rig until it exists.
    ASSERT_TRUE (runUntil ([&] { return (files / "scenes.txt").exists(); }));
    EXPECT_TRUE ((files / "scenes.txt").loadFileAsString().contains (sceneName));
}

} // namespace qb7::test
