#pragma once

#include "base/Prompts.h"
#include "widgets/SkinSection.h"

namespace qb7
{

/** One category of the preferences: rows that each show a setting and change it at once. Owned by the dialog. */
class PreferencesPage : public juce::Component
{
public:
    using Action = std::function<void()>;

    /** The action runs after every change that the user makes on the page. */
    PreferencesPage (const SkinManager&, const char* sectionName, Prompts&, Action onChange);

    /** A drop-down whose value is its item's position, counted from 1. */
    void addChoice (const char* name, int& setting, const juce::StringArray& labels, Action afterwards = {});

    /** A drop-down of texts that are looked up whenever it opens. */
    void addChoice (const char* name, juce::String& setting, std::function<juce::StringArray()> getTexts,
                    Action afterwards);

    void addSwitch (const char* name, const juce::String& text, bool& setting, Action afterwards = {});
    void addButton (const char* name, Action onClick, std::function<bool()> isEnabled = {});

    /** A label whose text is not the skin's. */
    void addText (const char* name, std::function<juce::String()> getText);

    /** Shows the settings as they are now. */
    void refresh();

    /** For a change that was made through one of the buttons. */
    void settingChanged();

private:
    void addMenuButton (const char* name, std::function<juce::String()> getCurrent,
                        std::function<juce::StringArray()> getTexts,
                        std::function<void (const juce::String&)> onChoice);

    template <typename Widget>
    Widget& keep (std::unique_ptr<Widget>);

    const SkinSection section;
    Prompts& prompts;
    const Action onChange;
    std::vector<std::unique_ptr<juce::Component>> widgets;
    std::vector<Action> refreshers;
};

} // namespace qb7
