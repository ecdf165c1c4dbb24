#pragma once

#include "controls/picker/PickerWindow.h"
#include "editors/EditorContext.h"
#include "editors/pages/LayoutDocuments.h"
#include "model/CommandTable.h"
#include "model/LanguageStrings.h"
#include "model/layout/QB7EffectLayoutManager.h"
#include "skin/ImageDepot.h"
#include "support/DeviceRig.h"
#include "support/FakePanelHost.h"
#include "support/LookRig.h"

namespace qb7::test
{

/** Records what the pages ask of their owner, and passes it on where a test has a panel for it. */
struct FakeEditorHost : EditorHost
{
    struct ModifierRequest
    {
        uint16_t effectId = 0, paramId = 0;
        juce::String label;
    };

    void openModifierDialog (uint16_t effectId, uint16_t paramId, const juce::String& label) override
    {
        modifierRequests.push_back ({ effectId, paramId, label });
        juce::NullCheckedInvocation::invoke (onOpenModifier, effectId, paramId, label);
    }

    void openSequencer() override
    {
        ++sequencerOpenings;
        juce::NullCheckedInvocation::invoke (onOpenSequencer);
    }

    void noteParameterEdited() override
    {
        ++editsNoted;
        juce::NullCheckedInvocation::invoke (onParameterEdited);
    }

    std::vector<ModifierRequest> modifierRequests;
    int sequencerOpenings = 0, editsNoted = 0;

    std::function<void (uint16_t, uint16_t, const juce::String&)> onOpenModifier;
    std::function<void()> onOpenSequencer, onParameterEdited;
};

/** A connected unit and everything that a panel of the effect editor is built from. Declare it before the panel, tick
    the panel in `onTick`, and show() it: pages poll only while they are on the screen and time runs (runUntil).
*/
struct EditorRig : LookRig,
                   DeviceRig
{
    enum class Layouts
    {
        shipped,
        none ///< The test fills the two managers itself.
    };

    explicit EditorRig (Layouts which = Layouts::shipped)
    {
        images.loadSkin (skin);
        controls.loadGenericControls (&skin);

        if (which == Layouts::shipped)
            loadBuiltInLayouts (layouts, expertLayouts, skin, prompts);

        window.setSize (picker.getWidth(), picker.getHeight());
        window.addChildComponent (picker);
    }

    /** Puts a panel on the screen, below the picker. Needs a display. */
    void show (juce::Component& panel)
    {
        window.addAndMakeVisible (panel, window.getIndexOfChildComponent (&picker));
        window.setVisible (true);

        if (! window.isOnDesktop())
            window.addToDesktop (0);
    }

    LanguageStrings texts;
    QB7ImageDepot images;
    QB7EffectLayoutManager layouts, expertLayouts;
    QB7ControlManager controls { { effects, device, settings, texts, prompts } };
    CommandTable commands;
    FakePanelHost panels;
    FakeEditorHost host;

    /** Stands in for the main content. */
    juce::Component window;
    PickerWindow picker { { skin, images, settings, prompts, clock }, 1538, 922 };

    const EditorContext editorContext {
        hub,    effects, settings,      device,   blockLibrary, prompts,  texts,  skin,
        images, layouts, expertLayouts, controls, picker,       commands, panels, host
    };
};

} // namespace qb7::test
