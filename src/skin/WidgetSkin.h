#pragma once

#include "skin/SkinManager.h"

namespace qb7
{

/** What a skin says about one label: filled by loadLabelSkin, turned into a widget by createLabelFromSkin. */
struct WidgetSkin
{
    bool isLoaded = false;       ///< a record that is not loaded configures nothing
    juce::Rectangle<int> bounds; ///< a width or height of 0 is taken from the text or the picture
    juce::String text, tooltip, accessibilityLabel;
    juce::String name; ///< the element's name, which becomes the component's

    DeferredFont font;     ///< decoded when the label is first drawn, measured or edited
    float fontSize = 0.0f; ///< 0: the font keeps its own height
    juce::Colour fontColor;
    int textJustify = 0;
    double minHorzScale = 0.7;
    int maxLineCount = -1; ///< negative: no limit
    int borderSize = -1;   ///< negative: the widget's default

    juce::Image backgroundImage;
    const juce::Drawable* backgroundSvg = nullptr; ///< borrowed from the skin
    juce::Rectangle<int> backgroundPlacement;
    bool hasBackgroundColor = false;
    juce::Colour backgroundColor;

    bool hasGroupLines = false;
    int groupLinesStyle = 0;
    juce::Colour groupLinesColor;
    float groupLinesWidth = 0.0f;

    bool hasStateColors = false;
    juce::Colour normalTextColor, normalBgColor, selectedTextColor, selectedBgColor, mouseOverTextColor,
        mouseOverBgColor;

    bool hasBgField = false;
    juce::Rectangle<int> bgField;
    float bgFieldRadius = 0.0f;

    bool useAlpha = false; ///< dim the text while disabled
    float alpha = 1.0f;

    bool useCharMask = false; ///< draw what follows the first charMaskIndex characters at another opacity
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;

    float emptyTextAlpha = 1.0f;
    juce::String emptyText; ///< shown while the text is empty

    bool useDropshadow = false;
    juce::Colour dropshadowColor { 0xff000000 };
    juce::Point<int> dropshadowOffset;
    int dropshadowRadius = 4;
};

} // namespace qb7
