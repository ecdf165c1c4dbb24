#pragma once

#include "skin/SkinManager.h"

namespace qb7
{

enum class BuiltInSkin
{
    editor, ///< also carries the two page-layout documents
    tool    ///< KorvaneBot's
};

/** Opens one of the archives that are built into the program. */
std::unique_ptr<juce::ZipFile> openBuiltInArchive (BuiltInSkin which);

/** Loads a built-in archive's document and resources into an empty skin (see SkinManager::loadArchive()). Its fonts
    are read from the archive when each is first asked for.
*/
[[nodiscard]] juce::Result loadBuiltInSkin (SkinManager& skin, BuiltInSkin which,
                                            const std::function<void()>& beforeFonts = {});

/** Gives the memory that holds a built-in archive back to the system, once all that the editor needs of it is decoded.
    The archive stays readable: what is read again comes back from the program file.
*/
void releaseBuiltInArchive (BuiltInSkin which);

/** One entry of a built-in archive, such as "__block_layout.xml"; empty when there is none. */
juce::MemoryBlock readBuiltInEntry (BuiltInSkin which, const juce::String& entryName);

/** One entry of a built-in archive as text, as readArchiveText() reads it. */
juce::String readBuiltInText (BuiltInSkin which, const juce::String& entryName);

} // namespace qb7
