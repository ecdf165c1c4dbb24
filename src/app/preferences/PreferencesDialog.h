#pragma once

#include "app/preferences/PreferencesPage.h"
#include "device/ops/QB7DeviceManager.h"
#include "model/Commands.h"
#include "model/LanguageStrings.h"

namespace qb7
{

class Launcher;
class PanelHost;

/** The settings by category, over the dimmed main view. Every change applies and is saved at once.
    It builds its widgets when it is first opened. Message thread only.
*/
class PreferencesDialog : public juce::Component,
                          private QB7DeviceManager::Listener
{
public:
    struct Context
    {
        DeviceServices services;
        QB7DeviceManager& device;
        const SkinManager& skin;
        const LanguageStrings& texts;
        Launcher& launcher;
        CommandPerformer& commands;
        PanelHost& host;
    };

    explicit PreferencesDialog (const Context&);
    ~PreferencesDialog() override;

    void open();
    void close();

    /** Keeps the connection's state up to date while the dialog shows. */
    void tick();

    /** Called after the user changed any setting. */
    std::function<void()> onSettingsChanged;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    struct Category
    {
        std::unique_ptr<RectTextButton> button;
        std::unique_ptr<PreferencesPage> page;
    };

    void deviceStatusChanged (OperationStatus) override;

    void loadLayoutFromSkin();
    PreferencesPage& addCategory (const SkinSection&, const char* buttonName, const char* sectionName);
    void showCategory (size_t index);

    void fillGeneralPage (PreferencesPage&);
    void fillCabImportPage (PreferencesPage&);
    void fillWorkspacePage (PreferencesPage&);
    void fillCachePage (PreferencesPage&);
    void fillPromptsPage (PreferencesPage&);

    juce::StringArray getPortNames (bool inputs) const;

    const Context context;
    QB7GlobalConfiguration& settings;

    RectStyle frame, pageBackground;
    juce::Rectangle<int> frameBounds, pageBounds;
    std::unique_ptr<juce::Component> title, closeButton;
    std::vector<Category> categories;
    size_t shownCategory = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesDialog)
};

} // namespace qb7
