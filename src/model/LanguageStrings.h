#pragma once

#include "base/Juce.h"
#include "model/TextId.h"

namespace qb7
{

/** The texts of the editor's prompts, warnings, tooltips and labels. Each has a key and a built-in English default; a
    language file beside the program may replace any of them by its key.

    Owned by the application context; message thread only.
*/
class LanguageStrings
{
public:
    static constexpr int english = 1;

    /** Starts in English. The folder is where the language files are looked for. */
    explicit LanguageStrings (const juce::File& languageFolder = getProgramFolder());

    /** Reads the language's file, unless it is the current language. Without a usable file the defaults hold. */
    void setLanguage (int newLanguageId);

    /** Why the language's file could not be read, for the user; empty when it was read or there is none. The file is
        only ever read, so it stays where it is.
    */
    const juce::String& getReadProblem() const { return readProblem; }

    /** Empty for a number that is no text id. */
    juce::String getText (TextId) const;

    static juce::File getProgramFolder();

private:
    void load();

    const juce::File folder;
    int languageId = english;
    juce::PropertySet replacements;
    juce::String readProblem;
};

} // namespace qb7
