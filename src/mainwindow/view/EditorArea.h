#pragma once

#include "editors/EditorContext.h"
#include "mainwindow/grid/GridContext.h"
#include "mainwindow/strip/StripServices.h"

namespace qb7
{

class CommandTable;
class KorvaneBotHost;
struct MainPanels;

/** Decides what fills the lower part of the main view (a block's pages, Mix and Routing, quick build, the scene manager
    or the expert view) and carries the panels' requests to each other. Owned by the main content.
*/
class EditorArea : public StripHost,
                   public GridHost,
                   public EditorHost
{
public:
    EditorArea (const QB7DeviceManager&, PanelHost&, KorvaneBotHost&);

    /** The panels are built with this object as their host, so they come afterwards. */
    void attach (MainPanels&, CommandTable&);

    /** Opens the first block when a device's preset first shows, so that the area isn't left empty. */
    void tick();

    void setExpertView (bool);

    /** Closes quick build and the scene manager. */
    void closeLowerPanels();

    MainViewState getViewState() const override;
    void closeQuickBuild() override;
    void showEffectEditor() override;
    void launchKorvaneBotWithFile (const juce::File&) override;

    void showBlockInEditor (uint16_t effectId) override;
    uint16_t getEditedEffectId() const override;

    void openModifierDialog (uint16_t effectId, uint16_t paramId, const juce::String& label) override;
    void openSequencer() override;
    void noteParameterEdited() override;

private:
    void addCommands (CommandTable&);
    bool hasPreset() const;
    void clearArea();
    void selectEffect (uint16_t effectId);
    void showMixRouting (bool routing);
    void showQuickBuild (bool byCommand);
    void toggleSceneManager();

    const QB7DeviceManager& device;
    PanelHost& host;
    KorvaneBotHost& tool;
    MainPanels* panels = nullptr;
    bool hadPreset = false;

    JUCE_DECLARE_NON_COPYABLE (EditorArea)
};

} // namespace qb7
