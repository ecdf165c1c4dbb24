/*
 * Builds the manager for tests on top of the connected unit of DeviceRig. ManagerRig gathers that
 * rig's parts and its own into the services a session takes, and SessionRig opens a session that
 * each tick drives. Changes only finish while the clock runs, so tests call settle() before they
 * look at results; save() is beginSave() and settle(), so a test can step in between the two.
 */
#pragma once

#include "base/Files.h"
#include "manager/ManageSession.h"
#include "model/LanguageStrings.h"
#include "model/layout/QB7EffectLayoutManager.h"
#include "support/DeviceRig.h"
#include "support/FakePanelHost.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** A connected unit, and what the manager is built from. */
struct ManagerRig : DeviceRig
{
    ManagerRig() { settings.promptManagerLoad = false; }

    juce::File write (const juce::String& name, ByteSpan data)
    {
        EXPECT_TRUE (saveDataToFile (temp / name, data));
        return temp / name;
    }

    TempFolder temp;
    LanguageStrings texts;
    QB7EffectLayoutManager layouts;
    FakePanelHost host;
    // Stays below the members it is built from, since members are constructed in the order of
    // their declaration.
    const ManageServices services {
        { hub, effects, settings, blockLibrary, deviceLock, prompts, clock }, device, layouts, texts, host
    };
};

/** The manager without its window. */
struct SessionRig : ManagerRig, private ManageSession::Listener
{
    explicit SessionRig (ManageTab tab = ManageTab::presets)
    {
        onTick = [this] { session.tick(); };
        session.open (tab);
    }

    void settle()
    {
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE (tickUntil ([this] { return ! session.isWorking() && ! device.isBusy(); }));
    }

    void beginSave()
    {
        settle();
        session.saveChanges();
        ASSERT_TRUE (prompts.press ("OK"));
    }

    void save()
    {
        beginSave();
        settle();
    }

    ManageSession session { services, *this };
    const ManageSlotList& slots = session.getSlots();

private:
    void sessionOpened() override {}
    void sessionClosed() override {}
    void slotsChanged() override {}
    void selectSlots (const SlotIndexes&) override {}
};

/** A click in the left channel, and a later one in the right. */
inline void writeWav (const juce::File& file, int numChannels)
{
    juce::AudioBuffer<float> audio (numChannels, 512);
    audio.clear();

    // Channel 0 clicks at sample 0, channel 1 at sample 10.
    for (int channel = 0; channel < numChannels; ++channel)
        audio.setSample (channel, 10 * channel, 0.5f);

    // The writer takes over the released stream, and its destructor completes the file.
    const std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        file.createOutputStream().release(), 48000.0, (unsigned) numChannels, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

} // namespace qb7::test
