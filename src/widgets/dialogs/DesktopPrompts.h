#pragma once

#include "base/Prompts.h"

namespace qb7
{

class ModalWindow;

/** The real Prompts: windows and menus in the default look-and-feel.

    The application owns it, and must delete it before that look-and-feel. Deleting it closes whatever is open without
    calling anybody back. Message thread only.
*/
class DesktopPrompts : public Prompts
{
public:
    DesktopPrompts();
    ~DesktopPrompts() override;

    /** Prompts open over the dialog in front, else over this component while it is showing, else over the active
        window, if there is one. */
    void setMainWindow (juce::Component* window);

    void ask (const Question&, std::function<void (Answer)> onAnswer) override;
    void showMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&,
                   std::function<void (int)> onChoice) override;
    void chooseFiles (const FileRequest&, std::function<void (juce::Array<juce::File>)> onChoice) override;
    bool isShowing() const override { return ! windows.empty(); }

    /** Closes whatever is open, without calling anybody back. */
    void closeAll();

private:
    juce::Component* getWindowToOpenOver() const;
    void show (const juce::String& title, std::unique_ptr<juce::Component> content, std::function<void()> onClosed);

    juce::Component::SafePointer<juce::Component> mainWindow;
    std::vector<std::unique_ptr<ModalWindow>> windows;
    Lifetime lifetime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopPrompts)
};

} // namespace qb7
