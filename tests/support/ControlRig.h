#pragma once

#include "controls/QB7ControlManager.h"
#include "model/LanguageStrings.h"
#include "model/layout/EffectLayout.h"
#include "support/DeviceRig.h"
#include "support/LookRig.h"

namespace qb7::test
{

/** A DeviceRig with the shipped skin and look, and a control manager. Declare it before any component. */
struct ControlRig : LookRig,
                    DeviceRig
{
    explicit ControlRig (Start start = Start::connected) : DeviceRig (start) { controls.loadGenericControls (&skin); }

    static ZnEditorControl makeItem (ControlKind kind, const juce::String& name = "Gain", uint16_t paramId = 0)
    {
        ZnEditorControl item;
        item.kind = kind;
        item.name = name;
        item.paramId = paramId;
        return item;
    }

    /** A visible control that is on no page. */
    std::unique_ptr<KVSEffectParam> create (const ZnEditorControl& item, uint16_t effectId = EffectId::amp1)
    {
        auto control = controls.createControl (effectId, item, nullptr, false);

        if (control != nullptr)
            control->asComponent()->setVisible (true);

        return control;
    }

    LanguageStrings texts;
    QB7ControlManager controls { { effects, device, settings, texts, prompts } };
};

} // namespace qb7::test
