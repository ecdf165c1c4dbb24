#pragma once

#include "base/Juce.h"

#include <cxxabi.h>

namespace qb7::test
{

/** Paints a component and everything showing inside it as the screen would, and lists each run of text that comes out
    smaller than a guitarist can read at arm's length. Whatever draws the text (a skin, a look-and-feel, a panel's own
    paint()) is measured the same way: by the size of the letters on the screen.
*/
class SmallText
{
public:
    /** Nothing under this many pixels of type size at normal size. */
    static constexpr float minimumPixels = 13.0f;

    /** "ClassName 'componentName': 11.1 px", one for each component that drew too small a text. */
    static juce::StringArray findIn (juce::Component& top)
    {
        juce::StringArray found;
        visit (top, top, found);
        return found;
    }

    /** The same for a text that a look-and-feel draws outside any component of ours, such as a tooltip. */
    static std::optional<float> smallestOf (const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image { juce::Image::ARGB, 800, 200, true, juce::SoftwareImageType() };
        Recorder recorder { image };
        juce::Graphics g { recorder };
        paint (g);
        return recorder.smallest;
    }

private:
    struct Recorder : juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        void drawGlyphs (juce::Span<const uint16_t> glyphs, juce::Span<const juce::Point<float>> positions,
                         const juce::AffineTransform& transform) override
        {
            if (! glyphs.empty() && ! isClipEmpty())
            {
                const auto& font = getFont();
                const auto scale = getPhysicalPixelScaleFactor() * std::sqrt (std::abs (transform.getDeterminant()));
                const auto pixels = font.getHeightInPoints() * scale;
                smallest = std::min (smallest.value_or (pixels), pixels);
            }

            juce::LowLevelGraphicsSoftwareRenderer::drawGlyphs (glyphs, positions, transform);
        }

        std::optional<float> smallest;
    };

    static juce::String nameOf (juce::Component& component)
    {
        int status = 0;
        auto* name = abi::__cxa_demangle (typeid (component).name(), nullptr, nullptr, &status);
        const juce::String result { status == 0 ? name : typeid (component).name() };
        std::free (name);
        return result;
    }

    static void visit (juce::Component& top, juce::Component& component, juce::StringArray& found)
    {
        if (! component.isVisible() || component.getWidth() <= 0 || component.getHeight() <= 0)
            return;

        // Each component alone, at the scale the screen shows it, so that the list can name who drew what.
        const auto scale = juce::Component::getApproximateScaleFactorForComponent (&component)
                           / juce::Component::getApproximateScaleFactorForComponent (&top);
        const auto smallest = smallestOf (
            [&] (juce::Graphics& g)
            {
                g.addTransform (juce::AffineTransform::scale (scale));
                g.reduceClipRegion (component.getLocalBounds());
                component.paint (g);
                component.paintOverChildren (g);
            });

        if (smallest && *smallest < minimumPixels - 0.05f)
            found.add (nameOf (component) + " '" + component.getName() + "': " + juce::String (*smallest, 1) + " px");

        for (auto* child : component.getChildren())
            visit (top, *child, found);
    }
};

} // namespace qb7::test
