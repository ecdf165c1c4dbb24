#include "skin/BuiltInSkins.h"

// Defined by the assembler file that the resource build generates.
extern "C" const unsigned char qb7EditorArchive[], qb7ToolArchive[];
extern "C" const unsigned int qb7EditorArchiveSize, qb7ToolArchiveSize;

namespace qb7
{

std::unique_ptr<juce::ZipFile> openBuiltInArchive (BuiltInSkin which)
{
    const auto isEditor = which == BuiltInSkin::editor;
    const auto* data = isEditor ? qb7EditorArchive : qb7ToolArchive;
    const auto size = isEditor ? qb7EditorArchiveSize : qb7ToolArchiveSize;
    return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (data, size, false), true);
}

juce::Result loadBuiltInSkin (SkinManager& skin, BuiltInSkin which, const std::function<void()>& beforeFonts)
{
    return skin.loadArchive (*openBuiltInArchive (which), beforeFonts);
}

juce::MemoryBlock readBuiltInEntry (BuiltInSkin which, const juce::String& entryName)
{
    return readArchiveEntry (*openBuiltInArchive (which), entryName);
}

} // namespace qb7
