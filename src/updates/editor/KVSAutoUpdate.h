#pragma once

#include "base/BackgroundFetcher.h"
#include "updates/UpdateContext.h"
#include "updates/download/DownloadResult.h"
#include "updates/feeds/EditorFeed.h"

namespace qb7
{

class DownloadDialog;
class ModalWindow;
class SkinManager;

/** One check for a newer editor, in three steps: reading the feed, the prompt, and the installer's download.

    Message thread only. Deleting it stops what it is doing, closes its windows and calls nothing.
*/
class KVSAutoUpdate
{
public:
    enum class PromptResult
    {
        nothingToOffer = 0,
        accepted = 1,
        declined = 2,     ///< Also after the end-of-life notice.
        manualInstall = 3 ///< Accepted, but the feed doesn't let the editor install it.
    };

    /** Without an installer key, every encoded package is refused. Dialogs are centred over `owner`, if any. */
    KVSAutoUpdate (const UpdateContext&, const SkinManager&, VersionNumber installed, juce::PropertySet& settings,
                   const juce::String& keyText, juce::Component* owner);
    ~KVSAutoUpdate();

    /** Tells whether the feed could be read. */
    void readFeed (std::function<void (bool)> onDone);

    EditorCheckResult getCheckResult (std::optional<VersionNumber> deviceFirmware) const;

    /** Shows the offer or the end-of-life notice. Answers at once when there is neither. */
    void runPrompt (std::function<void (PromptResult)> onResult);

    /** Asks for a folder, and downloads the installer into it. */
    void downloadInstaller (std::function<void (DownloadResult, juce::File)> onFinished,
                            std::function<void()> onNoFolder);

    /** True while the prompt or the progress window is on screen. */
    bool isShowing() const { return prompt != nullptr || downloadDialog != nullptr; }

private:
    void startDownload (const juce::File& target, std::function<void (DownloadResult, juce::File)> onFinished);

    const UpdateContext context;
    const SkinManager& skin;
    const VersionNumber installed;
    juce::PropertySet& settings;
    const juce::String keyText;
    juce::Component* const owner;
    const juce::File installerFolder;

    KVSAutoUpdateInfo info;
    std::unique_ptr<ModalWindow> prompt;
    std::unique_ptr<DownloadDialog> downloadDialog;
    BackgroundFetcher fetcher { context.http };
    Lifetime lifetime;

    JUCE_DECLARE_NON_COPYABLE (KVSAutoUpdate)
};

} // namespace qb7
