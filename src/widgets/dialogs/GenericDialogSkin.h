#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinManager;

enum class DialogIcon { none, stop, stopSmall, question, questionSmall, warning, warningSmall, info };

/** The look of message dialogs, from the section "GenericDialog". The look-and-feel keeps the one that is filled. */
struct GenericDialogSkin
{
    /** A null image for DialogIcon::none. */
    juce::Image getIcon (DialogIcon) const;

    bool isLoaded = false;
    juce::Image logoImage;
    std::map<DialogIcon, juce::Image> icons;

    juce::Font textFont { juce::FontOptions {} };
    float textFontSize = 0.0f;
    juce::Colour textFontColour, backgroundColour;
    int imageYOffset = 0;

    juce::Image okButtonUpImage, okButtonDownImage;
    juce::Font okButtonFont { juce::FontOptions {} };
    juce::Rectangle<int> okButtonTextRect;
    int okButtonTextJustify = 0;
    juce::Colour okButtonTextColour, okButtonTextColourOver, okButtonTextColourDown, okButtonTextColourActive;
};

/** Changes nothing when the skin has no such section. */
void loadGenericDialogSkin (const SkinManager&, GenericDialogSkin&);

} // namespace qb7
