#pragma once

#include "editors/pages/ParameterEditor.h"

namespace qb7
{

/** What a page does for the cabinet controls that stand for no value: the picker, the copy menus and the align switch.
 */
class CabinetActions : private juce::ChangeListener
{
public:
    explicit CabinetActions (ParameterEditor&);
    ~CabinetActions() override;

    /** False for a control that is none of these. May rebuild the page. */
    bool handleCabinetAction (KVSEffectParam&);

    /** Fills the picker anew, if it is open for this page. */
    void refreshPicker();
    void closePicker();

private:
    struct Target
    {
        uint16_t effectId = 0, bankParamId = 0, numberParamId = 0;
        uint16_t openerParamId = 0; ///< The control that gets the focus back.
    };

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void openCabinetPicker (const Target&, bool pinned = false, const juce::String& searchText = {});
    void closeAndReturnFocus();
    void toggleAlignment (uint16_t effectId);
    void showCopyMenu (KVSEffectParam&, int slot);
    void copyCabinet (uint16_t effectId, int fromSlot, int toSlot);

    ParameterEditor& page;
    const EditorContext& context;
    juce::Component::SafePointer<juce::Component> picker;
    Target target;
};

} // namespace qb7
