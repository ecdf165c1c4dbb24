/*
 * Registers the channel commands in a command table and carries them out on whichever block
 * getTarget returns at that moment. The lambdas ask for the target, its channel count and its
 * current channel again when they run, so the table need not be filled anew when another block is
 * edited. canEdit and canPaste decide what is enabled. Resets, copies, swaps and pastes then go to
 * the device manager, while soft resets go through the link. The lambdas hold this object's
 * address, so it has to live as long as the table may call them.
 */
#include "editors/block/ChannelCommands.h"

#include "device/ops/QB7DeviceManager.h"
#include "editors/EditorContext.h"
#include "editors/block/BlockEditorLink.h"
#include "model/CommandTable.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PanelHost.h"
#include "widgets/buttons/ChannelButtons.h"

namespace qb7
{

namespace
{
constexpr auto wholeBlock = ChannelScope::wholeBlock;

/** The amp's or the cabinet's half of an entry that holds both. */
BlockLibraryEntry extractHalf (BlockLibraryEntry entry, uint16_t effectId)
{
    // In an entry with both halves the amp's channel data is first and the cabinet's last. The
    // entry came by value, so the caller's copy stays whole while the other block's data, type and
    // modifiers are dropped here.
    entry.channelData = { effectId == EffectId::amp1 ? entry.channelData.front() : entry.channelData.back() };
    entry.effectId = effectId;
    entry.effectType = effectIdToType (effectId);
    entry.furtherTypes.clear();
    std::erase_if (entry.auxData, [&] (const auto& modifier) { return modifier.effectId != effectId; });
    return entry;
}

// The size test is what lets extractHalf take the front and the back as two different halves.
bool holdsAmpAndCab (const BlockLibraryEntry& entry)
{
    return entry.hasFurtherType (BlockType::cab) && entry.channelData.size() > 1;
}
} // namespace

// The device is reached through the context member, so context has to stay declared before device.
ChannelCommands::ChannelCommands (const EditorContext& editorContext, BlockEditorLink& deviceLink,
                                  std::function<uint16_t()> getTargetEffectId)
    : context (editorContext), device (context.device), link (deviceLink), getTarget (std::move (getTargetEffectId))
{
}

void ChannelCommands::addCommands (CommandTable& table)
{
    addSelectionCommands (table);

    for (const auto scope : { wholeBlock, ChannelScope::ampOnly, ChannelScope::cabOnly })
        addScopeCommands (table, scope);

    // Soft resets are added once, outside the loop over the scopes, because they exist for the amp
    // alone. Asking for the ampOnly scope makes canEdit insist on amp1 as the target.
    const auto isAmp = [this] { return canEdit (ChannelScope::ampOnly); };

    table.add (CommandId::ampSoftResetChannel, "Soft Reset Current Channel", isAmp, [this] { softReset (false); });
    table.add (CommandId::ampSoftResetAll, "Soft Reset All Channels", isAmp, [this] { softReset (true); });
}

void ChannelCommands::addSelectionCommands (CommandTable& table)
{
    for (int channel = 0; channel < numBlockChannels; ++channel)
    {
        const auto name = "Channel " + getChannelLetter (channel);
        // Channel A is tested as if it were B. A block with a single channel has nothing to choose
        // from, so A is offered only where at least two channels exist.
        const auto exists = [this, channel] { return canEdit (wholeBlock, std::max (channel, 1)); };

        // The ids of the four channels follow one another, so channel 2 (C) is selectChannelA + 2.
        // The name stored for the channel is looked up whenever the menu text is asked for, and an
        // empty one leaves the plain "Channel C".
        table.add ({ .id = CommandId::selectChannelA + channel,
                     .name = name,
                     .isEnabled = exists,
                     .perform = [this, channel] (int) { device.setBlockChannel (getTarget(), channel); },
                     .isTicked = [this, channel] { return getNumChannels() > 1 && getCurrentChannel() == channel; },
                     .getMenuText =
                         [this, channel, name]
                     {
                         const auto storedName = link.getChannelNameText (getTarget(), channel);
                         return storedName.isEmpty() ? name : name + ": " + storedName;
                     } });

        // The last argument sets the channel for all scenes instead of the current one.
        table.add (CommandId::setAllScenesToA + channel, "Set to " + getChannelLetter (channel), exists,
                   [this, channel] { device.setBlockChannel (getTarget(), channel, true); });
    }

    // Wraps round at the end: from D of four channels, (3 + 1) % 4 gives 0, which is A. The
    // enabling test asks for a second channel, which also keeps a channel count of zero out of the
    // remainder.
    table.add (
        CommandId::nextChannel, "Next Channel", [this] { return canEdit (wholeBlock, 1); },
        [this] { device.setBlockChannel (getTarget(), (getCurrentChannel() + 1) % getNumChannels()); });
}

void ChannelCommands::addScopeCommands (CommandTable& table, ChannelScope scope)
{
    const auto& ids = ChannelCommandIds::of (scope);
    // Whole block and amp only both resolve to amp1 in getBlock, so this flag is what tells the
    // device manager to leave the cabinet out.
    const auto ampOnly = scope == ChannelScope::ampOnly;
    const auto enabled = [this, scope] { return canEdit (scope); };

    table.add (ids.resetCurrent, "Full Reset Current Channel", enabled,
               [=, this] { device.resetBlockChannels (getBlock (scope), false, ampOnly); });

    // A key that a list or a field passes on was not meant for the channel.
    table.limitKey (ids.resetCurrent, [] { return ! KeyboardFocus::isInListOrField(); });
    table.add (ids.resetAll, "Full Reset All Channels", enabled,
               [=, this] { device.resetBlockChannels (getBlock (scope), true, ampOnly); });
    table.add (ids.copyToClipboard, "Copy Current Channel to Clipboard", enabled,
               [=, this] { device.copyChannel (getBlock (scope), getCurrentChannel(), ampOnly); });
    table.add (
        ids.paste, "Paste Clipboard to Current Channel", [=, this] { return canPaste (scope); },
        [=, this] { paste (scope); });

    for (int source = 0; source < numBlockChannels; ++source)
        addTransferCommands (table, scope, source);
}

void ChannelCommands::addTransferCommands (CommandTable& table, ChannelScope scope, int source)
{
    const auto& ids = ChannelCommandIds::of (scope);
    const auto ampOnly = scope == ChannelScope::ampOnly;
    const auto letter = getChannelLetter (source);

    // Copying to all needs a channel besides the source, so A again asks for B to exist, while D
    // asks for D itself.
    table.add (
        ids.getCopyId (source, ChannelCommandIds::allChannels), "Copy Channel " + letter + " to All",
        [=, this] { return canEdit (scope, std::max (source, 1)); },
        [=, this] { device.copyChannelToAll (getBlock (scope), source, ampOnly); });

    for (int other = 0; other < numBlockChannels; ++other)
    {
        if (other == source)
            continue;

        // Channels are numbered without gaps, so both exist when the higher one does.
        const auto bothExist = [=, this] { return canEdit (scope, std::max (source, other)); };

        table.add (ids.getCopyId (source, other), "Copy Channel " + letter + " to " + getChannelLetter (other),
                   bothExist, [=, this] { device.copyChannelToAnother (getBlock (scope), source, other, ampOnly); });
        // Each pair is registered twice, as A with B and as B with A, under two ids, because the
        // menu lists the partners below every channel.
        table.add (ids.getSwapId (source, other), "Swap Channel " + letter + " with " + getChannelLetter (other),
                   bothExist, [=, this] { device.swapChannels (getBlock (scope), source, other, ampOnly); });
    }
}

//==============================================================================
bool ChannelCommands::canEdit (ChannelScope scope, int channel) const
{
    // With the default channel 0 this asks for at least one channel, so a target that
    // getNumChannels counts as zero has nothing enabled.
    return context.panels.canEditPreset() && channel < getNumChannels()
           && (scope == wholeBlock || getTarget() == EffectId::amp1);
}

bool ChannelCommands::canPaste (ChannelScope scope) const
{
    if (! canEdit (scope))
        return false;

    // A cabinet in the clipboard, alone or beside an amp, may also be pasted while the amp is the
    // target, because the amp's editor covers its cabinet too. Amp only is the exception: there a
    // lone cabinet is refused, as its type is not the amp's.
    const auto copied = device.getChannelClipboard().entry;
    const auto holdsCab = copied.effectType == BlockType::cab || holdsAmpAndCab (copied);

    return copied.effectType == effectIdToType (getBlock (scope))
           || (holdsCab && getTarget() == EffectId::amp1 && scope != ChannelScope::ampOnly);
}

void ChannelCommands::paste (ChannelScope scope)
{
    const auto copied = device.getChannelClipboard().entry;
    // A lone cabinet goes to cab1 even in the whole block scope, where getBlock would name the
    // amp.
    const auto block = copied.effectType == BlockType::cab ? EffectId::cab1 : getBlock (scope);

    // In a narrower scope a pair is cut down to the half that belongs to the block, so pasting to
    // the cabinet leaves the amp as it is. In the whole block scope no entry is handed over.
    if (scope != wholeBlock && holdsAmpAndCab (copied))
    {
        const auto half = extractHalf (copied, block);
        device.pasteChannel (block, getCurrentChannel(), &half);
    }
    else
    {
        device.pasteChannel (block, getCurrentChannel());
    }
}

// Sends one action per channel that is to be reset, then reports a single edit. The edit is
// reported for amp1 by name, which is the one target these commands are enabled for.
void ChannelCommands::softReset (bool allChannels)
{
    for (int channel = 0; channel < getNumChannels(); ++channel)
        if (allChannels || channel == getCurrentChannel())
            link.sendAction65 (channel);

    juce::NullCheckedInvocation::invoke (link.onEdited, EffectId::amp1);
}

uint16_t ChannelCommands::getBlock (ChannelScope scope) const
{
    // The cabinet is edited from the amp's page but is a block with its own id. The other two
    // scopes stay on the target.
    return scope == ChannelScope::cabOnly ? EffectId::cab1 : getTarget();
}

int ChannelCommands::getNumChannels() const
{
    // The count decides what canEdit allows. A reported block uses its own number; a fixed one
    // counts as 1, which enables resetting and copying to the clipboard but not stepping or
    // swapping; anything else counts as 0.
    const auto target = getTarget();

    if (const auto record = device.getBlockRecord (target))
        return record->numChannels;

    // These are part of every preset without taking up a slot. The device doesn't report their channels.
    const auto isFixed =
        target == EffectId::input1 || target == EffectId::output1 || target == EffectId::fourCableMethod;
    return isFixed ? 1 : 0;
}

// This is the target's channel in every scope, so a cabinet command works on the cabinet channel
// with the same number as the amp's current one.
int ChannelCommands::getCurrentChannel() const { return device.getCurrentChannel (getTarget()); }

} // namespace qb7
