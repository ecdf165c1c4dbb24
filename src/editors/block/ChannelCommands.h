#pragma once

#include "editors/block/ChannelMenus.h"

namespace qb7
{

class BlockEditorLink;
class CommandTable;
class QB7DeviceManager;

/** The commands that select, reset, copy and swap a block's channels. Owned by the block editor, which says which
    block they act on.
*/
class ChannelCommands
{
public:
    ChannelCommands (const EditorContext&, BlockEditorLink&, std::function<uint16_t()> getTargetEffectId);

    void addCommands (CommandTable&);

private:
    void addSelectionCommands (CommandTable&);
    void addScopeCommands (CommandTable&, ChannelScope);
    void addTransferCommands (CommandTable&, ChannelScope, int source);

    /** Whether the target can be edited in this scope now, and has a channel of this number. */
    bool canEdit (ChannelScope, int channel = 0) const;
    bool canPaste (ChannelScope) const;
    void paste (ChannelScope);
    void softReset (bool allChannels);

    uint16_t getBlock (ChannelScope) const;
    int getNumChannels() const;
    int getCurrentChannel() const;

    const EditorContext& context;
    QB7DeviceManager& device;
    BlockEditorLink& link;
    const std::function<uint16_t()> getTarget;
};

} // namespace qb7
