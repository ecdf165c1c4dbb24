/*
 * Shows the preferences as a panel over the main window, with one page for each category button.
 * The first open() reads the layout from the skin and fills the pages; later ones reuse them and
 * return to the category shown last. The pages' controls are bound to the settings by reference,
 * so there is no separate step to accept or cancel. Changes are reported through
 * onSettingsChanged, while device work is left to commands. While the dialog is visible, tick()
 * keeps the current page up to date, and the device's status messages bring up confirmations.
 */
#include "app/preferences/PreferencesDialog.h"

#include "base/Files.h"
#include "base/Launcher.h"
#include "base/Version.h"
#include "device/link/MidiProcessing.h"
#include "formats/BlockLibraryManager.h"
#include "mainwindow/window/DeviceConnection.h"
#include "model/GlobalConfiguration.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PanelHost.h"

namespace qb7
{

namespace
{
// One kind of cached data that the user can have read again: the skin's names for its button and
// text, the command that starts the reading, the status that reports its end, and the texts that
// describe and confirm it.
struct CacheRefresh
{
    const char* buttonName;
    const char* textName;
    CommandId command;
    OperationStatus endStatus;
    TextId description, confirmation;
};

// The button callbacks made in fillCachePage() keep references to these rows, so the table must
// last as long as the program does.
constexpr CacheRefresh cacheRefreshes[] {
    { "btnRefreshPresetNames", "textPresetNames", CommandId::refreshPresetNames,
      OperationStatus::refreshPresetNamesEnded, TextId::prefsDescRefreshPresetnames,
      TextId::prefsTooltipRefreshedPresetnames },
    { "btnRefreshCabNames", "textCabNames", CommandId::refreshCabinetNames, OperationStatus::refreshCabinetNamesEnded,
      TextId::prefsDescRefreshCabnames, TextId::prefsTooltipRefreshedCabnames },
    { "btnRefreshBlockDefs", "textBlockDefs", CommandId::refreshDefinitions,
      OperationStatus::queryAllParamDefinitionsEnded, TextId::prefsDescRefreshBlockdefs,
      TextId::prefsTooltipRefreshedBlockdefs },
};
} // namespace

// No skin is read here, so the dialog has neither pages nor buttons until open() is called for the
// first time.
PreferencesDialog::PreferencesDialog (const Context& contextToUse)
    : Component ("PreferencesDialog"), context (contextToUse), settings (context.services.settings)
{
    setBounds (0, 0, 1538, 922);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    context.device.addListener (this);
}

PreferencesDialog::~PreferencesDialog() { context.device.removeListener (this); }

void PreferencesDialog::open()
{
    // An empty list means that the layout hasn't been loaded yet. showCategory() below indexes
    // into the list, so the loading has to come first.
    if (categories.empty())
        loadLayoutFromSkin();

    showCategory (shownCategory);
    setVisible (true);
    // Without taking the keyboard focus, which is done explicitly in the next step.
    toFront (false);

    // Opened from a menu, it would lose the keyboard to what had it before the menu, and Escape with it.
    KeyboardFocus::take (*this);
}

// Only hides the dialog: its pages and the chosen category are kept for the next open().
void PreferencesDialog::close() { setVisible (false); }

void PreferencesDialog::tick()
{
    // The visibility check also guards the index, as open() fills the categories before it shows
    // the dialog.
    if (isVisible())
        categories[shownCategory].page->refresh();
}

void PreferencesDialog::loadLayoutFromSkin()
{
    const SkinSection section { context.skin, "PreferencesDialog" };
    frame          = section.getRectStyle ("frame");
    pageBackground = section.getRectStyle ("page");
    frameBounds    = section.getRectangle ("frameBounds");
    pageBounds     = section.getRectangle ("pageBounds");
    title          = section.addLabel (*this, "labelTitle");
    closeButton    = section.addImageButton (*this, "btnClose", [this] { close(); });

    // The order of these calls decides the index of each category: General gets 0 and Prompts gets
    // 4.
    fillGeneralPage (addCategory (section, "btnGeneral", "PreferencesGeneral"));
    fillCabImportPage (addCategory (section, "btnCabImport", "PreferencesCabImport"));
    fillWorkspacePage (addCategory (section, "btnWorkspace", "PreferencesWorkspace"));
    fillCachePage (addCategory (section, "btnCache", "PreferencesCache"));
    fillPromptsPage (addCategory (section, "btnPrompts", "PreferencesPrompts"));
}

PreferencesPage& PreferencesDialog::addCategory (const SkinSection& section, const char* buttonName,
                                                 const char* sectionName)
{
    // The callback is looked up when a setting changes, not now, so it may be assigned at any time
    // after construction, or not at all.
    const auto changed = [this] { juce::NullCheckedInvocation::invoke (onSettingsChanged); };
    // The size before push_back() is the index that the new category will have: with two
    // categories present, the third button gets 2.
    auto button = section.addButton (*this, buttonName, [this, index = categories.size()] { showCategory (index); });
    auto page = std::make_unique<PreferencesPage> (context.skin, sectionName, context.services.prompts, changed);

    page->setBounds (pageBounds);
    // Added without being made visible; showCategory() decides which page is seen.
    addChildComponent (*page);
    categories.push_back ({ std::move (button), std::move (page) });
    // The page itself lives on the heap, so this reference, which the fill functions capture in
    // their callbacks, stays good when the vector grows and moves its elements.
    return *categories.back().page;
}

void PreferencesDialog::showCategory (size_t index)
{
    shownCategory = index;

    for (size_t i = 0; i < categories.size(); ++i)
    {
        // Without a notification, as the button's own callback leads back to this method.
        categories[i].button->setToggleState (i == index, juce::dontSendNotification);
        categories[i].page->setVisible (i == index);
    }

    // Brings the page up to date at once instead of leaving old values on show until the next
    // tick.
    categories[index].page->refresh();
}

// The entry for no port comes first, so the list is never empty. Ports of the same name share one
// entry, as the choice is made by name: two inputs both called "QB7" are offered once.
juce::StringArray PreferencesDialog::getPortNames (bool inputs) const
{
    auto& hub = context.services.hub;
    juce::StringArray names { DeviceConnection::noPortName };

    for (const auto& port : inputs ? hub.getInputDevices() : hub.getOutputDevices())
        names.addIfNotAlreadyThere (port.name);

    return names;
}

void PreferencesDialog::fillGeneralPage (PreferencesPage& page)
{
    auto& hub = context.services.hub;
    const auto& texts = context.texts;
    const auto reopenInput = [this] { context.commands.perform (CommandId::reopenMidiInput); };
    const auto reopenOutput = [this] { context.commands.perform (CommandId::reopenMidiOutput); };

    // The port names are passed as a function because ports come and go, while the choices further
    // down have fixed lists. Choosing a port also performs the command that reopens it.
    page.addChoice ("btnMidiIn", settings.midiIn, [this] { return getPortNames (true); }, reopenInput);
    page.addChoice ("btnMidiOut", settings.midiOut, [this] { return getPortNames (false); }, reopenOutput);
    page.addText ("textMidiIn", [&hub] { return hub.isInputOpen() ? "Open" : "Not open"; });
    page.addText ("textMidiOut", [&hub] { return hub.isOutputOpen() ? "Open" : "Not open"; });

    page.addButton ("btnResetPort", [this, &page, reopenInput]
    {
        settings.midiIn = settings.midiOut = "QB7";
        reopenInput();
        page.settingChanged();
    });

    page.addChoice ("btnKnobControl", settings.knobTracking, { "Linear Knob Mode", "Circular Knob Mode" });
    page.addChoice ("btnMouseWheel", settings.mouseScrolling,
                    { "Default mouse wheel/scroll action ", "Reverse mouse wheel/scroll action",
                      "Disable mouse wheel/scroll action" });
    page.addChoice ("btnParameterRefresh", settings.globalRefreshRate, { "Fast (Default)", "Medium", "Slow" });

    // The labels are fetched once, when the page is filled, so the text store must have its
    // language by then.
    page.addSwitch ("checkShowTooltips", texts.getText (TextId::prefsCheckShowTooltips), settings.showTooltips);
    page.addSwitch ("checkSearchNumberAndName", texts.getText (TextId::prefsSearchNumberAndName),
                    settings.searchNumberAndName);
    page.addSwitch ("checkForUpdate", texts.getText (TextId::prefsCheckForUpdate), settings.checkForUpdate);
    page.addSwitch ("checkAllowMoreThanOne", texts.getText (TextId::prefsCheckAllowMoreThanOne),
                    settings.allowMoreThanOne);
}

void PreferencesDialog::fillCabImportPage (PreferencesPage& page)
{
    page.addChoice ("btnIrProcessing", settings.irProcessingMode, { "None", "Auto Trim", "Min Phase" });
    page.addChoice ("btnIrOutput", settings.irOutputFormat, { "Normal", "Lumiris" });
    page.addChoice ("btnWavImport", settings.wavImportFormat,
                    { "Left Only", "Right Only", "Both Left and Right (default)" });
}

void PreferencesDialog::fillWorkspacePage (PreferencesPage& page)
{
    // Makes the three controls of one folder setting, whose names in the skin end alike: "Blocks"
    // leads to textBlocks, btnChooseBlocks and btnShowBlocks. The path is a reference into the
    // settings, so the text and both buttons work with its current value.
    const auto addFolder = [this, &page] (const juce::String& name, juce::String& path, TextId prompt,
                                          std::function<void()> afterwards)
    {
        const auto adopt = whileAlive (page, [&page, &path, afterwards] (juce::File folder)
        {
            // The new path is stored before anything else runs, because the follow-up step for the
            // block library reads it back from the settings. A choice of /music/blocks is stored
            // as /music/blocks/ on Linux.
            path = juce::File::addTrailingSeparator (folder.getFullPathName());
            juce::NullCheckedInvocation::invoke (afterwards);
            page.settingChanged();
        });

        page.addText (("text" + name).toRawUTF8(), [&path] { return path; });

        page.addButton (("btnChoose" + name).toRawUTF8(), [this, &path, prompt, adopt]
        {
            context.services.prompts.chooseFolder (context.texts.getText (prompt), juce::File (path), adopt);
        });

        page.addButton (("btnShow" + name).toRawUTF8(), [this, &path]
        {
            // A juce::File must be made from a full path, so a relative or empty setting becomes
            // the empty file instead.
            const auto folder = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
            const auto created = createFolder (folder);

            // Opening is tried only if the folder could be created or was there already. The alert
            // gives a second line with the cause when creation failed; when just the opening
            // failed, it names the path alone.
            if (created.failed() || ! context.launcher.openFile (folder))
                context.services.prompts.showAlert (
                    Prompts::Icon::warning, applicationName,
                    "Unable to open " + path.quoted() + "."
                        + (created.failed() ? "\n" + created.getErrorMessage() : juce::String()));
        });
    };

    addFolder ("Snapshots", settings.snapshotsDir, TextId::promptChooseDirSnapshot, {});
    addFolder ("Templates", settings.templatesDir, TextId::promptChooseDirTemplate, {});

    addFolder ("Blocks", settings.blocksDefsDir, TextId::promptChooseDirBlocklib, [this]
    {
        // The library is pointed at the new folder even without a device. Its blocks are loaded
        // right away only if the device is ready.
        context.services.blockLibrary.setLibraryFolder (juce::File (settings.blocksDefsDir));

        if (context.host.isDeviceReady())
            context.device.loadBlockLibrary();
    });
}

void PreferencesDialog::fillCachePage (PreferencesPage& page)
{
    for (const auto& refresh : cacheRefreshes)
    {
        // The text is copied into the callback and never changes, unlike the button's enabled
        // state below, which is asked of the command each time.
        page.addText (refresh.textName, [text = context.texts.getText (refresh.description)] { return text; });
        page.addButton (refresh.buttonName, [this, &refresh] { context.commands.perform (refresh.command); },
                        [this, &refresh] { return context.commands.isEnabled (refresh.command); });
    }

    page.addSwitch ("checkReadPresets", context.texts.getText (TextId::prefsReadPresetsAtStartup),
                    settings.readPresetsAtStartup);
    page.addSwitch ("checkReadCabs", context.texts.getText (TextId::prefsReadCabsAtStartup),
                    settings.readCabsAtStartup);
}

void PreferencesDialog::fillPromptsPage (PreferencesPage& page)
{
    const auto& texts = context.texts;

    page.addText ("textDescription", [text = texts.getText (TextId::prefsDescPromptSuppression)] { return text; });
    page.addSwitch ("checkPromptEdited", texts.getText (TextId::prefsCheckPromptEdited), settings.promptEdited);
    page.addSwitch ("checkManagerLoad", texts.getText (TextId::prefsCheckManagerLoad), settings.promptManagerLoad);
    page.addSwitch ("checkManagerWaitTime", texts.getText (TextId::prefsCheckManagerWaitTime),
                    settings.promptManagerWaitTime);
    page.addSwitch ("checkManagerResync", texts.getText (TextId::prefsCheckManagerResync),
                    settings.promptManagerResync);
    page.addSwitch ("checkAutoPause", texts.getText (TextId::prefsCheckAutoPauseOnResync),
                    settings.checkAutoPauseOnResync);
}

void PreferencesDialog::deviceStatusChanged (OperationStatus status)
{
    // The end statuses in the table differ, so at most one row matches. It doesn't matter where
    // the refresh was started: one begun from the Settings menu is confirmed too, provided this
    // dialog is visible when it ends.
    for (const auto& refresh : cacheRefreshes)
        if (isVisible() && status == refresh.endStatus)
            context.host.showBubbleMessage (context.texts.getText (refresh.confirmation));
}

void PreferencesDialog::paint (juce::Graphics& g)
{
    // Black at about half opacity (0x7f is 127 of 255) dims what lies behind, and the frame is
    // then painted on top.
    g.fillAll (juce::Colour (0x7f000000));
    paintRectStyle (g, frame);
    paintRectStyle (g, pageBackground);
}

void PreferencesDialog::mouseDown (const juce::MouseEvent& event)
{
    // A click on the dimmed area around the frame closes the dialog. Clicks on a button or page go
    // to that child component and don't arrive here.
    if (! frameBounds.contains (event.getPosition()))
        close();
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys travel on to the parent components; Escape is used up here,
    // so that it closes nothing else.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;

    close();
    return true;
}

} // namespace qb7
