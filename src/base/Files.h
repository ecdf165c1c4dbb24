#pragma once

#include "base/Bytes.h"

namespace qb7
{

/** Makes a folder and those above it that are missing. When it can't, the result names the folder and says what
    stands in the way: a file where a folder should be, or what the system said.
*/
[[nodiscard]] juce::Result createFolder (const juce::File& folder);

/** Writes a file, creating its folder. The previous content is only replaced once the new one is safely on disk. */
[[nodiscard]] juce::Result saveDataToFile (const juce::File& file, ByteSpan data);

/** Moves a file to a name where nothing is yet, all at once, creating its folder. When it can't, the result says what
    stands in the way: something already there, a file where a folder should be, or what the system said.
*/
[[nodiscard]] juce::Result moveFile (const juce::File& from, const juce::File& to);

/** As saveDataToFile(), in UTF-8. */
[[nodiscard]] juce::Result saveTextToFile (const juce::File& file, const juce::String& text);

/** Deletes the temporary files that saveDataToFile() leaves in a folder (not its sub-folders) when the program is
    killed halfway through a write. Only files of that exact name that have been left alone for an hour are taken, so a
    write in progress by another instance keeps its file.
*/
void removeLeftoverTempFiles (const juce::File& folder);

/** A file's whole content; nothing when it can't be read or is larger than the caller is prepared for. */
[[nodiscard]] std::optional<Bytes> loadFile (const juce::File& file, int64_t maxBytes = 256 << 20);

/** Why loadFile() gives nothing for this file, as a sentence that names it: that it is missing, a folder, no plain
    file, too large, or what the system said when it was read.
*/
juce::String describeUnreadableFile (const juce::File& file, int64_t maxBytes = 256 << 20);

/** A file's content as text, read as decodeText() reads it; nothing when loadFile() gives nothing. */
[[nodiscard]] std::optional<juce::String> loadTextFile (const juce::File& file, int64_t maxBytes = 16 << 20);

/** Whether this is a plain file, following links: not a folder, a pipe or a device, which opening could block on. */
bool isRegularFile (const juce::File& file);

/** Moves a file that could not be read out of the way of the one that replaces it, to a name beside it that says so.
    Gives where it went, or nothing when it could not be moved.
*/
std::optional<juce::File> keepUnreadableFile (const juce::File& file);

/** Keeps a file that could not be read as keepUnreadableFile() does, and says so to the user: the sentence given,
    which tells what could not be read and what happens instead, then where the file went or that it stayed.
*/
juce::String keepUnreadableFileAndSay (const juce::File& file, const juce::String& whatHappens);

/** Whether anything is at this path, even a link that leads nowhere or to itself, which exists() calls missing. */
bool isPresent (const juce::File& file);

/** Turns a name from the device, a file or a service into one path component that can't leave its folder.
    Gives the fallback when nothing of the name remains.
*/
juce::String makeLegalFileName (const juce::String& name, const juce::String& fallback = "Untitled");

/** The first file of the folder named baseName[_date_time][(n)]suffix that doesn't exist yet.
    Nothing when both the base name and the suffix are empty.
*/
std::optional<juce::File> makeTimestampedName (const juce::File& folder, const juce::String& baseName,
                                               const juce::String& suffix, bool addTimestamp);

/** The maker's folder for settings and caches, below HOME. It may not exist yet. */
juce::File getSettingsFolder();

/** The user's documents folder, below HOME. It may not exist yet. */
juce::File getDocumentsFolder();

} // namespace qb7
