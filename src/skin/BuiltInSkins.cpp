#include "skin/BuiltInSkins.h"

#include <span>

#if JUCE_LINUX || JUCE_MAC
#include <sys/mman.h>
#include <unistd.h>
#endif

// Defined by the assembler file that the resource build generates.
extern "C" const unsigned char qb7EditorArchive[], qb7ToolArchive[];
extern "C" const unsigned int qb7EditorArchiveSize, qb7ToolArchiveSize;

namespace qb7
{

namespace
{
std::span<const unsigned char> getArchiveBytes (BuiltInSkin which)
{
    if (which == BuiltInSkin::editor)
        return { qb7EditorArchive, qb7EditorArchiveSize };

    return { qb7ToolArchive, qb7ToolArchiveSize };
}
} // namespace

std::unique_ptr<juce::ZipFile> openBuiltInArchive (BuiltInSkin which)
{
    const auto bytes = getArchiveBytes (which);
    return std::make_unique<juce::ZipFile> (new juce::MemoryInputStream (bytes.data(), bytes.size(), false), true);
}

void releaseBuiltInArchive ([[maybe_unused]] BuiltInSkin which)
{
#if JUCE_LINUX || JUCE_MAC
    // The archive lies among the program's read-only data, which is never written, so its pages can be dropped and
    // read back from the file. Only the pages that hold nothing but the archive are given back.
    const auto bytes = getArchiveBytes (which);
    const auto pageSize = (uintptr_t) sysconf (_SC_PAGESIZE);
    const auto first = ((uintptr_t) bytes.data() + pageSize - 1) / pageSize * pageSize;
    const auto end = ((uintptr_t) bytes.data() + bytes.size()) / pageSize * pageSize;

    if (first < end)
        madvise (reinterpret_cast<void*> (first), end - first, MADV_DONTNEED);
#endif
}

juce::Result loadBuiltInSkin (SkinManager& skin, BuiltInSkin which, const std::function<void()>& beforeFonts)
{
    // The archive is part of the program, so a font can stay there until it is first asked for. Reading it brings its
    // pages back, which are given back again once it is decoded.
    return skin.loadArchive (*openBuiltInArchive (which), beforeFonts,
                             [which] (const juce::String& entryName)
                             {
                                 auto content = readBuiltInEntry (which, entryName);
                                 releaseBuiltInArchive (which);
                                 return content;
                             });
}

juce::MemoryBlock readBuiltInEntry (BuiltInSkin which, const juce::String& entryName)
{
    return readArchiveEntry (*openBuiltInArchive (which), entryName);
}

juce::String readBuiltInText (BuiltInSkin which, const juce::String& entryName)
{
    return readArchiveText (*openBuiltInArchive (which), entryName);
}

} // namespace qb7
