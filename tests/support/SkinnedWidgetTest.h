/*
 * Turns markup written in a test into widgets: the text is parsed, a reader fills a record from it
 * and the skin, and a factory makes the widget from that record. The parsed elements stay with the
 * fixture until the test ends.
 */
#pragma once

#include "model/KVSEffectParam.h"
#include "skin/SkinManager.h"
#include "support/Gestures.h"
#include "support/SkinRig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** Builds widgets from Widget elements written in the test, with the shipped skin's fonts and art. */
struct SkinnedWidgetTest : public testing::Test, public SkinRig
{
    using Codes = std::vector<int>;
    using Recorder = CodeRecorder<KVSEffectParam>;

    // Text that does not parse gives null. The pointer stays valid as long as the fixture, because
    // elements owns what it leads to.
    const juce::XmlElement* element (const juce::String& text) { return elements.add (juce::parseXML (text)); }

    const juce::XmlElement* widget (const juce::String& attributes, const juce::String& children = {})
    {
        return element ("<Widget " + attributes + ">" + children + "</Widget>");
    }

    /** Runs a reader and its factory. */
    template <typename Record, typename Widget>
    Widget build (void (*load) (const SkinManager*, const juce::XmlElement*, Record&), Widget (*create) (const Record&),
                  const juce::String& attributes, const juce::String& children = {})
    {
        Record record;
        load (&skin, widget (attributes, children), record);
        return create (record);
    }

    // Paints the whole component anew on each call. A point outside it reads as 0, transparent
    // black.
    static juce::uint32 pixelAt (juce::Component& component, int x, int y)
    {
        return component.createComponentSnapshot (component.getLocalBounds()).getPixelAt (x, y).getARGB();
    }

    juce::OwnedArray<juce::XmlElement> elements;
};

} // namespace qb7::test
