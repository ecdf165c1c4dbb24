#include "updates/tool/panels/QB7BackupDialog.h"

#include "device/protocol/EffectIds.h"
#include "updates/tool/ToolAlerts.h"
#include "updates/tool/device/QB7Device.h"

namespace qb7
{

QB7BackupDialog::QB7BackupDialog (const SkinManager& skin, Prompts& promptsToUse, kbPanel::Listener& listenerToTell)
    : kbPanel ({ skin, "QB7BackupSkin" }, listenerToTell), prompts (promptsToUse)
{
    const SkinSection section { skin, "QB7BackupSkin" };

    for (const auto* name : { "divider1", "divider2", "divider3" })
        dividerPoints.push_back (section[name].getRectangle ("point").getPosition());

    constexpr std::pair<Option, const char*> options[] { { Option::everything, "BackUpAllToggle" },
                                                         { Option::preset, "PresetToggle" },
                                                         { Option::currentPreset, "PresetCurrentToggle" },
                                                         { Option::userCab, "UserCabToggle" } };

    for (const auto& entry : options)
    {
        auto& toggle = optionToggles[entry.first];
        // The radio group reports the toggle that it switches off as well as the one that was clicked.
        toggle = section.addCheckBox (*this, entry.second,
                                      [this, entry]
                                      {
                                          if (optionToggles[entry.first]->getToggleState())
                                              selectOption (entry.first);
                                      });
        toggle->setRadioGroupId (1);
    }

    presetBanksToggle = section.addCheckBox (*this, "PresetBankAllToggle");
    cabBankToggle     = section.addCheckBox (*this, "CabBank1Toggle");
    systemToggle      = section.addCheckBox (*this, "SystemToggle");
    presetSpin        = addSpinControl (section, "PresetSpinControl", 0, numPresetLocations - 1, "ABCDabcd1234");
    cabSlotSpin       = addSpinControl (section, "UserCabSlotSpin", 1, QB7Device::numUserCabs, "1234567890");
    section.place (*this, "UserCabBankCombo", cabBankCombo);

    const std::pair<const char*, SkinSection::Action> buttons[] {
        { "selectAllButton", [this] { changeParts ([] (bool) { return true; }); } },
        { "deselectAllButton", [this] { changeParts ([] (bool) { return false; }); } },
        { "invertSelectionButton", [this] { changeParts (std::logical_not()); } },
        { "btnOkay", [this] { accept(); } },
        { "btnCancel", [this] { cancel(); } }
    };

    for (const auto& [name, action] : buttons)
        fixedWidgets.push_back (section.addPaintedButton (*this, name, action));

    fixedWidgets.push_back (section.addLabel (*this, "SystemDescription"));

    presetSpin->listener = this;
    presetSpin->updateText (0);
    cabBankCombo.addItem ("USER", 1);
    cabBankCombo.setSelectedId (1, juce::dontSendNotification);
    changeParts ([] (bool) { return true; });

    // A button with the focus, as an option is once chosen, would take Return for itself; Space still works it.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            child->addKeyListener (this);

    setWantsKeyboardFocus (true);
}

QB7BackupDialog::~QB7BackupDialog()
{
    for (auto* child : getChildren())
        child->removeKeyListener (this);
}

bool QB7BackupDialog::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::returnKey))
        return false;

    accept();
    return true;
}

bool QB7BackupDialog::keyPressed (const juce::KeyPress& key, juce::Component*) { return keyPressed (key); }

std::unique_ptr<KVSSpinControl> QB7BackupDialog::addSpinControl (const SkinSection& section, const char* name,
                                                                 int minimum, int maximum,
                                                                 const juce::String& allowedCharacters)
{
    const auto widget = section[name];
    auto spin =
        std::make_unique<KVSSpinControl> (widget.getInt ("fieldWidth"), minimum, maximum, minimum, allowedCharacters);

    auto& editor = spin->getTextEditor();
    editor.setJustification (juce::Justification::centredLeft);
    editor.setIndents (6, 0);
    editor.applyFontToAllText (widget.getFont (section.getSkin()));
    editor.applyColourToAllText (widget.getColour ("fontColor"));

    spin->addChangeListener (this);
    section.place (*this, name, *spin);
    return spin;
}

