#include "base/Keys.h"

namespace qb7
{

juce::KeyPress withHeldAlt (const juce::KeyPress& key)
{
#if JUCE_LINUX
    // JUCE's code for a key without a character is this flag plus the low byte of its X key symbol.
    constexpr int extendedKey = 0x10000000, leftAlt = extendedKey | 0xe9, rightAlt = extendedKey | 0xea;

    if (const auto modifiers = key.getModifiers(); modifiers.isShiftDown())
        if (juce::KeyPress::isKeyCurrentlyDown (leftAlt) || juce::KeyPress::isKeyCurrentlyDown (rightAlt))
            return { key.getKeyCode(), modifiers.withFlags (juce::ModifierKeys::altModifier), key.getTextCharacter() };
#endif

    return key;
}

} // namespace qb7
