#pragma once

#include "device/link/CommContext.h"
#include "base/Juce.h"

namespace qb7
{

class CommandPerformer;
class LanguageStrings;
class Launcher;
class PanelHost;
class PickerWindow;
class QB7DeviceManager;
class SkinManager;

/** What the rest of the main view is showing. The strip lights its buttons and shows the editor's backdrop by it. */
struct MainViewState
{
    uint16_t effectId = 0;          ///< What the block editor shows; with Mix/Routing open, that panel's block (or 0).
    bool gridBlockSelected = false; ///< A tile other than the input and the output is selected.
    bool mixRoutingShown = false, quickBuildShown = false, sceneManagerShown = false, expertShown = false;

    bool operator== (const MainViewState&) const = default;
};

/** What the control strip needs of the main view beyond PanelHost. */
class StripHost
{
public:
    virtual ~StripHost() = default;

    /** Asked on every tick, so it must be cheap. */
    virtual MainViewState getViewState() const = 0;

    /** The Quick Build button while that panel is open: closes it, and reopens the selected block's editor. */
    virtual void closeQuickBuild() = 0;

    /** The FX Edit button, after PanelHost::closePopups(): selects the grid's selected slot again, or else the first.
     */
    virtual void showEffectEditor() = 0;

    /** The user has imported a firmware file, and agreed to send it. */
    virtual void launchKorvaneBotWithFile (const juce::File&) = 0;
};

/** What the control strip and the preset commands are built from. All of it outlives them. */
struct StripServices
{
    CommContext comm;
    QB7DeviceManager& device;
    const SkinManager& skin;
    const LanguageStrings& texts;
    CommandPerformer& commands;
    Launcher& launcher;
    PickerWindow& picker;
    PanelHost& panelHost;
    StripHost& host;
};

} // namespace qb7
