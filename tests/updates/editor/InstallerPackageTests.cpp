/*
 * Decodes one tiny hand-made package, then checks that a cut, a flipped bit or a bad key yields
 * nothing.
 */
#include "updates/editor/InstallerPackage.h"

#include <gtest/gtest.h>

namespace qb7::test
{

TEST (InstallerPackage, OnlyASoundPackageWithItsKeyIsDecoded)
{
    // With the modulus 3233, the exponent 413 takes 2790 (E6 0A) back to 65.
    const juce::String key = "19d,ca1";
    const Bytes package { 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0x0A, 0xE6, 0xE6, 0x0A, 'B', 'C' };

    EXPECT_EQ (decodeInstallerPackage (package, key), (Bytes { 'A', 'B', 'C' }));
    // The first 14 bytes are three words and the encrypted pair; the tail, 'B' and 'C', is plain
    // and may be absent.
    EXPECT_EQ (decodeInstallerPackage (ByteSpan (package).first (14), key), Bytes { 'A' });

    for (const auto* badKey : { "", "19d", "0,ca1" })
        EXPECT_FALSE (decodeInstallerPackage (package, badKey)) << badKey;

    // Empty, one byte short of the three words, and one byte short of the pair.
    for (const size_t size : { 0, 11, 13 })
        EXPECT_FALSE (decodeInstallerPackage (ByteSpan (package).first (size), key)) << size;

    for (size_t i = 0; i < 14; ++i)
    {
        auto damaged = package;
        damaged[i] ^= 0x80;
        EXPECT_FALSE (decodeInstallerPackage (damaged, key)) << i;
    }
}

} // namespace qb7::test
