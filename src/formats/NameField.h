#pragma once

#include "base/Bytes.h"
#include "base/Juce.h"

#include <span>

namespace qb7
{

/** A name field is 31 Latin-1 characters and one more byte, in which a cabinet image keeps its type. */
constexpr size_t nameFieldSize = 32;

/** The trimmed name at the start of the bytes; empty when the first byte is not printable. */
juce::String getNameFromNameField (ByteSpan field);

/** Writes the name, padded with spaces, into bytes 0 to 30. Does nothing to a field of under 32 bytes. */
void writeNameField (std::span<uint8_t> field, const juce::String& name);

/** The bytes up to the first zero as Latin-1 characters, trimmed. */
juce::String readLatin1Name (ByteSpan);

} // namespace qb7
