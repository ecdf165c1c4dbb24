#pragma once

namespace qb7
{

class BlockLibraryManager;
class Clock;
class DeviceLock;
class EffectManager;
class MidiProcessing;
class Prompts;
class QB7GlobalConfiguration;

/** What the device manager and its helpers are built from. All of it outlives them. */
struct DeviceServices
{
    MidiProcessing& hub;
    EffectManager& effects;
    QB7GlobalConfiguration& settings;
    BlockLibraryManager& blockLibrary;
    DeviceLock& deviceLock;
    Prompts& prompts;
    const Clock& clock;
};

} // namespace qb7
