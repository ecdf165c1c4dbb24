#pragma once

#include "model/Commands.h"

namespace qb7
{

struct EditorContext;

/** What a channel command works on. Only the amp, which comes with its cabinet, has the second and third. */
enum class ChannelScope
{
    wholeBlock,
    ampOnly,
    cabOnly
};

/** The ids of the channel commands of one scope. */
struct ChannelCommandIds
{
    static constexpr int allChannels = 4;

    static const ChannelCommandIds& of (ChannelScope);

    /** The target is another channel, or allChannels. */
    CommandId getCopyId (int source, int target) const;
    CommandId getSwapId (int first, int second) const;

    CommandId resetCurrent, resetAll, copyToClipboard, paste, firstCopy, firstSwap;
    int copyIdsPerSource;
};

/** The channel commands and a line on the channel clipboard. The amp's menu has them for each scope. */
juce::PopupMenu createChannelMenu (const EditorContext&, bool forAmp);
void showChannelMenu (const EditorContext&, bool forAmp, juce::Component& anchor);

} // namespace qb7