void QB7BackupDialog::paint (juce::Graphics& g)
{
    kbPanel::paint (g);
    g.setColour (juce::Colours::black);

    for (const auto point : dividerPoints)
        g.fillRect (point.x, point.y, getWidth() - 2 * point.x, 1);
}

void QB7BackupDialog::changeParts (const std::function<bool (bool)>& getNewState)
{
    for (auto* toggle : { presetBanksToggle.get(), systemToggle.get(), cabBankToggle.get() })
        toggle->setToggleState (getNewState (toggle->getToggleState()), juce::dontSendNotification);

    selectOption (Option::everything);
}

void QB7BackupDialog::selectOption (Option newOption)
{
    option = newOption;

    // Each is set, so that what shows is what will be backed up, whatever the radio group did before.
    for (auto& [each, toggle] : optionToggles)
        toggle->setToggleState (each == option, juce::dontSendNotification);

    for (auto* part : { presetBanksToggle.get(), systemToggle.get(), cabBankToggle.get() })
        part->setEnabled (option == Option::everything);

    presetSpin->setActive (option == Option::preset);
    cabSlotSpin->setActive (option == Option::userCab);
    cabBankCombo.setEnabled (option == Option::userCab);

    if (! isShowing())
        return;

    if (option == Option::preset || option == Option::userCab)
        (option == Option::preset ? presetSpin : cabSlotSpin)->grabKeyboardFocus();
    else
        optionToggles[option]->grabKeyboardFocus();
}

void QB7BackupDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto isPreset = source == presetSpin.get();

    if ((isPreset ? presetSpin : cabSlotSpin)->getChangeKind() == KVSSpinControl::ChangeKind::activatedByClick)
        selectOption (isPreset ? Option::preset : Option::userCab);
}

bool QB7BackupDialog::getTextFromValue (KVSSpinControl&, int value, juce::String& text)
{
    text = formatPresetLocation (value);
    return true;
}

bool QB7BackupDialog::getValueFromText (KVSSpinControl&, const juce::String& text, int& value)
{
    const auto location = parsePresetLocation (text);
    value = location.value_or (0);
    return location.has_value();
}

BackupPlan QB7BackupDialog::buildBackupPlan() const
{
    switch (option)
    {
        case Option::preset: return { .presetNumber = parsePresetLocation (presetSpin->getTextEditor().getText()) };
        case Option::currentPreset: return { .currentPreset = true };
        case Option::userCab:       return { .userCabNumber = cabSlotSpin->getValue() };
        case Option::everything:    break;
    }

    return { .system = systemToggle->getToggleState(),
             .allPresetBanks = presetBanksToggle->getToggleState(),
             .cabBank = cabBankToggle->getToggleState() };
}

bool QB7BackupDialog::canAccept()
{
    const auto plan = buildBackupPlan();

    if (option == Option::everything && ! (plan.system || plan.allPresetBanks || plan.cabBank))
        return refuse ("Please choose one or more options under \"Back up the QB7.\"", nullptr);

    if (option == Option::preset && ! plan.presetNumber)
        return refuse ("Please enter a valid preset number", presetSpin.get());

    if (plan.userCabNumber
        && (*plan.userCabNumber < cabSlotSpin->minimum || *plan.userCabNumber > cabSlotSpin->maximum))
        return refuse ("Please enter a valid user cab number", cabSlotSpin.get());

    return true;
}

bool QB7BackupDialog::refuse (const juce::String& reason, KVSSpinControl* toCorrect)
{
    if (toCorrect != nullptr && isShowing())
        toCorrect->getTextEditor().grabKeyboardFocus();

    auto text = reason;

    // The range is named as the field shows it.
    const auto show = [this, toCorrect] (int value)
    { return toCorrect == presetSpin.get() ? formatPresetLocation (value) : juce::String (value); };

    if (toCorrect != nullptr)
        text << " between " << show (toCorrect->minimum) << " and " << show (toCorrect->maximum);

    showToolWarning (prompts, text);
    return false;
}

} // namespace qb7
