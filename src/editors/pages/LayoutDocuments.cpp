/*
 * Fills the standard and the expert layout manager from one XML text each, then adds the page
 * layouts that the skin defines. The work is split into reading the texts, parsing and loading
 * them, and adding the page layouts; loadBuiltInLayouts() runs these in that order. Failures
 * travel as results, with index 0 for standard and 1 for expert, and are shown to the user only in
 * the last step.
 */
#include "editors/pages/LayoutDocuments.h"

#include "base/Prompts.h"
#include "base/Xml.h"
#include "device/protocol/DeviceModels.h"
#include "model/layout/LayoutElement.h"
#include "skin/BuiltInSkins.h"
#include "skin/SkinValues.h"

namespace qb7
{
namespace
{

juce::Result checkHeader (const juce::XmlElement& root)
{
    if (root.getStringAttribute ("name") != "QB7-Edit")
        return juce::Result::fail ("Invalid application name.");

    if (readIntAttribute (root, "version") != 1)
        return juce::Result::fail ("Invalid application version.");

    // Every Device element has to match, but a document without any is accepted.
    for (const auto* device : getChildren (&root, "Device"))
    {
        if (readIntAttribute (*device, "model") != ModelByte::qb7)
            return juce::Result::fail ("Invalid firmware model.");

        if (readIntAttribute (*device, "majorVersion") != 0)
            return juce::Result::fail ("Invalid firmware version.");
    }

    return juce::Result::ok();
}

// A parse error or a wrong header is returned before the manager is touched, so it keeps what it
// had.
juce::Result loadParsedDocument (EffectLayoutManager& manager, const ParsedXml& document)
{
    if (document.root == nullptr)
        return juce::Result::fail (document.error);

    const auto result = checkHeader (*document.root);

    if (result.wasOk())
        manager.loadFromXml (*document.root);

    return result;
}

// The page layouts come from the skin and not from the document, so they are added even after a
// failure has been reported.
void addPageLayouts (const juce::Result& documentResult, EffectLayoutManager& manager, const SkinManager& skin,
                     Prompts& prompts)
{
    if (documentResult.failed())
        prompts.showAlert (Prompts::Icon::warning, "QB7-Edit",
                           "There was an error while trying to load the effect layouts:\n"
                               + documentResult.getErrorMessage());

    for (const auto* element : getChildren (skin.getSection ("PageLayouts"), "PageLayout"))
        manager.addPageLayout (readPageLayout (manager, skin, *element));
}

} // namespace

void loadBuiltInLayouts (EffectLayoutManager& standard, EffectLayoutManager& expert, const SkinManager& skin,
                         Prompts& prompts)
{
    addBuiltInPageLayouts (readBuiltInLayoutDocuments (standard, expert, readBuiltInLayoutTexts()), standard, expert,
                           skin, prompts);
}

LayoutTexts readBuiltInLayoutTexts()
{
    return { readBuiltInText (BuiltInSkin::editor, "__block_layout.xml"),
             readBuiltInText (BuiltInSkin::editor, "__block_layout_expert.xml") };
}

std::array<juce::Result, 2> readBuiltInLayoutDocuments (EffectLayoutManager& standard, EffectLayoutManager& expert,
                                                        const LayoutTexts& texts,
                                                        const std::function<void()>& afterParsing)
{
    // Both texts are parsed before the callback runs, and the managers are changed only after it.
    // An empty callback is allowed and does nothing.
    const std::array documents { parseXmlDocument (texts[0]), parseXmlDocument (texts[1]) };
    juce::NullCheckedInvocation::invoke (afterParsing);
    return { loadParsedDocument (standard, documents[0]), loadParsedDocument (expert, documents[1]) };
}

void addBuiltInPageLayouts (const std::array<juce::Result, 2>& documentResults, EffectLayoutManager& standard,
                            EffectLayoutManager& expert, const SkinManager& skin, Prompts& prompts)
{
    addPageLayouts (documentResults[0], standard, skin, prompts);
    addPageLayouts (documentResults[1], expert, skin, prompts);
}

// Loads the document alone: no page layouts are added and no alert is shown, so the caller has to
// look at the result.
juce::Result loadLayoutDocument (EffectLayoutManager& manager, const juce::String& documentText)
{
    return loadParsedDocument (manager, parseXmlDocument (documentText));
}

ZnPageLayout readPageLayout (const EffectLayoutManager& manager, const SkinManager& skin,
                             const juce::XmlElement& element)
{
    const SkinAttributes keys { &element };

    ZnPageLayout layout;
    // The id is looked up by name in the manager's table. A negative result is raised to 0, so the
    // id is never below 0.
    layout.id = std::max (0, manager.findNameId (EffectLayoutManager::NameTable::pageLayouts, keys.getText ("name")));
    layout.background = keys.getImage (skin, "background");
    layout.backgroundX = keys.getInt ("backgroundX");
    layout.backgroundY = keys.getInt ("backgroundY");
    layout.parametersX = keys.getInt ("parametersX");
    layout.parametersY = keys.getInt ("parametersY");
    layout.parametersSpacingX = keys.getInt ("parametersSpacingX");
    layout.parametersSpacingY = keys.getInt ("parametersSpacingY");
    layout.mixerX = keys.getInt ("mixerX");
    layout.mixerY = keys.getInt ("mixerY");
    layout.mixerSpacingX = keys.getInt ("mixerSpacingX");
    layout.mixerSpacingY = keys.getInt ("mixerSpacingY");
    // Only the top left corner of each button's rectangle is used; its size is dropped.
    layout.btnBypassPosition = keys.getRectangle ("btnBypassPosition").getPosition();
    layout.btnIgnoreScenePosition = keys.getRectangle ("btnIgnoreScenePosition").getPosition();
    return layout;
}

} // namespace qb7
