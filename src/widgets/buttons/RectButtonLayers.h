#pragma once

#include "base/Juce.h"

namespace qb7
{

/** One vector shape of a RectTextButton, in the button's coordinates. */
struct RectButtonShape
{
    enum class Type { rectFill, rectLine, rectPath, ellipseFill, ellipseLine, downArrow, strokedPath };

    juce::Rectangle<float> bounds;
    juce::Colour colour { juce::Colours::black };   /**< All zero: not drawn. Otherwise `opacity` is its alpha. */
    float opacity = 1.0f;
    bool mouseOver = false;                         /**< Belongs to the hovered variant of its state. */
    Type type = Type::rectFill;
    float lineThickness = 1.0f;
    float radius = 0.0f;

    bool hasGradient = false, gradientRadial = false;
    juce::Point<float> gradientPoint1, gradientPoint2;
    juce::Colour gradientColour1, gradientColour2;

    /** The corners of a rectPath. */
    float cornerSizeX = 0.0f, cornerSizeY = 0.0f;
    bool curveTopLeft = false, curveTopRight = false, curveBottomLeft = false, curveBottomRight = false;

    /** The outline of a strokedPath, which takes `colour` as it is. */
    juce::Path path;
    juce::AffineTransform transform;

    void paint (juce::Graphics&) const;
};

/** One text of a RectTextButton, drawn 5 pixels inside the sides of its bounds. */
struct RectButtonLabel
{
    juce::String text;
    juce::Colour colour { juce::Colours::black };
    juce::Justification justification { juce::Justification::centred };
    juce::Font font { juce::FontOptions() };        /**< Carries the height that is drawn. */
    juce::Rectangle<float> bounds;

    bool useDropshadow = false;
    juce::Colour dropshadowColor { juce::Colours::black };
    juce::Point<int> dropshadowOffset;
    int dropshadowRadius = 4;

    void paint (juce::Graphics&, float textAlpha, float shadowAlpha) const;
};

/** One drawing of a RectTextButton, stretched into its bounds. */
struct RectButtonImage
{
    std::shared_ptr<const juce::Drawable> drawable;
    juce::Rectangle<float> bounds;
    float opacity = 1.0f;
};

/** Everything that a RectTextButton shows in one state; the first shape is at the bottom. */
struct RectButtonState
{
    std::vector<RectButtonShape> shapes;
    RectButtonLabel label;
    std::vector<RectButtonImage> images;
};

} // namespace qb7
