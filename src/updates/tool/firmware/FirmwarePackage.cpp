#include "updates/tool/firmware/FirmwarePackage.h"

namespace qb7
{

// A firmware file is a few megabytes. An entry that claims far more is no firmware, and expanding it could take all
// the memory there is.
static constexpr juce::int64 maxEntryBytes = 64 << 20;

bool FirmwarePackage::isReadable() const
{
    juce::MemoryInputStream source (archive.data(), archive.size(), false);
    return juce::ZipFile (source).getNumEntries() > 0;
}

std::optional<Bytes> FirmwarePackage::readZipEntry (const juce::String& entryName) const
{
    juce::MemoryInputStream source (archive.data(), archive.size(), false);
    juce::ZipFile zip (source);

    const auto index = zip.getIndexOfFileName (entryName);

    if (const auto* entry = zip.getEntry (index); entry == nullptr || entry->uncompressedSize > maxEntryBytes)
        return std::nullopt;

    const std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

    if (stream == nullptr)
        return std::nullopt;

    juce::MemoryBlock content;
    stream->readIntoMemoryBlock (content, maxEntryBytes + 1);

    if (content.isEmpty() || (juce::int64) content.getSize() != zip.getEntry (index)->uncompressedSize)
        return std::nullopt;

    const auto bytes = asBytes (content);
    return Bytes (bytes.begin(), bytes.end());
}

juce::String FirmwarePackage::getProductName() const
{
    const auto name = release.name.trim();
    return name.isNotEmpty() ? name : "device";
}

juce::String FirmwarePackage::getDescription() const
{
    return getProductName() + " firmware version " + release.getVersionText() + " contains "
           + juce::String (release.zipAssets.size()) + " file(s).\n\n"
           + "Please click the \"info\" icons below to read important information before clicking Begin to install "
             "each file. Install the first file by clicking \"Begin\" and then work through the list, keeping this "
             "panel open until all updates are complete.\n\nYou must reboot your "
           + getProductName() + " after each file completes.";
}

} // namespace qb7
