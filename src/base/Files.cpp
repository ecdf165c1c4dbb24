/*
 * Loads, saves and moves files so that a failure ends in a message and not in a half-written file.
 * saveDataToFile() makes the folder, writes a temporary file beside the target and renames it into
 * place; removeLeftoverTempFiles() later recognises such files by their name. loadFile() gives
 * only the content or nothing, and describeUnreadableFile() looks at the same file again to find
 * out why. The rest picks names and folders.
 */
#include "base/Files.h"

#include "base/Text.h"

#include <filesystem>

namespace qb7
{

namespace
{
// Most file systems allow 255 bytes; the rest is room for a time stamp, a number and a suffix.
constexpr size_t maxNameBytes = 200;

// Its four characters are also what isTempFileName() cuts off the end, so the two have to change
// together.
constexpr const char* tempSuffix = ".tmp";

// Meant for a file that doesn't exist yet, because a FileOutputStream adds to the end of one that
// does.
juce::Result writeWholeFile (const juce::File& file, ByteSpan data)
{
    juce::FileOutputStream stream (file);

    if (stream.failedToOpen())
        return stream.getStatus();

    const auto written = data.empty() || stream.write (data.data(), data.size());
    // Pushes out what is still buffered, so that a late write error shows in the status and the
    // size below is the final one.
    stream.flush();

    if (stream.getStatus().failed())
        return stream.getStatus();

    if (! written || file.getSize() != (juce::int64) data.size())
        return juce::Result::fail ("The file could not be written completely.");

    return juce::Result::ok();
}

// The name saveDataToFile() gives its temporary file.
bool isTempFileName (const juce::String& name)
{
    constexpr int uuidDigits = 32;
    // Drops the leading dot and the suffix. A full name has 1 + 32 + 4 = 37 characters, so this
    // takes 1 to 32 and leaves the 32 digits.
    const auto digits = name.substring (1, name.length() - 4);

    return name.startsWithChar ('.') && name.endsWith (tempSuffix) && digits.length() == uuidDigits
        && digits.containsOnly ("0123456789abcdef");
}
} // namespace

juce::Result createFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return juce::Result::fail ("No folder was named.");

    if (folder.isDirectory())
        return juce::Result::ok();

    // What blocks the way is the nearest of the folder and those above it that is there already.
    auto nearest = folder;

    // A link to nothing doesn't count as existing, so it is asked for separately, or the climb
    // would pass what is in the way. The root is its own parent, which ends the loop.
    while (! nearest.exists() && ! nearest.isSymbolicLink() && nearest != nearest.getParentDirectory())
        nearest = nearest.getParentDirectory();

    if (nearest.exists() && ! nearest.isDirectory())
        return juce::Result::fail ((nearest == folder
                                        ? juce::String()
                                        : "The folder " + folder.getFullPathName().quoted() + " can't be made: ")
                                   + nearest.getFullPathName().quoted() + " is a file, where a folder is needed.");

    if (nearest.isSymbolicLink() && ! nearest.exists())
        return juce::Result::fail ("The folder " + folder.getFullPathName().quoted() + " can't be made: "
                                   + nearest.getFullPathName().quoted() + " is a link to nothing.");

    // A reported success isn't enough: the folder must also be there afterwards.
    if (const auto created = folder.createDirectory(); created.failed() || ! folder.isDirectory())
        return juce::Result::fail (
            "The folder " + folder.getFullPathName().quoted() + " can't be made: "
            + (created.failed() ? created.getErrorMessage() : juce::String ("the system refused it")) + ".");

    return juce::Result::ok();
}

