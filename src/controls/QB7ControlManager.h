#pragma once

#include "controls/ControlContext.h"
#include "model/KVSEffectParam.h"

namespace qb7
{

class GlobalConfiguration;
class RectTextButton;
class SkinManager;
struct ControlTemplates;
struct ZnEditorControl;
struct ZnPageLayout;

/** Turns the items of a page layout into live controls: the only place where control kinds are mapped to classes.

    A page drives any control through its binding: KVSEffectParam::showRecord() for what the device reports, and
    KVSEffectParam::getEdit() for what the user asks for. Owned by the application context; message thread only.
*/
class QB7ControlManager
{
public:
    explicit QB7ControlManager (const ControlContext&);
    ~QB7ControlManager();

    /** Reads the section "GenericControls", once, before the first control is made. The skin must outlive them all. */
    void loadGenericControls (const SkinManager*);

    /** A new control, placed and bound, but neither shown nor added to a parent: asComponent() is never null.
        Null for a kind that is no control, or whose template the skin lacks. The page layout may be null.
    */
    std::unique_ptr<KVSEffectParam> createControl (uint16_t effectId, const ZnEditorControl&, const ZnPageLayout*,
                                                   bool mixerPlacement) const;

    /** Appends the items of a parameter's drop-down. False, with nothing appended, when its definition is missing. */
    bool buildValueList (int effectId, int paramId, juce::StringArray& names, std::vector<uint16_t>& values) const;

    /** Gives a drop-down the items of its parameter anew; without a definition it keeps those it has. */
    void refreshValueList (KVSEffectParam& dropDown) const;

    /** A small always-on-top button with an arrow that points down. */
    static std::unique_ptr<RectTextButton> createMenuArrowButton();

    const ControlContext& getContext() const noexcept { return context; }

private:
    const ControlContext context;
    std::unique_ptr<ControlTemplates> templates;

    JUCE_DECLARE_NON_COPYABLE (QB7ControlManager)
};

/** Gives a control the knob-tracking and mouse-wheel preferences. New controls have them already. */
void applyInputPreferences (KVSEffectParam& control, const GlobalConfiguration&);

} // namespace qb7
