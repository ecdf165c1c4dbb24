#pragma once

#include "controls/QB7ControlManager.h"
#include "device/link/CommContext.h"
#include "device/ops/QB7DeviceManager.h"
#include "widgets/PanelHost.h"

namespace qb7
{

class BlockLibraryManager;
class CommandPerformer;
class EffectLayoutManager;
class PickerWindow;
class QB7ImageDepot;

/** What a parameter page asks of the other panels of the effect editor, through the view that owns them all. */
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    /** Opens the modifier dialog on a parameter. An empty label stands for the parameter's name in the layouts. */
    virtual void openModifierDialog (uint16_t effectId, uint16_t paramId, const juce::String& label) = 0;

    /** Opens the sequencer dialog, which is where the controllers' "Sequencer" page is shown. */
    virtual void openSequencer() = 0;

    /** The user has changed a parameter, so the edited block no longer is the library entry it was loaded from. */
    virtual void noteParameterEdited() = 0;
};

/** What every panel of the effect editor is built from. Panels keep a copy; all that it refers to outlives them. */
struct EditorContext
{
    MidiProcessing& hub;
    EffectManager& effects;
    QB7GlobalConfiguration& settings;
    QB7DeviceManager& device;
    BlockLibraryManager& blockLibrary;
    Prompts& prompts;
    const LanguageStrings& texts;
    const SkinManager& skin;
    const QB7ImageDepot& images;
    const EffectLayoutManager& layouts;
    const EffectLayoutManager& expertLayouts;
    QB7ControlManager& controls;
    PickerWindow& picker;
    CommandPerformer& commands;
    PanelHost& panels;
    EditorHost& host;

    CommContext getCommContext() const
    {
        return { hub, effects, settings, device, prompts,
                 [&host = panels] (const juce::Component& c) { return host.isBehindPopupPanel (c); } };
    }
};

} // namespace qb7
