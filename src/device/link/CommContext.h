#pragma once

#include <cstdint>

namespace qb7
{

class EffectManager;
class MidiProcessing;
class Prompts;
class QB7GlobalConfiguration;

/** Tells which channel a block is on, so that an edit can find the value it replaces. The device manager is one. */
class BlockChannelSource
{
public:
    virtual ~BlockChannelSource() = default;

    /** 0 to 3; 0 for a block that is not in the preset. */
    virtual int getCurrentChannel (uint16_t effectId) const = 0;
};

/** What every component that talks to the device is built from. All of it outlives the components. */
struct CommContext
{
    MidiProcessing& hub;
    EffectManager& effects;
    QB7GlobalConfiguration& settings;
    BlockChannelSource& channels;
    Prompts& prompts;
};

} // namespace qb7
