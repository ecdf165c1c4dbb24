/*
 * Passes a scale factor down a component tree, with a transform only where the caller asks for
 * one.
 */
#include "widgets/KVSResizableComponent.h"

namespace qb7
{

void KVSResizableComponent::applyScale (bool applyTransform)
{
    auto& component = dynamic_cast<juce::Component&> (*this);

    if (designBounds.isEmpty())
        designBounds = component.getBounds();

    if (applyTransform)
        component.setTransform (juce::AffineTransform::scale (static_cast<float> (scale)));

    // The descent goes on only through children with the mix-in: a plain child ends it, even if it
    // holds scalable ones.
    for (auto* child : component.getChildren())
        setScaleOf (*child, scale, false);
}

void KVSResizableComponent::setScale (double newScale, bool applyTransform)
{
    scale = newScale;
    applyScale (applyTransform);
}

void KVSResizableComponent::setScaleOf (juce::Component& component, double newScale, bool applyTransform)
{
    if (auto* resizable = dynamic_cast<KVSResizableComponent*> (&component))
        resizable->setScale (newScale, applyTransform);
}

} // namespace qb7
