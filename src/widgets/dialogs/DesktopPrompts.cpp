#include "widgets/dialogs/DesktopPrompts.h"

#include "widgets/dialogs/FileChooserContent.h"
#include "widgets/dialogs/ModalWindow.h"
#include "widgets/dialogs/QuestionContent.h"

namespace qb7
{

DesktopPrompts::DesktopPrompts() = default;

DesktopPrompts::~DesktopPrompts() { closeAll(); }

void DesktopPrompts::setMainWindow (juce::Component* window)
{
    mainWindow = window;

    // A warning raised at start-up is older than the window, which would cover it.
    for (auto& prompt : windows)
        prompt->setAlwaysOnTop (true);
}

void DesktopPrompts::closeAll()
{
    juce::PopupMenu::dismissAllActiveMenus();
    windows.clear();
}

void DesktopPrompts::ask (const Question& question, std::function<void (Answer)> onAnswer)
{
    auto content = std::make_unique<QuestionContent> (question);
    const auto report = [asked = content.get(), onAnswer]
    {
        juce::NullCheckedInvocation::invoke (onAnswer, asked->getAnswer());
    };

    show (question.title, std::move (content), report);
}

void DesktopPrompts::chooseFiles (const FileRequest& request, std::function<void (juce::Array<juce::File>)> onChoice)
{
    auto content = std::make_unique<FileChooserContent> (request);
    const auto report = [chooser = content.get(), onChoice]
    {
        juce::NullCheckedInvocation::invoke (onChoice, chooser->getChosenFiles());
    };

    show (request.title, std::move (content), report);
}

void DesktopPrompts::showMenu (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                               std::function<void (int)> onChoice)
{
    auto report = lifetime.guard ([onChoice] (int id) { juce::NullCheckedInvocation::invoke (onChoice, id); });

    // JUCE neither shows a menu without items nor reports on it.
    if (! juce::PopupMenu::MenuItemIterator { menu }.next())
        juce::MessageManager::callAsync ([report]() mutable { report (0); });
    else
        juce::PopupMenu { menu }.showMenuAsync (options, report);
}

juce::Component* DesktopPrompts::getWindowToOpenOver() const
{
    // What is asked while a dialog such as the tool is open belongs to that dialog, not to the window behind it.
    if (auto* dialog = ModalWindow::getFrontDialog())
        return dialog;

    return mainWindow != nullptr && mainWindow->isShowing() ? mainWindow.getComponent() : nullptr;
}

void DesktopPrompts::show (const juce::String& title, std::unique_ptr<juce::Component> content,
                           std::function<void()> onClosed)
{
    auto* window = windows.emplace_back (std::make_unique<ModalWindow> (title, std::move (content))).get();
    window->launch (getWindowToOpenOver(), [this, window, onClosed]
    {
        // Off the list before the callback, which may ask again or delete this object, but alive until it returns.
        const auto position = std::ranges::find (windows, window, &std::unique_ptr<ModalWindow>::get);
        const auto closed = std::move (*position);
        windows.erase (position);
        onClosed();
    });
}

} // namespace qb7
