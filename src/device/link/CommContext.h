#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace juce
{
class Component;
}

namespace qb7
{

class EffectManager;
class MidiProcessing;
class Prompts;
class QB7GlobalConfiguration;

/** What the device means, at one moment, by an effect and parameter id: which preset, scene, slot and channel the
    value is in. The generation moves on whenever the editor starts or ends something that may change any of these,
    before the device or the poll tells; the rest is as the device was polled. An edit that is sent while its address is
    no longer the one it was made at would land on a value the user never touched.
*/
struct EditAddress
{
    std::optional<int> preset;
    int scene = 0, slot = -1, channel = 0;
    uint64_t generation = 0;

    bool operator== (const EditAddress&) const = default;
};

/** Tells which channel a block is on, so that an edit can find the value it replaces, and where an edit would land, and
    hears of the edits that landed. The device manager is one.
*/
class BlockChannelSource
{
public:
    virtual ~BlockChannelSource() = default;

    /** 0 to 3; 0 for a block that is not in the preset. */
    virtual int getCurrentChannel (uint16_t effectId) const = 0;

    /** Where an edit of this block would land if it were sent now. */
    virtual EditAddress getEditAddress (uint16_t effectId) const { return { .channel = getCurrentChannel (effectId) }; }

    /** False for a block of the kind that a preset holds in one of its slots when the preset on the device, as last
        read, holds it in none: anything asked of it, or told about it, would be about a sound that has gone. True
        whenever that is not known.
    */
    virtual bool holdsBlock (uint16_t /*effectId*/) const { return true; }

    /** Something has been sent or started that makes the blocks' parameters stand for other values: a channel, scene,
        preset or slot change. Every address taken before is stale from now on.
    */
    virtual void noteAddressesMoving() {}

    /** Whether something that moves the addresses has been started and not yet ended: until it has, an answer may
        belong to the picture before as well as to the one after.
    */
    virtual bool areAddressesMoving() const { return false; }

    /** The device has confirmed an edit of the current preset that a component sent (see SysExCodec::editsPreset()):
        the preset has unsaved changes from now on, though the device's status may not say so for a while yet. Counted
        for every component, rather than left to the device's next status, as a change of preset asked for before then
        would otherwise find nothing to ask about. Called on the hub's thread (see SysExTransaction::confirmsEditTo).
    */
    virtual void noteEditConfirmed() {}

    /** The edit that the device has just confirmed put a block, or none, into a slot (SysExCodec::parseSlotWrite()):
        the slot holds it from now on, whatever the device's last status said. Called on the hub's thread, after
        noteEditConfirmed() for the same edit.
    */
    virtual void noteSlotFilled (int /*slot*/, uint16_t /*effectId*/) {}

    /** Such an edit ended without the device's word on it: it timed out, its answer came damaged or may have been the
        line's repeat of another's, or the link went while it was on its way. The device may have taken it all the
        same, so whatever would discard unsaved changes asks until the device's next status tells; but the preset is
        not marked as edited for it. Called on the hub's thread, as noteEditConfirmed() is.
    */
    virtual void noteEditInDoubt() {}

    /** A component has sent a write that changes the device (SysExCodec::changesUnit()), or has handled its end,
        whether the device confirmed it or not; ofPreset when it edits the current preset (SysExCodec::editsPreset()).
        While an edit of the preset is on its way, whatever would discard unsaved changes asks first: the device may be
        confirming it just then. While any write is, whoever would close or pause the ports waits for it, and tells
        the user when it may be lost: a device-wide setting is no edit of the preset, yet the user made it all the same.
    */
    virtual void noteEditSent (bool /*ofPreset*/) {}
    virtual void noteEditEnded (bool /*ofPreset*/) {}
};

/** What every component that talks to the device is built from. All of it outlives the components. */
struct CommContext
{
    MidiProcessing& hub;
    EffectManager& effects;
    QB7GlobalConfiguration& settings;
    BlockChannelSource& channels;
    Prompts& prompts;

    /** Whether a pop-up panel is shown in front of whatever holds a component: the view behind a pop-up is veiled, so
        nothing in it is on the screen for the user (see PanelHost::isBehindPopupPanel()). None where no pop-up panel
        can hide a component.
    */
    std::function<bool (const juce::Component&)> isBehindPopupPanel;
};

} // namespace qb7
