/*
 * Builds the channel context menu from tables of command ids and works out the ids that those
 * tables use. ChannelCommands registers its actions under ids from the same ChannelCommandIds
 * functions, so a row and its action meet only through this arithmetic. makeScopeTable makes the
 * rows of one scope, makeChannelTable puts the scopes together, and createChannelMenu turns the
 * result into a popup menu with a line on the clipboard.
 */
#include "editors/block/ChannelMenus.h"

#include "device/ops/QB7DeviceManager.h"
#include "editors/EditorContext.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{

namespace
{
// Swap ids advance by five per channel although three are used: A has offsets 0 to 2, B 5 to 7 and
// D 15 to 17.
constexpr int swapIdsPerChannel = 5;

/** A channel's place among the three that are not `source`. */
int getIndexAmongOthers (int source, int other) { return other < source ? other : other - 1; }

MenuCommandRecord makeAllScenesMenu()
{
    MenuTable rows;

    for (int channel = 0; channel < numBlockChannels; ++channel)
        rows.emplace_back (CommandId::setAllScenesToA + channel, "Set to " + getChannelLetter (channel));

    rows.insert (rows.end(), { {}, { CommandId::bypassBlock, "Bypass" }, { CommandId::engageBlock, "Engage" } });
    return MenuCommandRecord::subMenu ("All Scenes", std::move (rows));
}

MenuTable makeScopeTable (ChannelScope scope)
{
    const auto& ids = ChannelCommandIds::of (scope);
    MenuTable resets { { ids.resetCurrent, "Full Reset Current Channel" },
                       { ids.resetAll, "Full Reset All Channels" } };
    MenuTable copies, swaps, table;

    // The soft resets have one pair of ids, not one per scope, and appear with the amp's rows.
    if (scope == ChannelScope::ampOnly)
    {
        resets.emplace_back (CommandId::ampSoftResetChannel, "Soft Reset Current Channel");
        resets.emplace_back (CommandId::ampSoftResetAll, "Soft Reset All Channels");
    }

    // Makes one submenu per source channel. For B, "B to" lists A, C, D and All, and "B with"
    // lists A, C and D.
    for (int source = 0; source < numBlockChannels; ++source)
    {
        MenuTable copyTargets, swapPartners;

        for (int other = 0; other < numBlockChannels; ++other)
        {
            if (other != source)
            {
                copyTargets.emplace_back (ids.getCopyId (source, other), getChannelLetter (other));
                swapPartners.emplace_back (ids.getSwapId (source, other), getChannelLetter (other));
            }
        }

        copyTargets.emplace_back (ids.getCopyId (source, ChannelCommandIds::allChannels), "All");
        copies.push_back (MenuCommandRecord::subMenu (getChannelLetter (source) + " to", std::move (copyTargets)));
        swaps.push_back (MenuCommandRecord::subMenu (getChannelLetter (source) + " with", std::move (swapPartners)));
    }

    // Choosing a channel for the scenes concerns the block as a whole, so the amp only and cab
    // only menus go without it.
    if (scope == ChannelScope::wholeBlock)
        table.push_back (makeAllScenesMenu());

    table.insert (table.end(), { MenuCommandRecord::subMenu ("Reset", std::move (resets)),
                                 MenuCommandRecord::separator(),
                                 MenuCommandRecord::subMenu ("Copy Channel to Channel", std::move (copies)),
                                 MenuCommandRecord::subMenu ("Swap Channels", std::move (swaps)),
                                 MenuCommandRecord::separator(),
                                 { ids.copyToClipboard, "Copy Current Channel to Clipboard" },
                                 { ids.paste, "Paste Clipboard to Current Channel" } });
    return table;
}

MenuTable makeChannelTable (bool forAmp)
{
    MenuTable table;

    // These rows carry no text, which leaves it to the command, whose getMenuText adds the
    // channel's stored name.
    for (int channel = 0; channel < numBlockChannels; ++channel)
        table.emplace_back (CommandId::selectChannelA + channel);

    table.push_back (MenuCommandRecord::separator());

    if (forAmp)
    {
        table.push_back (MenuCommandRecord::subMenu ("Amp and Cab", makeScopeTable (ChannelScope::wholeBlock)));
        table.push_back (MenuCommandRecord::subMenu ("Amp Only", makeScopeTable (ChannelScope::ampOnly)));
        table.push_back (MenuCommandRecord::subMenu ("Cab Only", makeScopeTable (ChannelScope::cabOnly)));
    }
    else
    {
        // Without separate scopes the rows go straight into the menu, with no submenu around them.
        std::ranges::move (makeScopeTable (ChannelScope::wholeBlock), std::back_inserter (table));
    }

    return table;
}
} // namespace

const ChannelCommandIds& ChannelCommandIds::of (ChannelScope scope)
{
    using enum CommandId;

    // The scope is used as the index below, so the rows have to stay in the order of ChannelScope.
    // The last number is copyIdsPerSource and cannot go below 4: three other channels and "All".
    static constexpr std::array<ChannelCommandIds, 3> idsByScope {
        { { resetCurrentChannel, resetAllChannels, copyChannelToClipboard, pasteChannel, copyChannel, swapChannels, 6 },
          { ampFullResetChannel, ampFullResetAll, ampCopyToClipboard, ampPasteChannel, ampCopyChannel, ampSwapChannels,
            4 },
          { cabResetChannel, cabResetAll, cabCopyToClipboard, cabPasteChannel, cabCopyChannel, cabSwapChannels, 4 } }
    };

    return idsByScope[(size_t) scope];
}

CommandId ChannelCommandIds::getCopyId (int source, int target) const
{
    // "All" takes the last id of the source's range. In the whole block scope, with six ids per
    // source, B to D is 1 * 6 + 2 = 8 and B to All is 1 * 6 + 5 = 11. Source and target must
    // differ: B to B would give the id of B to A.
    const auto index = target == allChannels ? copyIdsPerSource - 1 : getIndexAmongOthers (source, target);
    return firstCopy + (source * copyIdsPerSource + index);
}

CommandId ChannelCommandIds::getSwapId (int first, int second) const
{
    // The order of the two matters: A with C is offset 1, while C with A is 2 * 5 + 0 = 10.
    return firstSwap + (first * swapIdsPerChannel + getIndexAmongOthers (first, second));
}

juce::PopupMenu createChannelMenu (const EditorContext& context, bool forAmp)
{
    // The clipboard is described when the menu is built, so a menu is made afresh for each
    // showing.
    const auto clipboard = context.device.describeAmpCabMode();

    auto menu = buildPopupMenuFromTable (makeChannelTable (forAmp), context.commands);
    menu.addSeparator();
    menu.addSectionHeader (clipboard.isEmpty() ? "[Clipboard empty]" : "[Clipboard: " + clipboard + "]");
    return menu;
}

void showChannelMenu (const EditorContext& context, bool forAmp, juce::Component& anchor)
{
    context.prompts.showMenu (createChannelMenu (context, forAmp),
                              juce::PopupMenu::Options().withTargetComponent (anchor), {});
}

} // namespace qb7
