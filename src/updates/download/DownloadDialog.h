#pragma once

#include "base/BackgroundFetcher.h"
#include "updates/download/DownloadResult.h"

namespace qb7
{

class ModalWindow;
class SkinSection;

/** One download, of an installer or of firmware, with its modal progress window. Closing the window cancels it.

    Message thread only. Deleting it stops the download and calls nothing.
*/
class DownloadDialog : private juce::Timer
{
public:
    /** What to do with the whole, non-empty file before it counts as complete. Runs on the fetching thread. */
    using Processor = std::function<DownloadResult (Bytes, std::stop_token)>;

    explicit DownloadDialog (Http&);
    ~DownloadDialog() override;

    /** The section holds "progressDownloadLabel", "progressBar" and "progressCancelButton". */
    void showWindow (const juce::String& title, const SkinSection&, int width, int height,
                     juce::Component* centreAround);

    /** The processor may be empty. The callback comes once the window has gone, and may delete this object. */
    void start (const juce::String& address, Processor, std::function<void (DownloadResult)> onFinished);

private:
    class ProgressView;

    void timerCallback() override;

    std::atomic<double> progress { 0.0 };       ///< Negative while the length is unknown.
    DownloadCounts counts;
    std::unique_ptr<ModalWindow> window;
    ProgressView* view = nullptr;
    BackgroundFetcher fetcher;

    JUCE_DECLARE_NON_COPYABLE (DownloadDialog)
};

} // namespace qb7