juce::Result saveDataToFile (const juce::File& file, ByteSpan data)
{
    if (file == juce::File())
        return juce::Result::fail ("No file was named.");

    // Follows a link to what it names, since the rename would otherwise replace the link itself
    // with a plain file.
    const auto target = file.getLinkedTarget();

    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName().quoted() + " is a folder, so no file can be saved there.");

    if (const auto created = createFolder (target.getParentDirectory()); created.failed())
        return juce::Result::fail ("Unable to save " + target.getFullPathName().quoted() + ".\n"
                                   + created.getErrorMessage());

    // It lies in the target's own folder because a rename can't cross from one file system to
    // another.
    const auto sibling = target.getSiblingFile ("." + juce::Uuid().toString() + tempSuffix);
    auto result = writeWholeFile (sibling, data);

    // juce::File's moves fall back to deleting the target and copying; a plain rename is all or nothing.
    if (result.wasOk()
        && std::rename (sibling.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        result = juce::Result::fail (std::generic_category().message (errno));

    // Covers both a failed write and a failed rename; after a successful one the temporary name no
    // longer exists.
    if (result.failed())
        sibling.deleteFile();

    if (result.failed())
        return juce::Result::fail ("Unable to save " + target.getFullPathName().quoted() + ": "
                                   + result.getErrorMessage());

    return result;
}

juce::Result moveFile (const juce::File& from, const juce::File& to)
{
    // Has to come before the next check, which would find the file itself at the destination and
    // refuse.
    if (from == to)
        return juce::Result::ok();

    // A plain rename may silently replace a file. isSymbolicLink() also catches a link that leads
    // nowhere, which exists() doesn't report.
    if (to.exists() || to.isSymbolicLink())
        return juce::Result::fail ("Unable to move it to " + to.getFullPathName().quoted()
                                   + ": something is there already.");

    if (const auto created = createFolder (to.getParentDirectory()); created.failed())
        return juce::Result::fail ("Unable to move it to " + to.getFullPathName().quoted() + ".\n"
                                   + created.getErrorMessage());

    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("Unable to move it to " + to.getFullPathName().quoted() + ": "
                                   + std::generic_category().message (errno) + ".");

    return juce::Result::ok();
}

juce::Result saveTextToFile (const juce::File& file, const juce::String& text)
{
    // The byte count leaves out the terminating zero, so none ends up in the file.
    return saveDataToFile (file, { reinterpret_cast<const uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8() });
}

void removeLeftoverTempFiles (const juce::File& folder)
{
    const auto abandoned = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    // The pattern only narrows the search; isTempFileName() decides. At 15:00 a file last written
    // at 14:30 stays, and one from 13:30 goes.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*" + juce::String (tempSuffix),
                                                           juce::File::findFiles))
        if (isTempFileName (entry.getFile().getFileName()) && entry.getModificationTime() < abandoned)
            entry.getFile().deleteFile();
}

std::optional<Bytes> loadFile (const juce::File& file, int64_t maxBytes)
{
    const auto size = file.getSize();

    // The limit never exceeds the largest int, because the stream's read() takes its length as an
    // int. Pipes and devices are turned away before anything is opened.
    if (! isRegularFile (file) || size > std::min<int64_t> (maxBytes, std::numeric_limits<int>::max()))
        return std::nullopt;

    // An empty file is a success with no bytes, which callers can tell from nothing.
    if (size == 0)
        return Bytes();

    juce::FileInputStream stream (file);
    Bytes data ((size_t) size);

    // A file that has become shorter since its size was taken gives fewer bytes and counts as
    // unreadable.
    if (stream.failedToOpen() || stream.read (data.data(), (int) size) != size)
        return std::nullopt;

    return data;
}

juce::String describeUnreadableFile (const juce::File& file, int64_t maxBytes)
{
    const auto name = file.getFullPathName().quoted();
    // Rounds up, so that a file one byte over 16 MB is reported as 17 MB and not as equal to the
    // limit.
    const auto megabytes = [] (int64_t bytes) { return juce::String ((bytes + (1 << 20) - 1) >> 20) + " MB"; };
    const auto limit = std::min<int64_t> (maxBytes, std::numeric_limits<int>::max());

    // isPresent() looks at the link itself while exists() follows it, so only a broken link passes
    // both tests.
    if (file != juce::File() && isPresent (file) && ! file.exists())
        return name + " is a link that leads to no file: what it names is missing, or leads back to the link.";

    if (file == juce::File() || ! file.exists())
        return "The file " + name + " could not be found.";

    if (file.isDirectory())
        return name + " is a folder, not a file.";

    if (! isRegularFile (file))
        return name + " is not a file that can be read, but a device or a pipe.";

    if (file.getSize() > limit)
        return "The file " + name + " is too large: it holds " + megabytes (file.getSize())
               + ", and no file of this kind " + "holds more than " + megabytes (limit) + ".";

    // Everything that can be told from outside is ruled out by now, so the file is opened once
    // more for the system's own message.
    juce::FileInputStream stream (file);
    const auto why = stream.failedToOpen() ? stream.getStatus().getErrorMessage() : juce::String ("it ended early");
    return "The file " + name + " could not be read: " + why + ".";
}

