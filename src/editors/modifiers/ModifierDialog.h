#pragma once

#include "controls/switches/QB7RectTextBtn.h"
#include "device/ops/DeviceManagerListener.h"
#include "editors/modifiers/ControllerEditor.h"
#include "editors/modifiers/ModifierLink.h"

namespace qb7
{

/** Where the modifier of a parameter is created, edited and removed: its source, range and mapping, and a live graph
    of its curve. Choosing a source attaches a modifier, and choosing none removes it.

    A pop-up of the main view, which owns and ticks it. Message thread only.
*/
class ModifierDialog final : public OverlayDialog, private juce::ChangeListener, private DeviceManagerListener
{
public:
    explicit ModifierDialog (const EditorContext&);
    ~ModifierDialog() override;

    /** An empty label stands for the parameter's name in the layouts. */
    void open (uint16_t effectId, uint16_t paramId, const juce::String& label);
    void closeDialog();

    /** Does nothing while a value is being typed. */
    void requestClose() override;

    void tick();

    /** 0 while the parameter has none, as far as is known. */
    uint16_t getModifierId() const noexcept { return link.getModifierId(); }

    KVSEffectParam* findControl (uint16_t paramId) const;
    ControllerEditor& getSourceEditor() noexcept { return sourceEditor; }

private:
    ModifierDialog (const EditorContext&, const SkinSection&);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void deviceStatusChanged (OperationStatus) override;

    void rebuildControls (bool expert);
    void addControl (const ZnEditorControl&, const ZnPageLayout&);
    void clearControls();
    void updateSourceEditButton();
    void updateEnablement();

    const EditorContext context;
    const juce::Rectangle<int> basicFrame, expertFrame;
    const std::unique_ptr<QB7RectTextBtn> sourceEditButton, expertButton;
    const juce::Point<int> sourceEditOffset, expertOffset;

    ModifierLink::Controls controls;
    ModifierLink link;
    ControllerEditor sourceEditor;
};

} // namespace qb7
