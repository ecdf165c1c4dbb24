/*
 * Shows the output block's fixed page with a Save button and its lamp on top of it. loadPage()
 * builds the page, and refreshPresetState() then sets the lamp and passes the tick on to the page.
 * The button and the S shortcut both end in the savePreset command, so the panel saves nothing by
 * itself.
 */
#include "editors/leveling/LevelingPanel.h"

#include "model/Commands.h"
#include "widgets/SkinSection.h"

namespace qb7
{

LevelingPanel::LevelingPanel (const EditorContext& context) : Component ("LevelingPanel"), page (context)
{
    const SkinSection section { context.skin, "LevelingPanel" };

    setSize (section.getInt ("width"), section.getInt ("height"));
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    // The page covers the whole panel, so it is added first and the button comes to lie above it.
    page.setBounds (getLocalBounds());
    addAndMakeVisible (page);

    saveButton = QB7RectTextBtn::createFromWidget (context.skin, section.find ("btnSave"));
    saveButton->Component::setName ("btnSave");
    saveButton->addChangeListener (this);
    addAndMakeVisible (*saveButton);

    saveLed = section.addLed (*saveButton, "ledSave");
    saveLed->setEnabled (false);
    // Clicks on the lamp go through to what lies beneath it, so it doesn't block the button.
    saveLed->setInterceptsMouseClicks (false, false);
}

void LevelingPanel::loadPage()
{
    if (const auto tip = page.getContext().commands.getCommandTooltipText (CommandId::savePreset); tip.isNotEmpty())
        saveButton->setTooltip (tip);

    page.showFixedPage (EffectId::output1, "LevelingPanel", "Config");
}

void LevelingPanel::refreshPresetState()
{
    // While the panel is hidden or no status is known, the lamp keeps its last state. The page is
    // ticked either way.
    if (const auto status = isShowing() ? page.getContext().device.getPresetStatus() : std::nullopt)
        saveLed->setEnabled (status->edited);

    page.tick();
}

void LevelingPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff191919)); }

bool LevelingPanel::keyPressed (const juce::KeyPress& key)
{
    // The comparison takes over the key's own modifiers, so only the letter counts there, and
    // Command (Ctrl on Windows and Linux) is tested separately. With Shift held as well it still
    // saves.
    if (key != juce::KeyPress ('s', key.getModifiers(), 0) || ! key.getModifiers().isCommandDown())
        return false;

    page.getContext().commands.perform (CommandId::savePreset);
    return true;
}

void LevelingPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (saveButton->getChangeCode() == PARAM_CHANGE_CODE::toggled)
        page.getContext().commands.perform (CommandId::savePreset);
}

} // namespace qb7
