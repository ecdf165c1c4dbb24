#pragma once

#include "updates/download/DownloadResult.h"

#include <stop_token>

namespace qb7
{

/** Unpacks an encoded installer: a header of three big-endian 32-bit numbers (1, the block's length, the XOR of the
    block's 16-bit words), a block encoded with an RSA key, then the plain rest.

    The key is two hexadecimal numbers and a comma. Nothing when the package is damaged or there is no key.
*/
[[nodiscard]] std::optional<Bytes> decodeInstallerPackage (ByteSpan package, const juce::String& keyText);

/** Writes a downloaded installer, decoding it first if there is a key text. Unless the result is `complete`, a file
    already at the target stays as it was.
*/
[[nodiscard]] DownloadResult saveInstaller (Bytes download, const std::optional<juce::String>& keyText,
                                            const juce::File& target, std::stop_token);

} // namespace qb7
