/*
 * Builds ready-made alerts, questions and choosers out of ask() and chooseFiles(), which a
 * subclass supplies. The choosers go through chooseOneFile(), which turns a list of files into one
 * choice or a cancellation. Nothing waits here: each step runs in the callback of the one before,
 * so the callbacks are carried along by value.
 */
#include "base/Prompts.h"

#include "base/Files.h"

namespace qb7
{

void Prompts::showAlert (Icon icon, const juce::String& title, const juce::String& message,
                         std::function<void()> onClosed)
{
    ask ({ icon, title, message }, [onClosed] (Answer) { juce::NullCheckedInvocation::invoke (onClosed); });
}

void Prompts::confirm (const juce::String& title, const juce::String& message, const juce::String& yesText,
                       const juce::String& noText, std::function<void()> onYes)
{
    // yesText is button 0, and closing the window counts as the last button, so it means no. onYes
    // is called unchecked and must not be empty.
    ask ({ Icon::question, title, message, { yesText, noText } }, [onYes] (Answer answer)
    {
        if (answer.button == 0)
            onYes();
    });
}

void Prompts::chooseOneFile (const FileRequest& request, std::function<void (juce::File)> onChoice,
                             std::function<void()> onCancel)
{
    chooseFiles (request, [onChoice, onCancel] (juce::Array<juce::File> files)
    {
        if (files.isEmpty())
            juce::NullCheckedInvocation::invoke (onCancel);
        else
            onChoice (files.getFirst());
    });
}

void Prompts::chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                std::function<void (juce::File)> onChoice, std::function<void()> onCancel)
{
    chooseOneFile ({ FileRequest::Mode::open, title, start, patterns }, std::move (onChoice), std::move (onCancel));
}

void Prompts::chooseFolder (const juce::String& title, const juce::File& start,
                            std::function<void (juce::File)> onChoice, std::function<void()> onCancel)
{
    chooseOneFile ({ FileRequest::Mode::folder, title, start }, std::move (onChoice), std::move (onCancel));
}

void Prompts::chooseFileToSave (const juce::String& title, const juce::File& suggestion, const juce::String& suffix,
                                std::function<void (juce::File)> onChoice, std::function<void()> onCancel)
{
    // Runs only after the chooser has answered and uses this, so the Prompts object must still
    // exist by then.
    const auto askBeforeReplacing = [this, title, suffix, onChoice, onCancel] (juce::File file)
    {
        // The name is completed before the check for an existing file, since "bank" may be free
        // while "bank.syx" is taken. "Bank.SYX" stays as it is.
        if (! file.getFileName().endsWithIgnoreCase (suffix))
            file = juce::File (file.getFullPathName() + suffix);

        // A link that leads nowhere is replaced too, so it is asked about like a file.
        if (! isPresent (file))
            return onChoice (file);

        const auto message = file.getFileName().quoted() + " already exists. Do you want to replace it?";

        ask ({ Icon::warning, title, message, { "Replace", "Cancel" } }, [file, onChoice, onCancel] (Answer answer)
        {
            if (answer.button == 0)
                onChoice (file);
            else
                juce::NullCheckedInvocation::invoke (onCancel);
        });
    };

    chooseOneFile ({ FileRequest::Mode::save, title, suggestion, "*" + suffix }, askBeforeReplacing, onCancel);
}

} // namespace qb7
