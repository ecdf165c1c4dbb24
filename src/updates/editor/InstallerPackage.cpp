/*
 * Turns downloaded bytes into an installer on disk. With a key text they are decoded as a package
 * first; without one they are written as they came. The target is written last, once decoding has
 * succeeded and no stop was requested.
 */
#include "updates/editor/InstallerPackage.h"

#include "base/Files.h"

#include <juce_cryptography/juce_cryptography.h>

namespace qb7
{
namespace
{

constexpr size_t lengthOffset = 4, checksumOffset = 8, headerSize = 12;
constexpr uint32_t marker = 1;

// The bytes 01 02 03 04 give 0x0201 ^ 0x0403 = 0x0602. The last byte of an odd-sized block isn't
// counted.
uint32_t getChecksum (ByteSpan block)
{
    uint32_t sum = 0;

    for (size_t i = 0; i + 1 < block.size(); i += 2)
        sum ^= juce::ByteOrder::littleEndianShort (&block[i]);

    return sum;
}

} // namespace

std::optional<Bytes> decodeInstallerPackage (ByteSpan package, const juce::String& keyText)
{
    if (package.size() < headerSize || ! keyText.containsChar (','))
        return {};

    const auto readField = [&] (size_t offset) { return juce::ByteOrder::bigEndianInt (&package[offset]); };
    const size_t length = readField (lengthOffset);

    // The size test above keeps this subtraction from wrapping: a package of 100 bytes allows a
    // block of up to 88.
    if (readField (0) != marker || length == 0 || length > package.size() - headerSize)
        return {};

    const auto block = package.subspan (headerSize, length), rest = package.subspan (headerSize + length);

    if (getChecksum (block) != readField (checksumOffset))
        return {};

    juce::BigInteger number;
    number.loadFromMemoryBlock ({ block.data(), block.size() });

    if (number.isZero() || ! juce::RSAKey (keyText).applyToValue (number))
        return {};

    // A BigInteger keeps no leading zeros, so the decoded part is as long as its highest set bit
    // requires, whatever `length` was.
    const auto decoded = number.toMemoryBlock();
    Bytes installer (decoded.begin(), decoded.end());
    installer.insert (installer.end(), rest.begin(), rest.end());
    return installer;
}

DownloadResult saveInstaller (Bytes download, const std::optional<juce::String>& keyText, const juce::File& target,
                              std::stop_token token)
{
    const auto installer = keyText ? decodeInstallerPackage (download, *keyText) : std::move (download);

    if (! installer)
        return { DownloadStatus::cancelled, {}, "An error was encountered while processing the installer." };

    // The last chance to cancel: a stop requested later doesn't interrupt the write.
    if (token.stop_requested())
        return { DownloadStatus::cancelled };

    if (const auto result = saveDataToFile (target, *installer); result.failed())
        return { DownloadStatus::failed, {}, result.getErrorMessage() };

    return { DownloadStatus::complete };
}

} // namespace qb7
