/*
 * Looks up the editor's texts in two layers: a built-in table gives the key and the English
 * default, and a property set read from a language file overrides it by key. load() refills that
 * set at construction and on a change of language, and getText() consults both layers on each
 * call.
 */
#include "model/LanguageStrings.h"

#include "base/Files.h"
#include "base/Xml.h"
#include "model/DefaultTexts.h"

namespace qb7
{

LanguageStrings::LanguageStrings (const juce::File& languageFolder) : folder (languageFolder)
{
    load();
}

juce::File LanguageStrings::getProgramFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

void LanguageStrings::setLanguage (int newLanguageId)
{
    if (std::exchange (languageId, newLanguageId) != newLanguageId)
        load();
}

void LanguageStrings::load()
{
    const auto file = folder.getChildFile (languageId == english ? "english.kvlang" : "default.kvlang");
    // Cleared before the early return, so that a switch to a language without a file does not keep
    // the replacements of the one before.
    replacements.clear();
    readProblem.clear();

    if (! isPresent (file))
        return;

    const auto text = loadTextFile (file);

    if (const auto xml = text ? parseXmlIfTagMatches (*text, "PROPERTIES") : nullptr)
        replacements.restoreFromXml (*xml);
    else
        readProblem = "The language file " + file.getFullPathName().quoted()
                      + " could not be read, so the editor shows its own English texts. The file is left as it is.";
}

juce::String LanguageStrings::getText (TextId id) const
{
    const auto texts = getDefaultTexts();
    const auto index = (size_t) id;
    return index < texts.size() ? replacements.getValue (texts[index].key, texts[index].text) : juce::String();
}

} // namespace qb7
