#pragma once

#include "controls/ControlContext.h"
#include "model/KVSEffectParam.h"
#include "model/layout/EffectLayout.h"

namespace qb7
{

class DisablingPrefix;
class KVSLabelComponent;
struct ControlTemplates;

/** Builds the control of one layout item for the control manager, with all that is particular to its kind.
    What every control has in common, its place and its binding, is left to the manager.
*/
class ControlBuilder
{
public:
    /** The effect and the parameter are those that the control will be bound to. The page layout may be null. */
    ControlBuilder (const ControlTemplates&, const ControlContext&, const ZnEditorControl&, const PageLayout*,
                    uint16_t effectId, uint16_t paramId);

    /** Null for a kind that is no control, or that cannot be built without its template. */
    std::unique_ptr<KVSEffectParam> build() const;

private:
    using Control = std::unique_ptr<KVSEffectParam>;

    Control buildKnob() const;
    Control buildSliderBar() const;
    Control buildButton() const;
    Control buildImageButton() const;
    Control buildMenuArrow() const;
    Control buildDropDown() const;
    Control buildMeter() const;
    Control buildLabel() const;
    Control buildGraph() const;
    Control buildReadout() const;

    void shapeSectionLabel (KVSLabelComponent&) const;
    void shapeConfigurableLabel (KVSLabelComponent&) const;
    void setUpDisabling (DisablingPrefix&) const;

    const ControlTemplates& templates;
    const ControlContext& context;
    const ZnEditorControl& item;
    const PageLayout* const layout;
    const int blockType;
    const uint16_t paramId;
};

} // namespace qb7
