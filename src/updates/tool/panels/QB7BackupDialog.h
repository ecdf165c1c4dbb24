#pragma once

#include "base/Prompts.h"
#include "updates/tool/device/kbDevice.h"
#include "updates/tool/panels/kbPanel.h"
#include "widgets/text/KVSSpinControl.h"

namespace qb7
{

/** Asks what to back up: the whole unit, one stored preset, the edit buffer or one user cabinet.
    It keeps the last choice for as long as the tool is open.
*/
class QB7BackupDialog : public kbPanel,
                        private juce::ChangeListener,
                        private juce::KeyListener,
                        private KVSSpinControl::Listener
{
public:
    QB7BackupDialog (const SkinManager&, Prompts&, kbPanel::Listener&);
    ~QB7BackupDialog() override;

    BackupPlan buildBackupPlan() const;

    void paint (juce::Graphics&) override;

    /** Return presses OK, as its blue colour promises, also while one of the buttons has the focus. */
    bool keyPressed (const juce::KeyPress&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

private:
    enum class Option { everything, preset, currentPreset, userCab };

    bool canAccept() override;
    bool refuse (const juce::String& reason, KVSSpinControl* toCorrect);
    void selectOption (Option);
    void changeParts (const std::function<bool (bool isOn)>& getNewState);
    std::unique_ptr<KVSSpinControl> addSpinControl (const SkinSection&, const char* name, int minimum, int maximum,
                                                    const juce::String& allowedCharacters);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool getTextFromValue (KVSSpinControl&, int value, juce::String& text) override;
    bool getValueFromText (KVSSpinControl&, const juce::String& text, int& value) override;

    Prompts& prompts;
    Option option = Option::everything;
    std::vector<juce::Point<int>> dividerPoints;

    std::vector<std::unique_ptr<juce::Component>> fixedWidgets;
    std::map<Option, std::unique_ptr<KVSCheckBox>> optionToggles;
    std::unique_ptr<KVSCheckBox> presetBanksToggle, cabBankToggle, systemToggle;
    std::unique_ptr<KVSSpinControl> presetSpin, cabSlotSpin;
    juce::ComboBox cabBankCombo;
};

} // namespace qb7
