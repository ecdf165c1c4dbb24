/*
 * Takes an editor update from the feed to a saved installer. readFeed() fills `info`, which the
 * check, the prompt and the download all read, so it has to finish first. Fetching and saving run
 * on worker threads, and their outcomes come back through callbacks. The two windows are owned
 * here and are reset before their outcome is reported, so isShowing() no longer counts them by
 * then.
 */
#include "updates/editor/KVSAutoUpdate.h"

#include "base/Version.h"
#include "updates/download/DownloadDialog.h"
#include "updates/download/DownloadFolder.h"
#include "updates/editor/InstallerPackage.h"
#include "updates/editor/UpdatePromptPanel.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{
namespace
{

constexpr auto folderKey = "AUTO_UPDATE_DIR", sectionName = "AutoUpdateSkin";

} // namespace

// `settings` is declared before `installerFolder`, whose initialiser reads it. The folder is
// const, so a later choice goes to the settings and is suggested by the next object.
KVSAutoUpdate::KVSAutoUpdate (const UpdateContext& contextToUse, const SkinManager& skinToUse, VersionNumber version,
                              juce::PropertySet& settingsToUse, const juce::String& key, juce::Component* ownerWindow)
    : context (contextToUse), skin (skinToUse), installed (version), settings (settingsToUse), keyText (key),
      owner (ownerWindow), installerFolder (loadDownloadFolder (settings, folderKey))
{
}

KVSAutoUpdate::~KVSAutoUpdate() = default;

void KVSAutoUpdate::readFeed (std::function<void (bool)> onDone)
{
    // Captures the address but not `this`, so the worker touches no members. Parsing belongs on
    // the worker too, because it fetches the release notes through the blocking fetchText.
    const auto read = [address = getEditorFeedUrl()] (Http& http, std::stop_token token)
    {
        const auto fetchText = makeTextFetcher (http, token);
        const auto feed = parseFeedXml (fetchText (address));
        return feed != nullptr ? std::optional (parseEditorFeed (*feed, getFeedPlatformName(), fetchText))
                               : std::nullopt;
    };

    fetcher.run (read, [this, onDone] (std::optional<KVSAutoUpdateInfo> newest)
    {
        // After a failed read this is version 0.0.0 without end of life, so the check gives `none`
        // and the prompt has nothing to offer. It is set before onDone, which may go on to use it.
        info = newest.value_or (KVSAutoUpdateInfo());
        onDone (newest.has_value());
    });
}

EditorCheckResult KVSAutoUpdate::getCheckResult (std::optional<VersionNumber> deviceFirmware) const
{
    return compareWithInstalled (info, installed, deviceFirmware);
}

void KVSAutoUpdate::runPrompt (std::function<void (PromptResult)> onResult)
{
    // With 2.1.0 installed, a feed at 2.2.0 brings the offer, even if it is marked as end of life.
    // A feed at 2.1.0 brings the notice if so marked, and otherwise nothing.
    const auto isNewer = info.version > installed;

    if (! isNewer && ! info.eol)
        return onResult (PromptResult::nothingToOffer);

    auto content = std::make_unique<UpdatePromptPanel> (SkinSection { skin, sectionName }, info, installed);
    const auto* panel = content.get();
    prompt = std::make_unique<ModalWindow> ("Software Update", std::move (content));

    prompt->launch (owner, [this, panel, isNewer, onResult]
    {
        // Read before the reset, which destroys the panel. OK on the end-of-life notice sets the
        // panel's flag too, hence the test of isNewer.
        const auto isAccepted = isNewer && panel->wasAccepted();
        prompt.reset();

        if (! isAccepted)
            return onResult (PromptResult::declined);

        onResult (info.compatibility ? PromptResult::accepted : PromptResult::manualInstall);
    });
}

void KVSAutoUpdate::downloadInstaller (std::function<void (DownloadResult, juce::File)> onFinished,
                                       std::function<void()> onNoFolder)
{
    const auto useFolder = [this, onFinished] (const juce::File& folder)
    {
        // Stored before the download starts, so the choice is kept even if that fails.
        settings.setValue (folderKey, folder.getFullPathName());
        startDownload (folder.getChildFile (info.getInstallerFileName()), onFinished);
    };

    // The prompts aren't owned by this object, so the answer may come after its deletion. The
    // guard is there because useFolder works on members.
    context.prompts.chooseFolder ("Save installer to...", installerFolder, lifetime.guard (useFolder),
                                  lifetime.guard (std::move (onNoFolder)));
}

void KVSAutoUpdate::startDownload (const juce::File& target,
                                   std::function<void (DownloadResult, juce::File)> onFinished)
{
    const SkinSection section { skin, sectionName };

    // Runs on the fetching thread, so it holds copies of the target and the key. Without a key,
    // saveInstaller() writes the data undecoded.
    const auto save =
        [target, key = info.encrypted ? std::optional (keyText) : std::nullopt] (Bytes data, std::stop_token token)
    { return saveInstaller (std::move (data), key, target, token); };

    downloadDialog = std::make_unique<DownloadDialog> (context.http);
    downloadDialog->showWindow (juce::String (applicationName) + " Update", section, section.getInt ("progressWidth"),
                                section.getInt ("progressHeight"), owner);

    downloadDialog->start (info.url, save, [this, target, onFinished] (DownloadResult result)
    {
        downloadDialog.reset();
        onFinished (std::move (result), target);
    });
}

} // namespace qb7
