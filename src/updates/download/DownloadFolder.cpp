/*
 * Turns a stored setting into an existing folder, testing for an absolute path first because
 * juce::File expects one.
 */
#include "updates/download/DownloadFolder.h"

namespace qb7
{

juce::File loadDownloadFolder (juce::PropertySet& settings, juce::StringRef key)
{
    if (const auto path = settings.getValue (key); juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
        return path;

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    settings.setValue (key, home.getFullPathName());
    return home;
}

} // namespace qb7
