#pragma once

#include "editors/pages/ParameterEditor.h"
#include "widgets/KVSResizableComponent.h"

namespace qb7
{

class KVSDrawableButton;

/** The large, scrolling view of all of a block's parameters, from the expert layouts.

    The main content owns it as a hidden child and ticks it; it places itself. It follows every block that the block
    editor shows, but makes its controls only while it is visible.
*/
class EffectExpertEditor final : public ParameterEditor,
                                 public KVSResizableComponent
{
public:
    explicit EffectExpertEditor (const EditorContext&);
    ~EffectExpertEditor() override;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    VariantParameters getVariantParameters (int blockType) const override;
    void buildPage() override;

    RectStyle pageAreaStyle;
    std::unique_ptr<KVSDrawableButton> closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectExpertEditor)
};

} // namespace qb7
