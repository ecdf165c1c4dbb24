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

} // namespace qb7
