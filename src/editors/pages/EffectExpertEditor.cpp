/*
 * Gives the expert layouts a page of fixed size with a row of page buttons, a scrolling area and a
 * close button. The base class builds the controls; buildPage() lets it do so only while the
 * editor is visible, and each change of visibility asks for a rebuild.
 */
#include "editors/pages/EffectExpertEditor.h"

#include "model/Commands.h"
#include "widgets/SkinSection.h"

namespace qb7
{

EffectExpertEditor::EffectExpertEditor (const EditorContext& contextToUse)
    : ParameterEditor (contextToUse, contextToUse.expertLayouts)
{
    const SkinSection section { context.skin, "EffectExpertEditor" };

    designBounds = { 330, 62, 1190, 803 };
    setName ("EffectExpertEditor");
    setBounds (designBounds);

    pageAreaStyle = section.getRectStyle ("fieldParams");
    auto& area = pageAreaStyle.bounds;

    // A skin without a size gets the editor's own, so setBounds() must come first. Setting the
    // bottom keeps the top: an area from y 40 becomes 763 high.
    if (area.getWidth() <= 0.0f)
        area.setWidth ((float) getWidth());

    if (area.getHeight() <= 0.0f)
        area.setBottom ((float) getHeight());

    createPageButtons (section.find ("btnPage"), ButtonFlow::row);
    createScrollingArea (area.toNearestInt());

    closeButton =
        section.addImageButton (*this, "btnClose", [this] { context.commands.perform (CommandId::leaveExpertEdit); });
    closeButton->setAlwaysOnTop (true);
}

EffectExpertEditor::~EffectExpertEditor() = default;

ParameterEditor::VariantParameters EffectExpertEditor::getVariantParameters (int blockType) const
{
    auto parameters = getModelParameters (blockType);

    // The delays replace only the selector and keep the other model parameters.
    if (blockType == BlockType::delay)
        parameters.selector = ParamId::delayType;
    else if (blockType == BlockType::multitapDelay || blockType == BlockType::weaveDelay)
        parameters.selector = ParamId::delayModel;

    return parameters;
}

void EffectExpertEditor::buildPage()
{
    if (isVisible())
        ParameterEditor::buildPage();
    else
        clearPage();
}

void EffectExpertEditor::visibilityChanged() { rebuildPage(); }

void EffectExpertEditor::paint (juce::Graphics& g) { paintRectStyle (g, pageAreaStyle); }

} // namespace qb7
