#pragma once

#include "model/layout/EffectLayoutManager.h"

#include <array>

namespace qb7
{

class Prompts;
class SkinManager;

/** Fills the two managers from the built-in documents and the skin's "PageLayouts". A document that is refused leaves
    its manager without pages, and the user is told why.
*/
void loadBuiltInLayouts (EffectLayoutManager& standard, EffectLayoutManager& expert, const SkinManager&, Prompts&);

/** The texts of the two built-in documents, standard first, as taken from the editor's archive. */
using LayoutTexts = std::array<juce::String, 2>;
LayoutTexts readBuiltInLayoutTexts();

/** The first half of loadBuiltInLayouts(), which needs neither the skin nor the message thread: reads the two
    documents into their managers and returns what became of each. Nothing else may use the managers meanwhile.

    afterParsing, when given, is called once both texts are parsed and before the managers are filled, also when a
    text is refused: JUCE's XML parser takes one lock for every thread, and two documents parsed at once each take
    several times as long as alone, so a thread that parses more waits for this.
*/
[[nodiscard]] std::array<juce::Result, 2> readBuiltInLayoutDocuments (EffectLayoutManager& standard,
                                                                      EffectLayoutManager& expert, const LayoutTexts&,
                                                                      const std::function<void()>& afterParsing = {});

/** The second half, on the message thread once the skin is loaded: tells the user of a refused document, and adds the
    skin's "PageLayouts" to both managers.
*/
void addBuiltInPageLayouts (const std::array<juce::Result, 2>& documentResults, EffectLayoutManager& standard,
                            EffectLayoutManager& expert, const SkinManager&, Prompts&);

/** Reads one document, if its header says that it is meant for this editor and this device. */
[[nodiscard]] juce::Result loadLayoutDocument (EffectLayoutManager&, const juce::String& documentText);

/** Reads one PageLayout element. Its id is 0 when the manager does not know its name. */
ZnPageLayout readPageLayout (const EffectLayoutManager&, const SkinManager&, const juce::XmlElement&);

} // namespace qb7