std::optional<juce::String> loadTextFile (const juce::File& file, int64_t maxBytes)
{
    if (const auto data = loadFile (file, maxBytes))
        return decodeText (*data);

    return std::nullopt;
}

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    const auto path = std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
    // With an error code the call doesn't throw: a path that can't be examined gives false.
    return file != juce::File() && std::filesystem::is_regular_file (path, error);
}

std::optional<juce::File> keepUnreadableFile (const juce::File& file)
{
    // Keeps the whole old name, as in "a.xml.unreadable", and takes another free name if that one
    // is in use, so a file kept earlier isn't overwritten.
    const auto kept = file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling();

    if (std::rename (file.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) != 0)
        return std::nullopt;

    return kept;
}

juce::String keepUnreadableFileAndSay (const juce::File& file, const juce::String& whatHappens)
{
    const auto kept = keepUnreadableFile (file);
    const auto where = kept ? "It has been kept as:\n" + kept->getFullPathName()
                            : "It could not be moved aside, so the next save will replace it:\n" + file.getFullPathName();
    return whatHappens + "\n" + where;
}

bool isPresent (const juce::File& file)
{
    std::error_code error;
    const auto path = std::filesystem::path (reinterpret_cast<const char8_t*> (file.getFullPathName().toRawUTF8()));
    // symlink_status() doesn't follow links, so a link counts as present wherever it leads.
    const auto type = std::filesystem::symlink_status (path, error).type();
    return file != juce::File() && ! error && type != std::filesystem::file_type::not_found;
}

juce::String makeLegalFileName (const juce::String& name, const juce::String& fallback)
{
    juce::String printable;

    for (auto character : name)
        if (character >= ' ' && character != 0x7f)
            printable += character;

    // Dots are trimmed after the illegal characters are gone, as removing a slash can bring them
    // to the front: "../a" becomes "..a" and then "a".
    auto legal = juce::File::createLegalFileName (printable).trimCharactersAtStart (" .~").trimEnd();

    // The limit is in bytes but whole characters are dropped, so no UTF-8 sequence is cut in two.
    // A name of 100 three-byte characters shrinks to 66, which is 198 bytes.
    while (legal.getNumBytesAsUTF8() > maxNameBytes)
        legal = legal.dropLastCharacters (1);

    // The fallback is returned as it is, without any of this cleaning.
    return legal.isEmpty() ? fallback : legal;
}

std::optional<juce::File> makeTimestampedName (const juce::File& folder, const juce::String& baseName,
                                               const juce::String& suffix, bool addTimestamp)
{
    if (baseName.isEmpty() && suffix.isEmpty())
        return std::nullopt;

    // An empty base name stays empty and doesn't turn into the fallback, so the file is named by
    // its stamp and suffix alone.
    const auto name = baseName.isEmpty() ? baseName : makeLegalFileName (baseName);
    const auto stamp = addTimestamp ? juce::Time::getCurrentTime().formatted ("_%Y%m%d_%H%M%S") : juce::String();
    return folder.getNonexistentChildFile (name + stamp, suffix, true);
}

juce::File getSettingsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

#if JUCE_MAC
    return home.getChildFile ("Library/Application Support/Korvane Audio");
#else
    return home.getChildFile (".config/Korvane Audio");
#endif
}

juce::File getDocumentsFolder()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // A documents folder that the system places outside the home folder is passed over for the one
    // inside it.
    return documents.isAChildOf (home) ? documents : home.getChildFile ("Documents");
}

} // namespace qb7
