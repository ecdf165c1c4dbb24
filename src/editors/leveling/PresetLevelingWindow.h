#pragma once

#include "editors/leveling/LevelingPanel.h"

namespace qb7
{

class CommandTable;

/** A small window of its own for balancing the volume of presets and scenes. It opens where it was last closed.
    Owned and ticked by the main view; message thread only.
*/
class PresetLevelingWindow final : public juce::DocumentWindow
{
public:
    explicit PresetLevelingWindow (const EditorContext&);

    /** Adds "Preset Leveling", which shows the window or hides it. */
    void addCommands (CommandTable&);

    void open();
    void tick() { panel.refreshPresetState(); }

    /** Losing the device closes the window, as it closes the panels inside the main window: its page would go on
        showing the last values, and its Save could reach no unit. */
    void setPortsConnected (bool connected);

    ParameterEditor& getPage() noexcept { return panel.getPage(); }

    /** Does nothing while the window is hidden. */
    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    const EditorContext context;
    LevelingPanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLevelingWindow)
};

} // namespace qb7
