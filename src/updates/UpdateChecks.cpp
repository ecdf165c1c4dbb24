/*
 * Runs the update checks as a queue of asynchronous jobs. Commands and an accepted device only add
 * to the queue; tick() takes the front check into current and starts it. That check reads a feed,
 * may show a dialog, a download or KorvaneBot, and goes on from callback to callback until
 * finish() clears current. A path that never reached finish() would therefore stop all later
 * checks. The editor check works through editorUpdate, while the firmware and factory preset
 * checks share firmwareUpdate and the release details it found.
 */
#include "updates/UpdateChecks.h"

#include "base/Version.h"
#include "model/CommandTable.h"
#include "model/GlobalConfiguration.h"
#include "updates/editor/KVSAutoUpdate.h"
#include "updates/firmware/KVSFirmwareUpdate.h"

namespace qb7
{
namespace
{

constexpr auto editorTitle = "Software Update", firmwareTitle = "Firmware Update";
constexpr VersionNumber editorVersion { editorMajorVersion, editorMinorVersion, editorRevision };

juce::String getManualInstallText (const juce::String& what)
{
    return "The available " + what + " must be installed manually.\n\nPlease contact Korvane Audio support at "
           + supportPageName + " to download the latest version.";
}

// Gives the device's firmware the same form as the versions it is compared with, using the major
// number without its beta part.
VersionNumber toVersionNumber (const FirmwareVersionInfo& firmware)
{
    return { firmware.getMajorWithoutBeta(), firmware.minor };
}

} // namespace

UpdateChecks::UpdateChecks (const UpdateContext& contextToUse, const SkinManager& skinToUse,
                            GlobalConfiguration& settingsToUse, Host& hostToUse, juce::Component* windowToUse)
    : context (contextToUse), skin (skinToUse), settings (settingsToUse), host (hostToUse), window (windowToUse)
{
}

// Defined here because the header only declares KVSAutoUpdate, and unique_ptr needs the complete
// type to delete it.
UpdateChecks::~UpdateChecks() = default;

void UpdateChecks::addCommands (CommandTable& table)
{
    const auto add = [&] (CommandId id, const char* name, Check check)
    {
        // The command only queues the check, so choosing it while another check runs is harmless
        // to that one. The check is captured by value because this helper is gone when the command
        // is invoked.
        table.add (id, name, {}, [this, check] { enqueue (check); });
    };

    add (CommandId::checkForEditorUpdates, "Check for Editor Updates...", Check::editor);
    add (CommandId::checkForFirmwareUpdates, "Check for Firmware Updates...", Check::firmware);
    add (CommandId::checkForFactoryPresets, "Check for Factory Preset Updates...", Check::factoryPresets);
}

void UpdateChecks::deviceAccepted (uint8_t model, const FirmwareVersionInfo& firmware)
{
    deviceFirmware = firmware;
    deviceFirmware->model = model;
    // Drops the waiting checks only. One that is already running goes on to its own end.
    queue.clear();

    // A silent check that is already running serves this device too, so a second is not queued
    // behind it.
    if (settings.checkForUpdate && current != Check::automatic)
        enqueue (Check::automatic);
}

void UpdateChecks::tick()
{
    // A firmware offer ends when KorvaneBot has been closed. This comes before the test of
    // current, so the next check can start in the same tick.
    if (isWaitingForTool && ! host.isToolOpen())
        finish();

    if (current || queue.empty())
        return;

    // The check is made current and taken off the queue before it starts. Should its callback run
    // at once, finish() then clears the right state and nothing sets it again afterwards.
    current = queue.front();
    queue.pop_front();

    switch (*current)
    {
        case Check::editor:         return checkForEditorUpdate();
        case Check::automatic:      return checkSilentlyForEditorUpdate();
        case Check::firmware:       return checkForFirmwareUpdate();
        case Check::factoryPresets: return checkForFactoryPresets();
    }
}

bool UpdateChecks::isPromptShowing() const
{
    // The object is kept after its check has ended, until the next editor feed replaces it, so its
    // existence alone does not mean that a prompt is on screen.
    return editorUpdate != nullptr && editorUpdate->isShowing();
}

void UpdateChecks::enqueue (Check check)
{
    // A check waits at most once. The running one is no longer in the queue, so asking for it
    // again does queue another run.
    if (std::ranges::find (queue, check) == queue.end())
        queue.push_back (check);
}

void UpdateChecks::finish()
{
    // Both are reset together: a waiting flag left over from one check would make tick() end the
    // next one too early.
    current.reset();
    isWaitingForTool = false;
}

void UpdateChecks::finishWithMessage (const juce::String& title, const juce::String& message)
{
    // The check ends only when the alert is answered, so the next check cannot put its own dialog
    // over this one.
    context.prompts.showAlert (Prompts::Icon::info, title, message, lifetime.guard ([this] { finish(); }));
}

void UpdateChecks::finishWithWarning (const juce::String& title, const juce::String& message)
{
    context.prompts.showAlert (Prompts::Icon::warning, title, message, lifetime.guard ([this] { finish(); }));
}

void UpdateChecks::finishWithFailure (const juce::String& title)
{
    finishWithWarning (title, "The check for updates failed.\n\nPlease check your internet connection and try again.");
}

//==============================================================================
void UpdateChecks::readEditorFeed (std::function<void (bool)> onDone)
{
    // A fresh object for each read; the one from the last editor check is destroyed here. It is
    // held as a member because the prompt and the download that may follow work on the same object
    // after this method has returned.
    editorUpdate = std::make_unique<KVSAutoUpdate> (context, skin, editorVersion, settings.getUserSettings(),
                                                    juce::String(), window);
    editorUpdate->readFeed (std::move (onDone));
}

void UpdateChecks::checkForEditorUpdate()
{
    readEditorFeed ([this] (bool wasRead) { wasRead ? offerEditorUpdate() : finishWithFailure (editorTitle); });
}

void UpdateChecks::checkSilentlyForEditorUpdate()
{
    // Whether the feed was read is ignored on purpose of silence: any result but available ends
    // the check without a dialog. The device's firmware goes into the decision, or nullopt when no
    // device has been accepted yet.
    readEditorFeed ([this] (bool)
    {
        const auto firmware = deviceFirmware ? std::optional (toVersionNumber (*deviceFirmware)) : std::nullopt;
        editorUpdate->getCheckResult (firmware) == EditorCheckResult::available ? offerEditorUpdate() : finish();
    });
}

void UpdateChecks::offerEditorUpdate()
{
    using enum KVSAutoUpdate::PromptResult;

    // Each answer either ends the check or hands it on. After accepted, the check stays current
    // during the download, and downloadEnded() or the second callback ends it.
    editorUpdate->runPrompt ([this] (KVSAutoUpdate::PromptResult result)
    {
        switch (result)
        {
            case nothingToOffer: return finishWithMessage (editorTitle, "No update available.");
            case manualInstall:  return finishWithMessage (editorTitle, getManualInstallText ("update"));
            case declined:       return finish();
            case accepted:
                return editorUpdate->downloadInstaller (std::bind_front (&UpdateChecks::downloadEnded, this),
                                                        [this] { finish(); });
        }
    });
}

void UpdateChecks::downloadEnded (const DownloadResult& result, const juce::File& installer)
{
    if (result.status != DownloadStatus::complete)
    {
        // The error may be empty; trimEnd() then removes the two line breaks, leaving just
        // "Download error." or "Update canceled."
        const auto* outcome = result.status == DownloadStatus::cancelled ? "Update canceled." : "Download error.";
        return finishWithWarning (editorTitle, (outcome + ("\n\n" + result.error)).trimEnd());
    }

    // The editor only quits for an installer that is known to be on screen.
    context.launcher.openFileAndReport (
        installer, lifetime.guard (
                       [this, installer] (bool opened)
                       {
                           if (! opened)
                               return finishWithWarning (editorTitle,
                                                         "The installer could not be opened. It has been saved as:\n\n"
                                                             + installer.getFullPathName());

                           // The request to quit comes last, because it acts on the window that
                           // owns this object. Nothing here touches a member after it.
                           finish();
                           host.requestQuit();
                       }));
}

//==============================================================================
void UpdateChecks::readFirmwareFeed (std::function<void (FirmwareCheckResult)> onResult)
{
    // Without an accepted device the check runs with a default FirmwareVersionInfo.
    firmwareUpdate = std::make_unique<KVSFirmwareUpdate> (
        context, nullptr, deviceFirmware.value_or (FirmwareVersionInfo()), settings.getUserSettings());

    firmwareUpdate->checkForUpdate ([this, onResult] (FirmwareCheckResult result)
    {
        // Copied, because the next firmware feed replaces the object that holds it. A model id of
        // 0 leaves the release of an earlier feed in place, so release can be older than the
        // latest check.
        if (firmwareUpdate->getReleaseInfo().modelId != 0)
            release = firmwareUpdate->getReleaseInfo();

        onResult (result);
    });
}

void UpdateChecks::checkForFirmwareUpdate()
{
    using enum FirmwareCheckResult;

    readFirmwareFeed ([this] (FirmwareCheckResult result)
    {
        // Asked before the result is looked at, so that a failed check is not reported as having
        // found no update.
        if (firmwareUpdate->didCheckFail())
            return finishWithFailure (firmwareTitle);

        switch (result)
        {
            case none:          return finishWithMessage (firmwareTitle, "No firmware updates available.");
            case manualInstall: return finishWithMessage (firmwareTitle, getManualInstallText ("firmware update"));
            case available:     return offerFirmware();
            case endOfLife:     return finish();
        }
    });
}

void UpdateChecks::offerFirmware()
{
    const auto message = "Firmware update " + release.getVersionText()
                         + " is available.\nClick OK to open KorvaneBot and update the device.";

    const auto act = [this] (Prompts::Answer answer)
    {
        // Button 0 is "OK", by its place in the list of labels given to ask() below.
        if (answer.button != 0)
            return finish();

        // From here tick() ends the check, once the tool is no longer open. If the tool is open
        // already, it is not opened again and the check waits for it to close. If it does not
        // open, the next tick ends the check.
        isWaitingForTool = true;

        if (! host.isToolOpen())
            host.openTool();
    };

    context.prompts.ask ({ Prompts::Icon::info, firmwareTitle, message, { "OK", "Cancel" } }, lifetime.guard (act));
}

//==============================================================================
void UpdateChecks::checkForFactoryPresets()
{
    // Noted now, because the key will have been let go by the time the feed has come.
    const auto offerIgnoredToo = juce::ModifierKeys::currentModifiers.isCommandDown();

    readFirmwareFeed ([this, offerIgnoredToo] (FirmwareCheckResult)
    {
        // Setting the ignored version to 0.0 makes a version that the user had ignored count as
        // new again. It is done only when the release has an address to offer. The key is Command
        // on macOS and Ctrl elsewhere.
        if (offerIgnoredToo && release.factoryPresetsUrl.isNotEmpty())
            settings.presetsVersionMajor = settings.presetsVersionMinor = 0;

        // Presets are looked for before failure, so those known from an earlier feed are still
        // offered when this check fails.
        if (hasNewFactoryPresets())
            offerFactoryPresets();
        else if (firmwareUpdate->didCheckFail())
            finishWithFailure (firmwareTitle);
        else
            finishWithMessage (firmwareTitle, "No factory preset updates available.");
    });
}

bool UpdateChecks::hasNewFactoryPresets() const
{
    const VersionNumber offered { release.factoryPresetsMajor, release.factoryPresetsRevision };
    const VersionNumber ignored { static_cast<uint32_t> (settings.presetsVersionMajor),
                                  static_cast<uint32_t> (settings.presetsVersionMinor) };

    // The device must already run at least the offered version, and that version must be above the
    // last one ignored or fetched. With 2.5 offered and 2.4 ignored, a device at 2.5 is told and
    // one at 2.4 is not; once 2.5 is stored as ignored, neither is.
    return release.factoryPresetsUrl.isNotEmpty() && deviceFirmware && toVersionNumber (*deviceFirmware) >= offered
           && offered > ignored;
}

void UpdateChecks::offerFactoryPresets()
{
    // The order must match the button labels given to ask() below, as the answer is an index into
    // them.
    enum Button { getPresets, ignore, cancel };

    // Made int for the %d of formatted(), which takes variable arguments and converts nothing.
    // Major 2 and minor 5 read as "2.05".
    const auto major = static_cast<int> (release.factoryPresetsMajor);
    const auto minor = static_cast<int> (release.factoryPresetsRevision);

    const auto message = juce::String::formatted ("Factory Presets for firmware %d.%02d", major, minor)
                         + " or greater are available for the installed firmware.\n\n"
                           "Click GET PRESETS to go to the web page for instructions on downloading and installing.\n\n"
                           "Click IGNORE to not be prompted for this factory preset version.\n\n"
                           "Click CANCEL to close dialog.";

    const auto act = [this, major, minor] (Prompts::Answer answer)
    {
        const auto& address = release.factoryPresetsUrl;

        // On failure this returns before the version is stored, so the same presets are offered
        // again at the next check.
        if (answer.button == getPresets && ! (isTrustedAddress (address) && context.launcher.openAddress (address)))
            return finishWithWarning (firmwareTitle, "The web page could not be opened.");

        // Opening the page counts like ignoring: both store the version, and it is not offered
        // again. Cancel stores nothing.
        if (answer.button != cancel)
        {
            settings.presetsVersionMajor = major;
            settings.presetsVersionMinor = minor;
        }

        finish();
    };

    context.prompts.ask (
        { Prompts::Icon::info, "Factory Presets Update", message, { "Get Presets", "Ignore", "Cancel" } },
        lifetime.guard (act));
}

} // namespace qb7
