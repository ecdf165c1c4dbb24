#pragma once

#include "base/Juce.h"

namespace qb7
{

class SkinManager;

/** A paragraph of wrapped, read-only text that ignores the mouse. */
class KVSMultiLineLabelComponent : public juce::TextEditor
{
public:
    /** The default font is used where the font entry is empty or not in the skin. */
    KVSMultiLineLabelComponent (const SkinManager*, int x, int y, int width, int height,
                                const juce::String& componentName, const juce::String& text,
                                juce::Colour backgroundColour, juce::Colour textColour, const juce::String& fontEntry);

    void mouseDown (const juce::MouseEvent&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KVSMultiLineLabelComponent)
};

} // namespace qb7
