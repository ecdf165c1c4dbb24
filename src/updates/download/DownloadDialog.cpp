/*
 * Fetches one file on a worker thread while a modal window shows how far it has got. The worker
 * writes the atomic `progress`, and a timer copies it into the view. showWindow() comes before
 * start(), whose completion step takes down the timer and the window before it reports the result.
 * Cancelling merely requests a stop, so the window stays until the worker has answered.
 */
#include "updates/download/DownloadDialog.h"

#include "updates/LightPanel.h"
#include "widgets/SkinSection.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{
namespace
{

constexpr int refreshIntervalMs = 100, timeoutMs = 30000;

} // namespace

class DownloadDialog::ProgressView : public LightPanel
{
public:
    ProgressView (const SkinSection& section, int width, int height, std::function<void()> onCancel)
        : LightPanel ("Download Progress", width, height),
          label (section.addLabel (*this, "progressDownloadLabel")),
          cancelButton (section.addButton (*this, "progressCancelButton", std::move (onCancel)))
    {
        label->setText ("Downloading update...", juce::dontSendNotification);
        bar.setColour (juce::ProgressBar::foregroundColourId, section["progressBar"].getColour ("foregroundColor"));
        bar.setColour (juce::ProgressBar::backgroundColourId, section["progressBar"].getColour ("backgroundColor"));
        section.place (*this, "progressBar", bar);
    }

    void showProgress (double newProgress)
    {
        shownProgress = newProgress;

        if (newProgress >= 1.0)
        {
            label->setText ("Processing...", juce::dontSendNotification);
            cancelButton->alphaDisabled = disabledAlpha;
            cancelButton->setEnabled (false);
        }
    }

private:
    // Declared before the bar, which keeps a reference to it. JUCE draws a value outside 0 to 1,
    // such as -1, as a bar without a definite position.
    double shownProgress = 0.0;
    juce::ProgressBar bar { shownProgress };
    std::unique_ptr<KVSLabelComponent> label;
    std::unique_ptr<RectTextButton> cancelButton;
};

DownloadDialog::DownloadDialog (Http& http) : fetcher (http) {}
DownloadDialog::~DownloadDialog() = default;

void DownloadDialog::showWindow (const juce::String& title, const SkinSection& section, int width, int height,
                                 juce::Component* centreAround)
{
    const auto cancel = [this] { fetcher.requestStop(); };
    auto content = std::make_unique<ProgressView> (section, width, height, cancel);
    // The window takes ownership of the view, so this pointer is good only until the window is
    // reset.
    view = content.get();
    window = std::make_unique<ModalWindow> (title, std::move (content));
    window->launch (centreAround, cancel);
    startTimer (refreshIntervalMs);
}

void DownloadDialog::start (const juce::String& address, Processor process,
                            std::function<void (DownloadResult)> onFinished)
{
    HttpRequest request { .address = address, .timeoutMs = timeoutMs };
    request.onProgress = [this] (int64_t received, int64_t total)
    {
        // 512 of 2048 bytes gives 0.25. The test also keeps a total of 0 out of the division.
        progress = total > 0 ? static_cast<double> (received) / static_cast<double> (total) : -1.0;
    };

    // Must come before the lambda below, which copies the request.
    counts.countFor (request);

    const auto download = [this, request, process] (Http& http, std::stop_token token) -> DownloadResult
    {
        auto response = http.fetch (request, token);

        // Tested before the faults, so that a stopped fetch counts as cancelled and not as failed.
        if (token.stop_requested())
            return { DownloadStatus::cancelled };

        if (const auto fault = findDownloadFault (response, counts))
            return { DownloadStatus::failed, {}, *fault };

        // Set here because a download of unknown length has stayed at -1. The view answers 1.0 by
        // disabling Cancel while the processor runs.
        progress = 1.0;

        if (process)
            return process (std::move (response.body), token);

        return { DownloadStatus::complete, std::move (response.body) };
    };

    fetcher.run (download, [this, onFinished] (DownloadResult result)
    {
        // The timer stops first because timerCallback() uses `view` unchecked. onFinished comes
        // last, as it may delete this object.
        stopTimer();
        view = nullptr;
        window.reset();
        onFinished (std::move (result));
    });
}

void DownloadDialog::timerCallback()
{
    view->showProgress (progress);
}

} // namespace qb7
