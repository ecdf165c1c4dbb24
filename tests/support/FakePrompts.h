#pragma once

#include "base/Prompts.h"

namespace qb7::test
{

/** Plays the user. Prompts stay open until the test answers them, the newest first; each answering call returns false
    when there is no such prompt, button or enabled item.
*/
class FakePrompts : public Prompts
{
public:
    void ask (const Question& question, std::function<void (Answer)> onAnswer) override
    {
        asked.push_back (question);
        openQuestions.emplace_back (question.buttons, std::move (onAnswer));
    }

    void showMenu (const juce::PopupMenu& newMenu, const juce::PopupMenu::Options&,
                   std::function<void (int)> onChoice) override
    {
        menu = newMenu;
        onMenuChoice = std::move (onChoice);
    }

    void chooseFiles (const FileRequest& request, std::function<void (juce::Array<juce::File>)> onChoice) override
    {
        fileRequest = request;
        onFiles = std::move (onChoice);
    }

    bool isShowing() const override { return ! openQuestions.empty() || isChoosingFiles(); }
    bool isChoosingFiles() const { return onFiles != nullptr; }

    /** True when any alert or question so far held this text in its title or message. */
    bool wasShown (const juce::String& text) const
    {
        return std::ranges::any_of (asked,
                                    [&] (auto& q) { return q.title.contains (text) || q.message.contains (text); });
    }

    bool press (const juce::String& button, bool checked = false)
    {
        if (openQuestions.empty() || ! openQuestions.back().first.contains (button))
            return false;

        const auto [buttons, onAnswer] = openQuestions.back();
        openQuestions.pop_back();
        juce::NullCheckedInvocation::invoke (onAnswer, Answer { buttons.indexOf (button), checked });
        return true;
    }

    /** Presses a button by its place, counting round and round; -1 is the last. */
    bool pressAt (int index)
    {
        if (openQuestions.empty())
            return false;

        const auto buttons = openQuestions.back().first;
        return press (buttons[juce::negativeAwareModulo (index, buttons.size())]);
    }

    /** Chooses the first enabled item with this text, looking into sub-menus too. */
    bool chooseMenuItem (const juce::String& text)
    {
        const auto shown = menu;

        for (juce::PopupMenu::MenuItemIterator it (shown, true); it.next();)
        {
            if (const auto& item = it.getItem(); item.text == text && item.isEnabled && item.subMenu == nullptr)
            {
                menu.clear();
                juce::NullCheckedInvocation::invoke (std::exchange (onMenuChoice, {}), item.itemID);
                juce::NullCheckedInvocation::invoke (item.action);
                return true;
            }
        }

        return false;
    }

    /** Closes the menu without a choice, as Escape or a click outside it does. */
    bool dismissMenu()
    {
        if (onMenuChoice == nullptr)
            return false;

        menu.clear();
        std::exchange (onMenuChoice, {}) (0);
        return true;
    }

    /** Answers the file chooser; no files cancels it. */
    bool pickFiles (juce::Array<juce::File> files)
    {
        if (! isChoosingFiles())
            return false;

        std::exchange (onFiles, {}) (std::move (files));
        return true;
    }

    bool pickFile (const juce::File& file) { return pickFiles (juce::Array<juce::File> (file)); }

    std::vector<Question> asked;
    juce::PopupMenu menu;
    FileRequest fileRequest;

private:
    std::vector<std::pair<juce::StringArray, std::function<void (Answer)>>> openQuestions;
    std::function<void (int)> onMenuChoice;
    std::function<void (juce::Array<juce::File>)> onFiles;
};

} // namespace qb7::test
