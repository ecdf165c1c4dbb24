#pragma once

#include "sharing/service/SharingProtocol.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class Prompts;

enum class DetailsRequest { previous = 1, next, audition, saveToDisk, saveToDevice };

/** The pane under the result table: the selected result in words, and the buttons that act on it.
    It does nothing with a result itself, but passes each press on to its owner.
*/
class VornChangeDetailsComponent : public juce::Component
{
public:
    VornChangeDetailsComponent (const SkinManager&, Prompts&);

    void showDetails (const ResultRecord&, ResultKind);
    void clearDetails();
    void setPositionText (const juce::String&);

    /** The buttons and the check box; the texts stay readable. */
    void setControlsEnabled (bool);

    /** The choice of a scratchpad, which is for cabinets only. */
    void setAuditionTargetVisible (bool);

    bool isAutoAuditionOn() const { return autoAuditionCheckbox->getToggleState(); }
    int getSelectedScratchpad() const { return selectedScratchpad; }

    int scratchpadCount = 4;
    std::function<void (DetailsRequest)> onRequest;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    static constexpr size_t numLines = 5;

    void showTexts (const std::array<juce::String, numLines>&, const juce::String& description);
    void showAuditionTargetMenu();
    void setAuditionTarget (int scratchpad);

    Prompts& prompts;
    const SkinSection section;
    std::vector<std::unique_ptr<KVSPaintedButton>> requestButtons;
    std::array<std::unique_ptr<KVSLabelComponent>, numLines> lines;
    std::unique_ptr<KVSLabelComponent> labelSelectedItemIndex, labelAuditionTo;
    std::unique_ptr<RectTextButton> ddAuditionTo;
    std::unique_ptr<KVSCheckBox> autoAuditionCheckbox;
    std::unique_ptr<juce::TextEditor> descriptionText;
    int descriptionBottomMargin = 0, selectedScratchpad = 0;
};

} // namespace qb7
