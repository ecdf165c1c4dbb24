#include "widgets/TextBlock.h"

namespace qb7
{

void paintTextBlocks (juce::Graphics& g, const TextBlockArray& blocks)
{
    for (const auto& block : blocks)
    {
        juce::TextLayout layout;
        layout.createLayout (block.text, block.area.getWidth(), block.area.getHeight());
        layout.draw (g, block.area);
    }
}

void layoutNotice (juce::TextLayout& layout, const juce::AttributedString& text, float maxWidth)
{
    // Balancing narrows the whole text until its last two lines match, so text written in lines would have a line
    // that fits broken, with its last word left alone under it.
    if (text.getText().containsChar ('\n'))
        layout.createLayout (text, maxWidth);
    else
        layout.createLayoutWithBalancedLineLengths (text, maxWidth);
}

} // namespace qb7
