#pragma once

#include "editors/EditorContext.h"

namespace qb7
{

/** The device's remote-control settings, in tabs beside the global block's "MIDI/Remote" page.

    Its rows are ordinary parameter controls, which report to the page that owns the panel; that page polls those of
    the current tab. Which tabs there are depends on the firmware at construction. Message thread only.
*/
class MidiRemotePanel final : public juce::TabbedComponent
{
public:
    MidiRemotePanel (const EditorContext&, juce::ChangeListener& controlListener);
    ~MidiRemotePanel() override;

    /** From top to bottom, headers included. */
    std::vector<KVSEffectParam*> getCurrentTabControls() const;

    KVSEffectParam* findControlOnCurrentTab (uint16_t effectId, uint16_t paramId) const;

    std::function<void()> onTabChanged;

    void currentTabChanged (int newIndex, const juce::String& newName) override;
    void paint (juce::Graphics&) override;

protected:
    juce::TabBarButton* createTabButton (const juce::String& name, int index) override;

private:
    struct Page;

    const juce::Font tabFont;
    std::vector<std::unique_ptr<Page>> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiRemotePanel)
};

} // namespace qb7
