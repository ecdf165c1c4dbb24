#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Everything that asks or tells the user something in a window of its own: alerts, questions, menus, file choosers.

    Every call returns at once, and the answer comes later on the message thread. The tick goes on meanwhile and may
    delete the asking component, so wrap callbacks in whileAlive() and check again what they rely on.
*/
class Prompts
{
public:
    enum class Icon { none, info, question, warning, stop };

    struct Question
    {
        Icon icon = Icon::none;
        juce::String title, message;
        juce::StringArray buttons { "OK" }; ///< Return and Space press the first, Escape the last.
        juce::String checkBoxText;          ///< When not empty, a check box such as "Don't ask again".
    };

    struct Answer
    {
        int button = 0; ///< An index into Question::buttons; closing the window counts as the last.
        bool checked = false;
    };

    struct FileRequest
    {
        enum class Mode { open, openSeveral, save, folder };

        Mode mode = Mode::open;
        juce::String title;
        juce::File start;
        juce::String patterns; ///< Such as "*.syx;*.wav".
    };

    virtual ~Prompts() = default;

    /** The callback may be empty. */
    virtual void ask (const Question&, std::function<void (Answer)> onAnswer) = 0;

    /** Reports the chosen item's id, or 0 when the menu was dismissed. The callback may be empty. */
    virtual void showMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&,
                           std::function<void (int)> onChoice) = 0;

    /** Reports no files when cancelled. Never asks about overwriting: use chooseFileToSave(). */
    virtual void chooseFiles (const FileRequest&, std::function<void (juce::Array<juce::File>)> onChoice) = 0;

    /** True while an alert, a question or a file chooser waits for the user. */
    virtual bool isShowing() const = 0;

    void showAlert (Icon, const juce::String& title, const juce::String& message, std::function<void()> onClosed = {});

    /** A question with two buttons. The callback runs only for the first. */
    void confirm (const juce::String& title, const juce::String& message, const juce::String& yesText,
                  const juce::String& noText, std::function<void()> onYes);

    /** These three call back with the choice, or call onCancel when there is one. */
    void chooseFileToOpen (const juce::String& title, const juce::File& start, const juce::String& patterns,
                           std::function<void (juce::File)> onChoice, std::function<void()> onCancel = {});

    void chooseFolder (const juce::String& title, const juce::File& start, std::function<void (juce::File)> onChoice,
                       std::function<void()> onCancel = {});

    /** Appends the suffix (such as ".syx") when it is missing, and only then asks before replacing a file. */
    void chooseFileToSave (const juce::String& title, const juce::File& suggestion, const juce::String& suffix,
                           std::function<void (juce::File)> onChoice, std::function<void()> onCancel = {});

private:
    void chooseOneFile (const FileRequest&, std::function<void (juce::File)> onChoice, std::function<void()> onCancel);
};

/** Wraps a callback so that it does nothing once the component has been deleted. */
template <typename Callback>
auto whileAlive (juce::Component& component, Callback callback)
{
    return [safe = juce::Component::SafePointer<juce::Component> (&component), callback] (auto&&... arguments) mutable
    {
        if (safe != nullptr)
            callback (std::forward<decltype (arguments)> (arguments)...);
    };
}

/** A member that gives a class which is not a component the same protection as whileAlive(). */
class Lifetime
{
public:
    Lifetime() = default;

    template <typename Callback>
    auto guard (Callback callback) const
    {
        return [alive = std::weak_ptr (token), callback] (auto&&... arguments) mutable
        {
            if (! alive.expired())
                callback (std::forward<decltype (arguments)> (arguments)...);
        };
    }

private:
    std::shared_ptr<char> token = std::make_shared<char>();

    JUCE_DECLARE_NON_COPYABLE (Lifetime)
};

} // namespace qb7
