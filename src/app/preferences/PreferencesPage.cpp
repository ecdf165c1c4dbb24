/*
 * Builds the rows of a settings page and keeps them in step with the settings they edit. Each add
 * method makes its widget through the skin section, and rows with a live value also store a
 * refresher that copies it into the widget. A click writes straight into the caller's setting,
 * which the page holds by reference, so the settings must outlive it. Adding a row doesn't fill it
 * in: refresh() has to run for that.
 */
#include "app/preferences/PreferencesPage.h"

namespace qb7
{

// The widgets are held through pointers, so the references given out here, which the lambdas below
// capture, stay good when the vector grows.
template <typename Widget>
Widget& PreferencesPage::keep (std::unique_ptr<Widget> widget)
{
    auto& kept = *widget;
    widgets.push_back (std::move (widget));
    return kept;
}

PreferencesPage::PreferencesPage (const SkinManager& skin, const char* sectionName, Prompts& promptsToUse,
                                  Action changed)
    : Component (sectionName), section (skin, sectionName), prompts (promptsToUse), onChange (std::move (changed))
{
    if (! section.exists())
        return;

    for (auto* widget : section.getElement()->getChildIterator())
        if (const auto name = widget->getStringAttribute ("name"); name.startsWith ("label"))
            keep (section.addLabel (*this, name));
}

void PreferencesPage::addMenuButton (const char* name, std::function<juce::String()> getCurrent,
                                     std::function<juce::StringArray()> getTexts,
                                     std::function<void (const juce::String&)> onChoice)
{
    auto& button = keep (section.addButton (*this, name));
    refreshers.push_back ([&button, getCurrent] { button.setText (getCurrent()); });

    button.onClick = [this, &button, getCurrent, getTexts, onChoice]
    {
        // The list is fetched once for each opening and kept for the answer, so the chosen id is
        // matched with the texts that the menu showed.
        const auto texts = getTexts();
        juce::PopupMenu menu;

        for (int i = 0; i < texts.size(); ++i)
            menu.addItem (i + 1, texts[i], true, texts[i] == getCurrent());

        const auto options =
            juce::PopupMenu::Options().withTargetComponent (button).withMinimumWidth (button.getWidth());

        prompts.showMenu (menu, options, whileAlive (*this, [this, texts, onChoice] (int id)
        {
            // A PopupMenu reports 0 when it is dismissed, which is why the item ids start at 1: id
            // 2 stands for texts[1].
            if (id == 0)
                return;

            onChoice (texts[id - 1]);
            settingChanged();
        }));
    };
}

void PreferencesPage::addChoice (const char* name, int& setting, const juce::StringArray& labels, Action afterwards)
{
    const auto choose = [&setting, labels, afterwards] (const juce::String& label)
    {
        // With the labels A, B and C, picking B finds index 1 and stores 2. The labels must
        // differ, as indexOf() gives the first match.
        setting = labels.indexOf (label) + 1;
        juce::NullCheckedInvocation::invoke (afterwards);
    };

    addMenuButton (name, [&setting, labels] { return labels[setting - 1]; }, [labels] { return labels; }, choose);
}

void PreferencesPage::addChoice (const char* name, juce::String& setting, std::function<juce::StringArray()> getTexts,
                                 Action afterwards)
{
    const auto choose = [&setting, afterwards] (const juce::String& text)
    {
        setting = text;
        afterwards();
    };

    // An empty setting shows and ticks the first text, but stays empty until the user picks
    // something.
    addMenuButton (
        name, [&setting, getTexts] { return setting.isEmpty() ? getTexts()[0] : setting; }, getTexts, choose);
}

void PreferencesPage::addSwitch (const char* name, const juce::String& text, bool& setting, Action afterwards)
{
    auto& box = keep (section.addCheckBox (*this, name));
    box.setButtonText (text);
    box.setTitle (text);
    // Without a notification, so that showing the setting isn't taken for a click.
    refreshers.push_back ([&box, &setting] { box.setToggleState (setting, juce::dontSendNotification); });

    box.onClick = [this, &box, &setting, afterwards]
    {
        setting = box.getToggleState();
        juce::NullCheckedInvocation::invoke (afterwards);
        settingChanged();
    };
}

// A click doesn't call settingChanged() here, so an action that changes a setting has to do it.
void PreferencesPage::addButton (const char* name, Action onClick, std::function<bool()> isEnabled)
{
    auto& button = keep (section.addButton (*this, name, std::move (onClick)));

    if (isEnabled != nullptr)
        refreshers.push_back ([&button, isEnabled] { button.setEnabled (isEnabled()); });
}

void PreferencesPage::addText (const char* name, std::function<juce::String()> getText)
{
    auto& label = keep (section.addLabel (*this, name));
    refreshers.push_back ([&label, getText] { label.setText (getText(), juce::dontSendNotification); });
}

void PreferencesPage::refresh()
{
    for (const auto& refresher : refreshers)
        refresher();
}

void PreferencesPage::settingChanged()
{
    refresh();
    onChange();
}

} // namespace qb7
