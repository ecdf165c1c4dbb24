#pragma once

#include "updates/firmware/KVSFirmwareUpdate.h"

namespace qb7
{

class CommandTable;
class GlobalConfiguration;
class KVSAutoUpdate;
class SkinManager;

/** The editor's checks for a newer editor, newer firmware and new factory presets, with all that they show and start.

    They run one at a time, in the order in which they were asked for, and never make the message thread wait.
    Owned by the main window; message thread only.
*/
class UpdateChecks
{
public:
    class Host
    {
    public:
        virtual ~Host() = default;

        /** Opens KorvaneBot without a file. */
        virtual void openTool() = 0;
        virtual bool isToolOpen() const = 0;

        /** Acts as the window's close button does, because an installer has been opened. */
        virtual void requestQuit() = 0;
    };

    /** Dialogs are centred over `window`, which may be null. */
    UpdateChecks (const UpdateContext&, const SkinManager&, GlobalConfiguration&, Host&, juce::Component* window);
    ~UpdateChecks();

    void addCommands (CommandTable&);

    /** Forgets the checks that wait, and queues the silent check for a newer editor if the user wants it. */
    void deviceAccepted (uint8_t model, const FirmwareVersionInfo&);

    /** Starts the next check once the current one has ended. */
    void tick();

    /** True while the editor's update prompt or its download is on screen. Changes of the ports wait meanwhile. */
    bool isPromptShowing() const;

    /** True when no check runs or waits. */
    bool isIdle() const { return ! current && queue.empty(); }

private:
    enum class Check { editor, firmware, factoryPresets, automatic };

    void enqueue (Check);
    void finish();
    void finishWithMessage (const juce::String& title, const juce::String& message);
    void finishWithWarning (const juce::String& title, const juce::String& message);
    void finishWithFailure (const juce::String& title);

    void readEditorFeed (std::function<void (bool)> onDone);
    void checkForEditorUpdate();
    void checkSilentlyForEditorUpdate();
    void offerEditorUpdate();
    void downloadEnded (const DownloadResult&, const juce::File& installer);

    void readFirmwareFeed (std::function<void (FirmwareCheckResult)> onResult);
    void checkForFirmwareUpdate();
    void offerFirmware();

    void checkForFactoryPresets();
    bool hasNewFactoryPresets() const;
    void offerFactoryPresets();

    const UpdateContext context;
    const SkinManager& skin;
    GlobalConfiguration& settings;
    Host& host;
    juce::Component* const window;

    std::deque<Check> queue;
    std::optional<Check> current;
    bool isWaitingForTool = false;
    std::optional<FirmwareVersionInfo> deviceFirmware;
    KVSFirmwareReleaseInfo release; ///< From the last feed that knew the device.

    std::unique_ptr<KVSAutoUpdate> editorUpdate;
    std::unique_ptr<KVSFirmwareUpdate> firmwareUpdate;
    Lifetime lifetime;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecks)
};

} // namespace qb7
