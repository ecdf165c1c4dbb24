#pragma once

#include "controls/switches/QB7RectTextBtn.h"
#include "editors/pages/ParameterEditor.h"
#include "widgets/displays/KVSLedComponent.h"

namespace qb7
{

/** The output block's levels and meters, with a Save button whose lamp is lit while the preset has unsaved changes.
    The content of the levelling window; message thread only.
*/
class LevelingPanel final : public juce::Component,
                            private juce::ChangeListener
{
public:
    explicit LevelingPanel (const EditorContext&);

    /** Builds the page afresh and has its values read. */
    void loadPage();

    /** Call on every tick. */
    void refreshPresetState();

    ParameterEditor& getPage() noexcept { return page; }

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    ParameterEditor page;
    std::unique_ptr<QB7RectTextBtn> saveButton;
    std::unique_ptr<KVSLedComponent> saveLed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelingPanel)
};

} // namespace qb7
