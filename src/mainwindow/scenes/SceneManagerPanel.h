#pragma once

#include "device/link/QB7ComponentComm.h"
#include "mainwindow/grid/GridContext.h"
#include "mainwindow/strip/TypedName.h"
#include "widgets/SkinSection.h"

namespace qb7
{

class CommandTable;

/** Shows and edits the name of every scene, and the channel and bypass state of every block in it.

    It shows only what the device answers, and polls only while it is visible. Owned by the main content, which adds it
    hidden; message thread only.
*/
class SceneManagerPanel : public juce::Component, private QB7ComponentComm, private juce::ChangeListener
{
public:
    explicit SceneManagerPanel (const GridContext&);
    ~SceneManagerPanel() override;

    /** Copy and swap the current scene, and bypass all its blocks. */
    void addCommands (CommandTable&);

    /** Takes the focus. The caller first empties the editor and closes the other panels. */
    void showPanel();

    /** Hides the panel, and has the grid open its selected block again. */
    void closePanel();

    /** Only hides it: for when something else is about to take its place. */
    void hidePanel();

    /** Set by the grid. */
    std::function<void()> onClosed;

    /** Call whether or not the panel is visible. */
    void tick();

    void paint (juce::Graphics&) override;

private:
    /** One of the device's values for a block in a scene. */
    struct PolledValue
    {
        PollState poll;
        int value = -1; ///< Negative until it has been read.
    };

    struct Cell
    {
        std::unique_ptr<KVSControlField> field;
        std::vector<std::unique_ptr<RectTextButton>> channelButtons;
        std::unique_ptr<RectTextButton> bypassButton;
        PolledValue channel, bypass;
    };

    struct Row
    {
        std::unique_ptr<RectTextButton> selectButton, menuButton;
        std::unique_ptr<KVSValueReadout> name;
        std::array<Cell, numBlockSlots> cells;

        /** A name typed here, shown in place of the unit's until it shows it, with the request that sent it. */
        TypedName typedName;
        SysExTransaction::Ptr nameRequest;
    };

    struct Column
    {
        std::unique_ptr<KVSLabelComponent> name;
        std::unique_ptr<RectTextButton> menuButton;
    };

    void loadLayoutFromSkin();
    void createRow (const SkinSection&, int scene);
    void createCell (const SkinSection&, int scene, int slot);
    Cell& getCell (int scene, int slot) { return rows[(size_t) scene].cells[(size_t) slot]; }
    uint16_t getEffectId (int slot) const;

    void updateFromDevice();
    void updateBlockColumn (int slot);
    void pollValues();
    void onParameterQueryReply (const ParamValue&) override;
    juce::String describeEdit (const ParameterChange&) const override;

    void setChannel (int scene, int slot, int channel);
    void setBypassed (int scene, int slot, bool bypassed);
    void toggleBypass (int scene, int slot);
    void sendChange (int scene, int slot, ParameterChange ofBlock, uint16_t firstSceneParam);
    void sendSceneName (int scene, const juce::String&);
    void showSceneName (int scene);
    void tellUntakenName (int scene);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void showSceneNameMenu();
    void showBlockMenu (int slot);
    void showSceneMenu (int scene);
    void showMenu (const juce::PopupMenu&, juce::Component& button);

    const GridContext context;
    RectStyle background;
    std::vector<std::unique_ptr<juce::Component>> decorations;
    std::unique_ptr<RectTextButton> sceneNameMenuButton;
    std::array<Row, numPresetScenes> rows;
    std::array<Column, numBlockSlots> columns;

    std::optional<PresetStatusBlock> sceneStatus;
    std::optional<int64_t> lastPollTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneManagerPanel)
};

} // namespace qb7
