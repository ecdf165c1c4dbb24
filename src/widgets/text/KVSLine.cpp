#include "widgets/text/KVSLine.h"

#include "base/Text.h"
#include "skin/SkinValues.h"

namespace qb7
{

void loadLineSkin (const SkinManager* document, const juce::XmlElement* element, LineSkin& skin)
{
    skin = LineSkin();

    if (document == nullptr || element == nullptr)
        return;

    const SkinAttributes keys { element };
    skin.name = keys.getText ("name");
    skin.bounds = keys.getRectangle ("bounds");
    skin.colour = keys.getColour ("color");
    skin.thickness = keys.getFloat ("lineThickness");
    skin.start = { keys.getFloat ("ptStartX"), keys.getFloat ("ptStartY") };
    skin.stop = { keys.getFloat ("ptStopX"), keys.getFloat ("ptStopY") };

    for (const auto& length : juce::StringArray::fromTokens (keys.getText ("dashLengths"), ",; ", {}))
        if (length.isNotEmpty())
            skin.dashLengths.add ((float) readNumber (length));
}

std::unique_ptr<KVSLine> createLineFromSkin (const LineSkin& skin) { return std::make_unique<KVSLine> (skin); }

KVSLine::KVSLine (const LineSkin& lineSkin) : juce::Component (lineSkin.name), skin (lineSkin)
{
    // Drawing dashes that do not advance would never end.
    if (! std::all_of (skin.dashLengths.begin(), skin.dashLengths.end(), [] (float length) { return length > 0.0f; }))
        skin.dashLengths.clear();

    setInterceptsMouseClicks (false, false);
    setBounds (skin.bounds);
}

void KVSLine::paint (juce::Graphics& g)
{
    const juce::Line<float> line { skin.start, skin.stop };
    g.setColour (skin.colour);

    if (skin.dashLengths.isEmpty())
        g.drawLine (line, skin.thickness);
    else
        g.drawDashedLine (line, skin.dashLengths.data(), skin.dashLengths.size(), skin.thickness);
}

} // namespace qb7
