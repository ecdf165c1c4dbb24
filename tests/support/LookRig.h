#pragma once

#include "support/SkinRig.h"
#include "widgets/look/QB7LookAndFeel.h"

namespace qb7
{

/** The editor's skin, with its look-and-feel as the default one. Declare it before any component. */
struct LookRig : SkinRig
{
    LookRig()
    {
        look.applySkin (skin);
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }

    ~LookRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    QB7LookAndFeel look;
};

/** The first component of this type and name anywhere inside another, or null. An empty name matches any. */
template <typename Type = juce::Component>
Type* findDescendant (juce::Component& parent, const juce::String& name = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<Type*> (child); match != nullptr && (name.isEmpty() || child->getName() == name))
            return match;

        if (auto* match = findDescendant<Type> (*child, name))
            return match;
    }

    return nullptr;
}

} // namespace qb7
