#pragma once

#include "base/Juce.h"

namespace qb7
{

/** Lets a component follow the size of the main window. Derive from it publicly, beside juce::Component.

    All geometry is at one design size and nothing is ever laid out again: the main view scales each top-level panel
   with a transform, and what is inside a panel is scaled through it. Few classes need to override anything.
*/
class KVSResizableComponent
{
public:
    virtual ~KVSResizableComponent() = default;

    /** Records the design bounds if there are none yet and, if asked, makes `scale` the component's transform.
        Children that carry this mix-in learn the factor but get no transform, or they would be scaled twice. */
    virtual void applyScale (bool applyTransform);

    /** Stores the factor and applies it. */
    void setScale (double newScale, bool applyTransform = true);

    /** The same for any component; those without this mix-in are left alone. */
    static void setScaleOf (juce::Component& component, double newScale, bool applyTransform);

    double scale = 1.0;
    juce::Rectangle<int> designBounds; ///< unscaled, in the parent
};

} // namespace qb7
