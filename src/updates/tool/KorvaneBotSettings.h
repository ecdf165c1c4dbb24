#pragma once

#include "base/Juce.h"
#include "base/ProcessLock.h"

namespace qb7
{

/** A firmware version that the user doesn't want to be offered. */
struct SkippedFirmware
{
    uint8_t model = 0;
    int major = 0, revision = 0;
};

/** The tool's own settings file. It is read when the tool opens, and saved soon after a change and when it closes. */
class KorvaneBotSettings
{
public:
    KorvaneBotSettings();

    static juce::File getFile();

    /** A folder, or the file that was last dropped on the tool. */
    juce::File getSendLocation() const;
    void setSendLocation (const juce::File&);

    /** The folder chosen for backups, or the default one while none is. */
    juce::File getReceiveFolder() const;
    void setReceiveFolder (const juce::File&);
    void setDefaultReceiveFolder (const juce::File& folder) { defaultReceiveFolder = folder; }

    /** True when this version, or a later one, was skipped for the model. */
    bool isSkipped (const SkippedFirmware&) const;
    void skip (const SkippedFirmware&);
    void forgetSkip (uint8_t model);

    juce::PropertySet& getProperties() { return properties; }

    /** Why the file could not be read and where it was kept, for the user; empty when it was read or there was none. */
    const juce::String& getReadProblem() const { return properties.readProblem; }

private:
    /** The values, saved a while after each change and on destruction. Not through juce::PropertiesFile, which deletes
        the old file before it moves the new one into place: a kill in between would lose every setting.
    */
    class SavedProperties final : public juce::PropertySet, private juce::Timer
    {
    public:
        SavedProperties (juce::File, ProcessLock&);
        ~SavedProperties() override;

        void save();

        juce::String readProblem;

    private:
        void propertyChanged() override { startTimer (3000); }
        void timerCallback() override { save(); }

        /** Held while the file is read or replaced, so that two tools never write it at once. A tool that holds it
            for longer than a moment is stuck, and these are only conveniences: the file is then used without it. */
        struct Holding
        {
            explicit Holding (ProcessLock& l) : lock (l) { (void) lock.enter (1000); }
            ~Holding() { lock.exit(); }
            ProcessLock& lock;
        };

        const juce::File file;
        ProcessLock& lock;
    };

    void writeSkipList();

    ProcessLock prefsLock { "Prefs Lock" };
    SavedProperties properties;
    std::vector<SkippedFirmware> skippedFirmware;
    juce::File defaultReceiveFolder;
};

} // namespace qb7
