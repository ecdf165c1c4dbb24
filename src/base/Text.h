#pragma once

#include "base/Bytes.h"

namespace qb7
{

struct IdName
{
    uint32_t id;
    const char* name;
};

/** The device-model bytes of the maker's devices, with their display names. */
inline constexpr IdName kDeviceModelNames[] {
    { 0x00, "Vorn One" },      { 0x01, "Vorn One Plus" }, { 0x02, "RCX-303 Classic" }, { 0x03, "Vorn Two" },
    { 0x04, "RCX-303 Rev C" }, { 0x05, "TK2" },           { 0x0A, "TK2 Rev B" },       { 0x06, "Vorn Two Max" },
    { 0x07, "Vorn Two Max+" }, { 0x08, "ZL5" },           { 0x10, "Vorn Three" },      { 0x11, "PW1" },
    { 0x12, "PW7" },           { 0x14, "QN6" },           { 0x15, "QB7" }
};

/** The Latin-1 name of the first row with this id; empty when there is none. */
juce::String lookupNameForId (std::span<const IdName> table, uint32_t id);

/** Reads 8-bit text as Latin-1, up to the first zero byte. */
juce::String textFromLatin1 (ByteSpan text);

/** Reads text from outside: UTF-8, UTF-16 behind a byte-order mark, or else 8-bit. JUCE's own readers let some
    malformed UTF-8 through, and a string that holds it is later read past its end.
*/
juce::String decodeText (ByteSpan text);

/** Orders "Block 2" before "block 10". */
int compareStringsNatural (const juce::String& first, const juce::String& second);

/** True for digits with, where allowed, a leading sign and one point. A sign or point with no digit is no number. */
bool isValidNumberText (const juce::String& text, bool allowSign, bool allowDecimalPoint);

/** Reads a number from a file, a service or a field as juce::String::getDoubleValue() does: a decimal number with an
    optional exponent at the start after white space, the rest ignored, 0 when there is none. Unlike JUCE's reader it
    can't overflow on a long exponent or run of digits: a number too large for a double is infinite, too small 0.
*/
double readNumber (const juce::String& text);

/** Reads an integer from outside as juce::String::getIntValue() does (leading digits after white space and a sign,
    0 without), held to the range of int where JUCE's would overflow.
*/
int readInteger (const juce::String& text);

/** A number typed by the user: a decimal number that holds at least one digit, followed by nothing but units (no
    further digits). Nothing for any other text, which a field refuses rather than taking for 0.
*/
std::optional<double> readTypedNumber (const juce::String& text);

/** Appends prefix + n + suffix for n from 1 to count, with n zero-padded to the width of count. */
void addNumberedItems (int count, const juce::String& prefix, const juce::String& suffix, juce::StringArray& list);

Bytes replaceNonAsciiWithSpaces (ByteSpan text);

/** Reads up to four numbers as x, y, width and height, each as readNumber() reads it. Every separator ends an item,
    so "1, 2" has an empty second.
*/
juce::Rectangle<float> parseNumberList (const juce::String& text);

} // namespace qb7
