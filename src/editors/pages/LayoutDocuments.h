#pragma once

#include "model/layout/EffectLayoutManager.h"

namespace qb7
{

class Prompts;
class SkinManager;

/** Fills the two managers from the built-in documents and the skin's "PageLayouts". A document that is refused leaves
    its manager without pages, and the user is told why.
*/
void loadBuiltInLayouts (EffectLayoutManager& standard, EffectLayoutManager& expert, const SkinManager&, Prompts&);

/** Reads one document, if its header says that it is meant for this editor and this device. */
[[nodiscard]] juce::Result loadLayoutDocument (EffectLayoutManager&, const juce::String& documentText);

/** Reads one PageLayout element. Its id is 0 when the manager does not know its name. */
ZnPageLayout readPageLayout (const EffectLayoutManager&, const SkinManager&, const juce::XmlElement&);

} // namespace qb7
