#include "updates/download/DownloadDialog.h"

#include "updates/LightPanel.h"
#include "widgets/SkinSection.h"
#include "widgets/dialogs/ModalWindow.h"

namespace qb7
{
namespace
{

constexpr int refreshIntervalMs = 100, timeoutMs = 30000;

juce::String describeSize (int64_t bytes) { return juce::File::descriptionOfSizeInBytes (bytes); }

/** Why a download is not the file, in the user's words. */
juce::String describeFailure (const HttpResponse& response, int64_t received, int64_t announced)
{
    // The connection ends early with the length that the server announced and its status, so that is what tells.
    if (announced > 0 && received < announced)
        return "The download stopped after " + describeSize (received) + " of " + describeSize (announced)
               + ": the connection ended before the whole file had arrived. Please try again.";

    if (! response.wasOk())
        return response.error;

    if (announced > 0 && (int64_t) response.body.size() > announced)
        return "The server sent " + describeSize ((int64_t) response.body.size()) + " where it had announced "
               + describeSize (announced) + ", so what arrived can't be the file.";

    return "The server sent an empty file.";
}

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
    view = content.get();
    window = std::make_unique<ModalWindow> (title, std::move (content));
    window->launch (centreAround, cancel);
    startTimer (refreshIntervalMs);
}

void DownloadDialog::start (const juce::String& address, Processor process,
                            std::function<void (DownloadResult)> onFinished)
{
    const auto noteProgress = [this] (int64_t received, int64_t total)
    {
        announcedBytes = total;
        receivedBytes = received;
        progress = total > 0 ? static_cast<double> (received) / static_cast<double> (total) : -1.0;
    };

    const HttpRequest request { .address = address, .timeoutMs = timeoutMs, .onProgress = noteProgress };

    const auto download = [this, request, process] (Http& http, std::stop_token token) -> DownloadResult
    {
        auto response = http.fetch (request, token);

        if (token.stop_requested())
            return { DownloadStatus::cancelled };

        // A reply that stops short of the length it announced is not the file, whatever its status says.
        if (const auto announced = announcedBytes.load();
            ! response.wasOk() || response.body.empty()
            || (announced > 0 && (int64_t) response.body.size() != announced))
            return { DownloadStatus::failed, {}, describeFailure (response, receivedBytes, announced) };

        progress = 1.0;

        if (process)
            return process (std::move (response.body), token);

        return { DownloadStatus::complete, std::move (response.body) };
    };

    fetcher.run (download, [this, onFinished] (DownloadResult result)
    {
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
