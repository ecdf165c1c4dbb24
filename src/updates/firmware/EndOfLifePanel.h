#pragma once

#include "updates/LightPanel.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class Launcher;

/** The content of the notice that a model's firmware is final. OK closes its dialog, once the notes have been read. */
class EndOfLifePanel : public LightPanel
{
public:
    EndOfLifePanel (const SkinSection&, Launcher&, const juce::String& message, const juce::String& releaseNotes);

    void mouseDown (const juce::MouseEvent&) override;

private:
    Launcher& launcher;
    std::unique_ptr<KVSLabelComponent> infoLabel, hintLabel, linkLabel;
    std::unique_ptr<juce::TextEditor> notes;
    std::unique_ptr<KVSCheckBox> notesToggle;
    std::unique_ptr<RectTextButton> okayButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EndOfLifePanel)
};

} // namespace qb7
