#pragma once

#include "widgets/dials/KVSWindowSplitter.h"
#include "widgets/displays/KVSLedComponent.h"

/*  Widgets built in one step from a Widget element. Each gives null without a skin or an element.
    The buttons and the check box have theirs in their own headers. */

namespace qb7
{

class SkinManager;

/** From "imageOn" and "imageOff", at their size, or else an ellipse in the element's colours. */
std::unique_ptr<KVSLedComponent> createLedFromWidget (const SkinManager*, const juce::XmlElement*,
                                                      const juce::String& name);

/** Return and Escape reach its parents too. The caret only shows with "caretVisible". */
std::unique_ptr<juce::TextEditor> createTextEditorFromWidget (const SkinManager*, const juce::XmlElement*,
                                                              const juce::String& name);

std::unique_ptr<KVSWindowSplitter> createWindowSplitterFromWidget (const juce::XmlElement*);

} // namespace qb7
